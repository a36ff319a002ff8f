// The patcher view's attributes, in their order: the stored flags and their
// setters, the rectangles of the view and its window, the zoom, the title
// and the file facts (the owner's when it has them, else the patcher's).
#include <algorithm>
#include <cstring>
#include <string>

#include "patcher/accessors_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/windows/patcher_windows.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/jrgba.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/frame/patcherframe.h"
#include "view/patcherview/patcherview_geometry.h"
#include "view/patcherview/patcherview_parts.h"

namespace {

using tyx::view::patcherview_ownermethod;

// Defines what can be read and set on a patcher view by name. patcherview_addattributes ties each
// name to a stored field, to a getter and setter pair, or to both. Rectangles pass through
// patcherview_getrect and patcherview_setrect, which try the view's owner first, then its window,
// and take the toolbar's height off or add it back. Title, dirty flag and file names are looked up
// at each read, from the owner when it has them, else from the patcher. Setters answer -1 to
// arguments they cannot use, and getters return their result in atoms allocated through one or
// four.
symbol *sym(const char *s) { return gensym(s); }

// Neither code nor the user may set an attribute with these flags.
constexpr t_atom_long k_readonly = ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOSET;

// Makes room for one atom, in the caller's array or a new one. The callers fill the atom and set
// the count themselves.
t_max_err one(t_atom_long *argc, atom **argv)
{
    char alloc = 0;
    return atom_alloc(argc, argv, &alloc);
}

t_max_err four(t_atom_long *argc, atom **argv, double a, double b, double c, double d)
{
    char alloc = 0;
    if (t_max_err err = atom_alloc_array(4, argc, argv, &alloc))
        return err;
    atom_setfloat(*argv, a);
    atom_setfloat(*argv + 1, b);
    atom_setfloat(*argv + 2, c);
    atom_setfloat(*argv + 3, d);
    *argc = 4;
    return 0;
}

// Checks the first four atoms before writing, so the rectangle is untouched when the answer is
// false. Symbols and objects are refused, and atoms after the fourth are ignored.
bool four_numbers(t_atom_long argc, atom *argv, t_rect *r)
{
    if (argc < 4 || !argv)
        return false;
    for (int i = 0; i < 4; ++i)
        if (argv[i].a_type != A_LONG && argv[i].a_type != A_FLOAT)
            return false;
    *r = {atom_getfloat(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2),
          atom_getfloat(argv + 3)};
    return true;
}

double toolbar_height(t_patcherview *x) { return tyx::view::patcherview_frametoolbarheight(x); }

t_max_err set_visible(t_patcherview *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    // The field is not written here; showing and hiding go through the same calls as elsewhere, so
    // patcherview_free can hide a view the same way.
    if (atom_getlong(argv))
        tyx::view::patcherview_dovisible(x, 1);
    else
        tyx::view::patcherview_invis(x);
    return 0;
}

t_max_err set_locked(t_patcherview *, void *, t_atom_long argc, atom *argv)
{
    return argc < 1 || !argv ? -1 : 0; // every view stays locked
}

t_max_err set_presentation(t_patcherview *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    // A view without a patcher reports success and changes nothing.
    if (!x->patcher)
        return 0;
    x->presentation = atom_getlong(argv) ? 1 : 0;
    if (x->component)
        x->component->patcherviewnotify_presentation();
    // The title depends on the presentation flag (see get_title), so it is refreshed after the
    // flag has changed.
    tyx::view::patcherview_updatetitle(x);
    return 0;
}

t_max_err get_nextview(t_patcherview *x, void *, t_atom_long *argc, atom **argv)
{
    if (t_max_err err = one(argc, argv))
        return err;
    object *next = nullptr;
    auto *p = reinterpret_cast<t_jpatcher *>(x->patcher);
    if (p && p->views) {
        t_atom_long i = linklist_objptr2index(p->views, x);
        // A view not in the list has index -1, and without this test i + 1 would wrongly pick the
        // first view. The last view looks one past the end and gets null.
        if (i >= 0)
            next = static_cast<object *>(linklist_getindex(p->views, i + 1));
    }
    atom_setobj(*argv, next);
    *argc = 1;
    return 0;
}

t_max_err get_rect(t_patcherview *x, void *, t_atom_long *argc, atom **argv)
{
    t_rect r = {0, 0, 0, 0};
    tyx::view::patcherview_getrect(x, &r);
    return four(argc, argv, r.x, r.y, r.width, r.height);
}

t_max_err set_rect(t_patcherview *x, void *, t_atom_long argc, atom *argv)
{
    t_rect r;
    if (!four_numbers(argc, argv, &r))
        return -1;
    tyx::view::patcherview_setrect(x, &r);
    return 0;
}

void getwindowrect(t_patcherview *x, t_rect *r)
{
    // An owner may answer for its own window; a result of 0 from it means not handled, and the
    // view works the rectangle out itself.
    if (method m = patcherview_ownermethod(x, sym("getwindowrect")))
        if (m(x->owner, x, r))
            return;
    tyx::view::patcherview_getrect(x, r);
    // Adds back what patcherview_getrect took off. With a toolbar 30 high, a window 480 high reads
    // as 450 there and as 480 again here.
    r->height += toolbar_height(x);
}

t_max_err get_windowrect(t_patcherview *x, void *, t_atom_long *argc, atom **argv)
{
    t_rect r = {0, 0, 0, 0};
    getwindowrect(x, &r);
    return four(argc, argv, r.x, r.y, r.width, r.height);
}

t_max_err set_windowrect(t_patcherview *x, void *, t_atom_long argc, atom *argv)
{
    t_rect r;
    if (!four_numbers(argc, argv, &r))
        return -1;
    if (method m = patcherview_ownermethod(x, sym("setwindowrect")))
        if (m(x->owner, x, &r))
            return 0;
    // The rectangle is already that of the whole window, so no toolbar height is added, unlike in
    // patcherview_setrect. Without a window this does nothing and still reports success.
    if (x->wind)
        object_method(x->wind, sym("setrect"), &r);
    return 0;
}

t_max_err set_scroll(t_patcherview *x, void *attr, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_LONG)
        return -1;
    // One setter serves four names, so the attribute's name decides which bar is meant.
    symbol *name = static_cast<symbol *>(object_method(attr, sym("getname")));
    bool h = name == sym("enablehscroll") || name == sym("hashorizscroll");
    t_atom_long v = atom_getlong(argv);
    // The other bar is passed its present value. Setting "enablevscroll" to 1 while the horizontal
    // flag is 0 calls with 0 and 1.
    tyx::view::patcherview_setscrollbars(x, h ? v : x->enablehscroll, h ? x->enablevscroll : v);
    return 0;
}

// The selected boxes, or the owner's when it has the attribute; the font
// target is the edited box, else the selected boxes, else the patcher.
t_max_err get_selection(t_patcherview *x, void *attr, t_atom_long *argc, atom **argv)
{
    symbol *name = static_cast<symbol *>(object_method(attr, sym("getname")));
    // "selectedlines" is left out: cords come from the view's own component even when there is an
    // owner.
    if (x->owner && (name == sym("selectedboxes") || name == sym("fonttarget")))
        return object_attr_getvalueof(x->owner, name, argc, argv);
    tyx::view::PatcherComponent *pc = x->component;
    if (name == sym("fonttarget") && pc && pc->getCurrentEditBox()) {
        if (t_max_err err = one(argc, argv))
            return err;
        atom_setobj(*argv, pc->getCurrentEditBox()->getObject());
        *argc = 1;
        return 0;
    }
    // No component means an empty selection, not an error; "fonttarget" then goes on to the
    // patcher below.
    if (!pc) {
        *argc = 0;
    } else if (name == sym("selectedlines")) {
        if (t_max_err err = pc->getSelectedLines(argc, argv))
            return err;
    } else if (t_max_err err = pc->getSelectedBoxes(argc, argv, 0, 0)) {
        return err;
    }
    // Reached with nothing being edited and nothing selected, so font changes go to the patcher
    // itself.
    if (name == sym("fonttarget") && *argc == 0) {
        if (t_max_err err = one(argc, argv))
            return err;
        atom_setobj(*argv, x->patcher);
        *argc = 1;
    }
    return 0;
}

t_max_err set_selection(t_patcherview *x, void *attr, t_atom_long argc, atom *argv)
{
    if (!x->component)
        return -1;
    symbol *name = static_cast<symbol *>(object_method(attr, sym("getname")));
    // "fonttarget" is read-only and has no setter, so a name other than "selectedlines" means the
    // boxes.
    if (name == sym("selectedlines"))
        return x->component->setSelectedLines(argc, argv);
    return x->component->setSelectedBoxes(argc, argv);
}

// The box whose text is edited, none while none is.
t_max_err get_editbox(t_patcherview *x, void *, t_atom_long *argc, atom **argv)
{
    tyx::view::BoxComponent *b = x->component ? x->component->getCurrentEditBox() : nullptr;
    // Zero atoms with success tells the caller that no box is being edited.
    if (!b) {
        *argc = 0;
        return 0;
    }
    if (t_max_err err = one(argc, argv))
        return err;
    atom_setobj(*argv, b->getObject());
    *argc = 1;
    return 0;
}

// The owner's attribute of that name when it has one, else the patcher's.
object *fact_holder(t_patcherview *x, symbol *name)
{
    // Asked again for each name and each call, so an owner can supply some of the facts and leave
    // the rest to the patcher.
    if (x->owner && object_attr_get(x->owner, name))
        return x->owner;
    return x->patcher;
}

symbol *attr_name(void *attr) { return static_cast<symbol *>(object_method(attr, sym("getname"))); }

t_max_err get_forwarded(t_patcherview *x, void *attr, t_atom_long *argc, atom **argv)
{
    object *holder = fact_holder(x, attr_name(attr));
    // With neither owner nor patcher a read gives an empty value, while set_dirty below answers
    // the same case with -1.
    if (!holder) {
        *argc = 0;
        return 0;
    }
    return object_attr_getvalueof(holder, attr_name(attr), argc, argv);
}

t_max_err set_dirty(t_patcherview *x, void *attr, t_atom_long argc, atom *argv)
{
    object *holder = fact_holder(x, attr_name(attr));
    return holder ? object_attr_setvalueof(holder, attr_name(attr), argc, argv) : -1;
}

t_max_err get_title(t_patcherview *x, void *, t_atom_long *argc, atom **argv)
{
    // The owner's title wins only if the user may read it. Next comes the title stored in the
    // view, and last one built from the patcher.
    if (x->owner && object_attr_get(x->owner, sym("title")) &&
        object_attr_usercanget(x->owner, sym("title")))
        return object_attr_getvalueof(x->owner, sym("title"), argc, argv);
    symbol *title = x->title;
    if (!title) {
        t_atom_long istitle = 0;
        auto *p = reinterpret_cast<t_jpatcher *>(x->patcher);
        symbol *t = p ? jpatcher_get_windowtitle(p, &istitle) : nullptr;
        // Brackets mark a patcher that sits in a box and may not be modified.
        bool brackets = p && p->box && !p->allowmod;
        // A plain locked view shows the window title as it is, even when empty. The other cases
        // need visible text, so an empty title becomes "sub patch".
        if (!brackets && x->locked && !x->presentation) {
            title = t ? t : sym("");
        } else {
            std::string text;
            if (brackets)
                text += "[";
            // A patcher titled "foo" that needs brackets gives "[foo]", and one without a title
            // gives "[sub patch]".
            text += t && t->s_name[0] ? t->s_name : "sub patch";
            if (brackets)
                text += "]";
            // The limit of 511 characters counts the whole text, brackets included.
            if (text.size() > 511)
                text.resize(511);
            title = sym(text.c_str());
        }
    }
    if (t_max_err err = one(argc, argv))
        return err;
    atom_setsym(*argv, title);
    *argc = 1;
    return 0;
}

t_max_err get_titleoverride(t_patcherview *x, void *, t_atom_long *argc, atom **argv)
{
    t_atom_long flag = 0;
    // Follows the order of get_title, but an owner's title counts here whether or not the user may
    // read it. For a patcher the flag is the one jpatcher_get_windowtitle reports.
    if (x->owner && object_attr_get(x->owner, sym("title")))
        flag = 1;
    else if (x->title)
        flag = 1;
    else if (x->patcher)
        jpatcher_get_windowtitle(reinterpret_cast<t_jpatcher *>(x->patcher), &flag);
    if (t_max_err err = one(argc, argv))
        return err;
    atom_setlong(*argv, flag);
    *argc = 1;
    return 0;
}

t_max_err get_bgcolor(t_patcherview *x, void *, t_atom_long *argc, atom **argv)
{
    // Opaque white stands in when there is no patcher to ask.
    t_jrgba c = {1, 1, 1, 1};
    if (x->patcher)
        jpatcher_get_bgcolor(x->patcher, &c);
    return four(argc, argv, c.red, c.green, c.blue, c.alpha);
}

t_max_err set_bgcolor(t_patcherview *x, void *, t_atom_long argc, atom *argv)
{
    if (!x->patcher)
        return -1;
    // The colour belongs to the patcher, so setting it through one view changes what the patcher's
    // other views read.
    return object_attr_setvalueof(x->patcher, sym("bgcolor"), argc, argv);
}

t_max_err set_grid(t_patcherview *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    // Both sides are reduced to 0 or 1 before comparing, so going from 1 to 2 is no change and the
    // component is not told again.
    char on = atom_getlong(argv) ? 1 : 0;
    if (on != (x->grid ? 1 : 0)) {
        x->grid = on;
        if (x->component)
            x->component->patcherviewnotify_grid();
    }
    return 0;
}

// The patcher area keeps its size: the window grows or shrinks by the
// toolbar, which the window's frame shows or hides.
t_max_err set_toolbarvisible(t_patcherview *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    char on = atom_getlong(argv) ? 1 : 0;
    if (on == (x->toolbarvisible ? 1 : 0))
        return 0;
    // A frame without a toolbar (its id names no items) keeps it off.
    if (x->frame && !tyx::view::patcherframe_hastoolbar(x))
        return 0;
    // The patcher area is read before the toolbar changes and set again after. An area 400 high
    // that gains a toolbar 30 high ends in a window 430 high; reading it after the change would
    // subtract the wrong toolbar height.
    t_rect r = {0, 0, 0, 0};
    tyx::view::patcherview_getrect(x, &r);
    x->toolbarvisible = on;
    tyx::view::patcherframe_settoolbarvisible(x, on != 0);
    tyx::view::patcherview_setrect(x, &r);
    return 0;
}

} // namespace

namespace tyx::view {

void patcherview_getrect(t_patcherview *x, t_rect *r)
{
    if (!x || !r)
        return;
    // Three sources in order: the owner, the window less its toolbar, and the patcher's default
    // rectangle. If none applies, r stays as passed in, which is why the getters here start from
    // zeros.
    if (method m = patcherview_ownermethod(x, sym("getrect")))
        if (m(x->owner, x, r))
            return;
    if (x->wind && object_method(x->wind, sym("getrect"), r)) {
        r->height -= toolbar_height(x);
        return;
    }
    if (x->patcher)
        jpatcher_get_defrect(x->patcher, r);
}

void patcherview_setrect(t_patcherview *x, const t_rect *r)
{
    if (!x || !r)
        return;
    // Copied because r is const and the toolbar height may be added. The owner is given the plain
    // patcher area, the window the area plus toolbar.
    t_rect copy = *r;
    if (method m = patcherview_ownermethod(x, sym("setrect")))
        if (m(x->owner, x, &copy))
            return;
    // With no window and no owner that handles it, the call changes nothing.
    if (!x->wind)
        return;
    copy.height += toolbar_height(x);
    object_method(x->wind, sym("setrect"), &copy);
}

void patcherview_addattributes(mclass *c)
{
    using V = t_patcherview;
    // Ties a name to a field at an offset in the view. Where get or set is null, the attribute
    // reads or writes the field directly.
    auto field = [c](const char *name, const char *type, t_atom_long flags, method get, method set,
                     size_t offset) {
        class_addattr(
            c, attr_offset_new(name, sym(type), flags, get, set, static_cast<t_atom_long>(offset)));
    };
    // For values with no field behind them; the functions passed in do all the work.
    auto computed = [c](const char *name, const char *type, t_atom_long flags, method get,
                        method set) {
        class_addattr(c, attribute_new(name, sym(type), flags, get, set));
    };
    field("visible", "char", 0, nullptr, TYX_METHOD(set_visible), offsetof(V, visible));
    field("locked", "char", 0, nullptr, TYX_METHOD(set_locked), offsetof(V, locked));
    field("unlockedinteraction", "char", 0, nullptr, nullptr, offsetof(V, unlockedinteraction));
    field("presentation", "char", 0, nullptr, TYX_METHOD(set_presentation),
          offsetof(V, presentation));
    computed("zoomfactor", "float64", 0, TYX_METHOD(patcherview_getzoom),
             TYX_METHOD(patcherview_setzoom));
    computed("nextview", "object", k_readonly, TYX_METHOD(get_nextview), nullptr);
    computed("rect", "float64", 0, TYX_METHOD(get_rect), TYX_METHOD(set_rect));
    computed("windowrect", "float64", 0, TYX_METHOD(get_windowrect), TYX_METHOD(set_windowrect));
    computed("viewspan", "float64", k_readonly, TYX_METHOD(patcherview_getviewspan), nullptr);
    class_addattr(c,
                  attr_offset_array_new("minimumviewspan", sym("float64"), 4, 0, nullptr, nullptr,
                                        0, static_cast<t_atom_long>(offsetof(V, minimumviewspan))));
    // The navigator sets this one when its zoom box is moved, which makes the view scroll and
    // zoom.
    computed("visiblecanvasrect", "float64", 0, TYX_METHOD(patcherview_getvisiblecanvasrect),
             TYX_METHOD(patcherview_setvisiblecanvasrect));
    field("patcher", "object", k_readonly, nullptr, nullptr, offsetof(V, patcher));
    field("owner", "object", 0, nullptr, nullptr, offsetof(V, owner));
    field("listwindow", "char", 0, nullptr, nullptr, offsetof(V, listwindow));
    field("enablehscroll", "char", 0, nullptr, TYX_METHOD(set_scroll), offsetof(V, enablehscroll));
    field("enablevscroll", "char", 0, nullptr, TYX_METHOD(set_scroll), offsetof(V, enablevscroll));
    // A second name for the field of "enablehscroll", as the next is for "enablevscroll"; a change
    // under one name shows under the other.
    field("hashorizscroll", "char", 0, nullptr, TYX_METHOD(set_scroll), offsetof(V, enablehscroll));
    field("hasvertscroll", "char", 0, nullptr, TYX_METHOD(set_scroll), offsetof(V, enablevscroll));
    computed("selectedboxes", "object", 0, TYX_METHOD(get_selection), TYX_METHOD(set_selection));
    computed("fonttarget", "object", k_readonly, TYX_METHOD(get_selection), nullptr);
    computed("selectedlines", "object", 0, TYX_METHOD(get_selection), TYX_METHOD(set_selection));
    computed("editbox", "object", k_readonly, TYX_METHOD(get_editbox), nullptr);
    computed("dirty", "char", 0, TYX_METHOD(get_forwarded), TYX_METHOD(set_dirty));
    // Written straight into the field but read through get_title, so what is read can differ from
    // what was stored when the owner has a title.
    field("title", "symbol", 0, TYX_METHOD(get_title), nullptr, offsetof(V, title));
    computed("titleoverride", "char", k_readonly, TYX_METHOD(get_titleoverride), nullptr);
    for (const char *name : {"name", "filepath", "savefilepath", "filename"})
        computed(name, "symbol", k_readonly, TYX_METHOD(get_forwarded), nullptr);
    computed("bgcolor", "float64", 0, TYX_METHOD(get_bgcolor), TYX_METHOD(set_bgcolor));
    field("active", "char", 0, nullptr, nullptr, offsetof(V, active));
    field("grid", "char", 0, nullptr, TYX_METHOD(set_grid), offsetof(V, grid));
    field("gridsnap", "char", 0, nullptr, nullptr, offsetof(V, gridsnap));
    field("toolbarid", "symbol", 0, nullptr, nullptr, offsetof(V, toolbarid));
    field("toolbarheight", "long", 0, nullptr, nullptr, offsetof(V, toolbarheight));
    field("toolbarvisible", "char", 0, nullptr, TYX_METHOD(set_toolbarvisible),
          offsetof(V, toolbarvisible));
}

} // namespace tyx::view
