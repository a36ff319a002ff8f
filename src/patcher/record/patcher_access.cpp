// Finding a patcher's relations, boxes and views, and its plain accessors.
#include <cstring>

#include "kernel/symbols/symbols_internal.h"
#include "patcher/values/attrvalues.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

using namespace tyx::patcher;

namespace {

// Answers what a patcher belongs to and what it holds by following its own pointers: up through
// the box around it or its associated object, and into its lists of boxes, cords and views.
// jpatcher_getparentpatcher is the single step upward, and the climbing loops repeat it a bounded
// number of times. Rectangle and presentation live in the views once there are any; the patcher's
// own fields serve as the fallback. File, title and colour answers try several sources in a fixed
// order and take the first that has something.
symbol *sym(const char *s) { return gensym(s); }

// A method the object has, or null (the kernel's do-nothing answer counts as
// none).
method has_method(void *x, const char *sel) { return x ? zgetfn(x, sym(sel)) : nullptr; }

// Tolerates a null list, so callers need not check for one.
t_jbox *box_at(linklist *l, t_atom_long i)
{
    return l ? static_cast<t_jbox *>(linklist_getindex(l, i)) : nullptr;
}

bool view_in_window(object *view)
{
    // Stays null when the view has no "getholder" method, which counts as not being in a window.
    object *holder = nullptr;
    if (method m = has_method(view, "getholder"))
        m(view, &holder);
    return holder && object_classname(holder) == sym("jwind");
}

bool view_visible(object *view) { return object_attr_getlong(view, sym("visible")) != 0; }

} // namespace

t_jpatcher *jpatcher_getparentpatcher(t_jpatcher *x)
{
    if (!x)
        return nullptr;
    // A box settles the matter: the associated object is asked only when the patcher sits in no
    // box, even if the box's own patcher turns out not to be one.
    if (x->box) {
        auto *p = reinterpret_cast<t_jbox *>(x->box)->b_patcher;
        return jpatcher_is_patcher(p) ? reinterpret_cast<t_jpatcher *>(p) : nullptr;
    }
    // The method writes the parent into the slot. It starts as null, so a method that writes
    // nothing leaves no parent.
    if (method m = has_method(x->assoc, "parentpatcher")) {
        t_jpatcher *parent = nullptr;
        m(x->assoc, &parent);
        return jpatcher_is_patcher(parent) ? parent : nullptr;
    }
    return nullptr;
}

t_jpatcher *jpatcher_gettoppatcher(t_jpatcher *x)
{
    // A chain of parents is a tree walked upward; a cycle would be a fault of
    // whoever made it, so the walk is bounded.
    for (int depth = 0; x && depth < 10000; ++depth) {
        t_jpatcher *parent = jpatcher_getparentpatcher(x);
        // A patcher without a parent is its own top-level patcher.
        if (!parent)
            return x;
        x = parent;
    }
    // Reached with a null patcher, which answers null, or when the bound runs out, which answers
    // the patcher the walk had got to.
    return x;
}

t_atom_long jpatcher_containedwithin(t_jpatcher *x, symbol *classname, t_atom_long flag)
{
    for (int depth = 0; x && depth < 10000; ++depth) {
        // The class tested is that of the object in the box around x, not of x itself. Say a box
        // of class A holds a patcher in which a box of class B holds x: asking for A gives 1 with
        // flag 0, but 0 with a non-zero flag, which looks at the nearest box alone.
        auto *box = reinterpret_cast<t_jbox *>(x->box);
        if (box && box->b_object && object_classname(box->b_object) == classname)
            return 1;
        if (flag)
            return 0;
        x = jpatcher_getparentpatcher(x);
    }
    return 0;
}

t_jbox *jpatcher_getfirstobject(t_jpatcher *x) { return x ? box_at(x->boxes, 0) : nullptr; }

t_jbox *jpatcher_getlastobject(t_jpatcher *x)
{
    if (!x || !x->boxes)
        return nullptr;
    return box_at(x->boxes, linklist_getsize(x->boxes) - 1);
}

t_jbox *jpatcher_getnthobject(t_jpatcher *x, t_atom_long index)
{
    // A negative index is refused here, since box_at passes its index straight on.
    return x && index >= 0 ? box_at(x->boxes, index) : nullptr;
}

object *jpatcher_getfirstline(t_jpatcher *x)
{
    return x && x->lines ? static_cast<object *>(linklist_getindex(x->lines, 0)) : nullptr;
}

object *jpatcher_getfirstview(t_jpatcher *x) { return jpatcher_getnthview(x, 0); }

object *jpatcher_getnthview(t_jpatcher *x, t_atom_long index)
{
    if (!x || !x->views || index < 0)
        return nullptr;
    return static_cast<object *>(linklist_getindex(x->views, index));
}

t_atom_long jpatcher_getcount(t_jpatcher *x)
{
    // Zero for a null patcher or list, so loops bounded by this count never touch a null pointer.
    return x && x->boxes ? linklist_getsize(x->boxes) : 0;
}

t_atom_long jpatcher_getbgcount(t_jpatcher *x)
{
    t_atom_long n = 0;
    for (t_atom_long i = 0, count = jpatcher_getcount(x); i < count; ++i)
        if (t_jbox *b = box_at(x->boxes, i); b && b->b_background)
            ++n;
    return n;
}

t_atom_long jpatcher_getfgcount(t_jpatcher *x)
{
    // Derived, not counted: 10 boxes with 3 in the background give 7.
    return jpatcher_getcount(x) - jpatcher_getbgcount(x);
}

t_atom_long jpatcher_getnumviews(t_jpatcher *x)
{
    return x && x->views ? linklist_getsize(x->views) : 0;
}

t_atom_long jpatcher_getnumwindowviews(t_jpatcher *x)
{
    t_atom_long n = 0;
    for (t_atom_long i = 0, count = jpatcher_getnumviews(x); i < count; ++i)
        if (view_in_window(jpatcher_getnthview(x, i)))
            ++n;
    return n;
}

object *jpatcher_getview(t_jpatcher *x, t_atom_long kind)
{
    for (int depth = 0; x && depth < 10000; ++depth) {
        for (t_atom_long i = 0, count = jpatcher_getnumviews(x); i < count; ++i) {
            object *v = jpatcher_getnthview(x, i);
            // Bit 1 of kind asks for a visible view, bit 2 for one in a window, and bit 4 lets the
            // search go on in the parents. Kind 0 takes the first view of x; kind 5 takes the
            // first visible view of x or of its nearest ancestor that has one.
            if ((kind & 1) && !view_visible(v))
                continue;
            if ((kind & 2) && !view_in_window(v))
                continue;
            return v;
        }
        if (!(kind & 4))
            return nullptr;
        x = jpatcher_getparentpatcher(x);
    }
    return nullptr;
}

void jpatcher_getname(t_jpatcher *x, symbol **name)
{
    if (name)
        *name = x ? x->name : gensym("");
}

symbol *jpatcher_getfilepath(t_jpatcher *x)
{
    // fullfilename is not consulted, so a patcher that has only that answers the empty symbol
    // here.
    if (!x || !x->filename || !x->filename->s_name[0])
        return sym("");
    // Only a negative path is resolved to a full name. Otherwise, or when resolving fails, the
    // bare file name is answered, so callers can't count on an absolute path.
    if (x->path < 0) {
        char full[TYX_PATH_CHARS] = "";
        if (path_topathname(x->path, x->filename->s_name, full) == 0)
            return sym(full);
    }
    return x->filename;
}

symbol *jpatcher_getsavefilepath(t_jpatcher *x)
{
    for (int depth = 0; x && depth < 10000; ++depth) {
        symbol *fp = jpatcher_getfilepath(x);
        if (fp->s_name[0])
            return fp;
        // The climb goes through boxes only. A patcher without a box ends it, even where
        // jpatcher_getparentpatcher would find a parent through the associated object.
        if (!x->box)
            break;
        x = jpatcher_getparentpatcher(x);
    }
    return sym("");
}

symbol *jpatcher_getpathname(t_jpatcher *x)
{
    if (!x || x->path >= 0)
        return sym("");
    char full[TYX_PATH_CHARS] = "";
    // An empty file name gives the folder alone. Unlike jpatcher_getfilepath, a failure here
    // answers the empty symbol.
    if (path_topathname(x->path, "", full) != 0)
        return sym("");
    return sym(full);
}

symbol *jpatcher_getfilename(t_jpatcher *x)
{
    if (!x)
        return sym("");
    if (x->filename && x->filename->s_name[0])
        return x->filename;
    return x->title ? x->title : sym("");
}

symbol *jpatcher_getfulltitle(t_jpatcher *x)
{
    if (!x)
        return sym("");
    // The associated object has the first say, then the patcher's title, then its name. Leaving
    // the slot null or giving an empty title declines, and the search goes on.
    if (method m = has_method(x->assoc, "titleassoc")) {
        symbol *title = nullptr;
        m(x->assoc, x, &title);
        if (title && title->s_name[0])
            return title;
    }
    if (x->title && x->title->s_name[0])
        return x->title;
    return x->name ? x->name : sym("");
}

void jpatcher_getdefaultcolor(t_jpatcher *x, symbol *attrname, t_jrgba *c)
{
    if (!c)
        return;
    t_jrgba got;
    if (default_color(x, attrname, &got)) {
        *c = {single(got.red), single(got.green), single(got.blue), single(got.alpha)};
        return;
    }
    // Without registered object defaults the class's declared default is the
    // default.
    mclass *cls = x ? object_class(x) : jpatcher_class();
    t_atom_long n = 0;
    atom *av = nullptr;
    // With fewer than four atoms *c keeps what the caller put there, so a caller that needs a
    // definite colour should set one first.
    if (cls && class_attr_attr_getvalueof(cls, attrname, TYX_SYM("default"), &n, &av) == 0 &&
        n >= 4 && av)
        *c = {single(atom_getfloat(av)), single(atom_getfloat(av + 1)),
              single(atom_getfloat(av + 2)), single(atom_getfloat(av + 3))};
    // The atoms were allocated by the call above and are freed whether or not they were used.
    if (av)
        sysmem_freeptr(av);
}

void jpatcher_getrect(t_jpatcher *x, t_rect *r)
{
    if (!x || !r)
        return;
    *r = x->defrect;
    // The stored rectangle is already in *r and is replaced only when the view gives all four
    // numbers.
    if (object *view = jpatcher_getfirstview(x)) {
        double v[4];
        if (object_attr_getdouble_array(view, sym("rect"), 4, v) == 4)
            *r = {v[0], v[1], v[2], v[3]};
    }
}

t_max_err jpatcher_setrect(t_jpatcher *x, const t_rect *r)
{
    if (!x || !r)
        return -1;
    // With a view open the new rectangle goes to it alone and the view's error is returned;
    // defrect is not changed.
    if (object *view = jpatcher_getfirstview(x)) {
        const double v[4] = {r->x, r->y, r->width, r->height};
        return object_attr_setdouble_array(view, sym("rect"), 4, v);
    }
    x->defrect = *r;
    return 0;
}

t_atom_long jpatcher_getpresentation(t_jpatcher *x)
{
    if (!x)
        return 0;
    // The first view speaks for the patcher, even when the other views differ.
    if (object *view = jpatcher_getfirstview(x))
        return object_attr_getlong(view, sym("presentation"));
    return x->presentation;
}

void jpatcher_setpresentation(t_jpatcher *x, t_atom_long flag)
{
    if (!x)
        return;
    t_atom_long n = jpatcher_getnumviews(x);
    if (n == 0) {
        // Without views the flag is kept in the patcher as 0 or 1, so 5 is stored as 1.
        x->presentation = flag ? 1 : 0;
        return;
    }
    // Each view is set, and the patcher's own field is left alone because the getter does not read
    // it while views exist.
    for (t_atom_long i = 0; i < n; ++i)
        object_attr_setlong(jpatcher_getnthview(x, i), sym("presentation"), flag);
}

// In this edition a patcher is never dirty: the "dirty" setter changes
// nothing, and these only go through it.
void jpatcher_dirty(t_jpatcher *x)
{
    if (x)
        jpatcher_set_dirty(&x->ob, 1);
}

void jpatcher_clean(t_jpatcher *x)
{
    if (x)
        jpatcher_set_dirty(&x->ob, 0);
}

void jpatcher_noedit_fun(t_jpatcher *x)
{
    // Marks this patcher alone; its subpatchers are not visited.
    if (x)
        x->noedit = 1;
}

void jpatcher_filename(t_jpatcher *x, symbol *name, int16_t path)
{
    if (!x || !name)
        return;
    // Suffixes are stripped in a copy because a symbol's text is shared. strncpy does not end a
    // text that fills its limit, so the last byte is set by hand and names are cut at 511
    // characters.
    char cut[512];
    std::strncpy(cut, name->s_name, sizeof cut - 1);
    cut[sizeof cut - 1] = 0;
    const t_fourcc json = TYX_TYPE_JSON;
    fileformat_stripsuffix(cut, &json, 1);
    x->path = path;
    // An old-format file may carry other suffixes, so more types are stripped, and its name goes
    // into fullfilename. filename keeps what it held, so jpatcher_getfilepath does not answer the
    // old file's name.
    if (x->oldformat) {
        const t_fourcc types[] = {TYX_TYPE_JSON, TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT};
        fileformat_stripsuffix(cut, types, 3);
        x->name = sym(cut);
        x->fullfilename = name;
    } else {
        x->name = sym(cut);
        x->filename = name;
    }
    // Sent after the fields are set, so whoever reads them on hearing of the change finds the new
    // values.
    jpatcher_patchernotify(x, sym("filepath"));
    jpatcher_patchernotify(x, sym("title"));
}

void jpatcher_defaultboxfont(t_jpatcher *x, symbol **name, double *size, t_atom_long *face)
{
    symbol *n = x ? x->default_fontname : nullptr;
    double s = x ? x->default_fontsize : 0;
    // A patcher without a font name borrows only the name from the preferences and keeps its own
    // size; the preferred size is taken only when there is no patcher.
    if (!n)
        preference_font(&n, x ? nullptr : &s);
    // Each output may be null when the caller does not want it.
    if (name)
        *name = n;
    if (size)
        *size = s;
    if (face)
        *face = x ? x->default_fontface : 0;
}
