// The box attributes' getters and setters: the rectangle family, the values
// computed on reading, and the display flags, colour, hint and annotation.
#include <cstring>
#include <string>

#include "patcher/accessors_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "patcher/values/attrvalues.h"
#include "patcher/values/colours.h"
#include "patcher/box/jbox_attrs.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using namespace tyx::patcher;

namespace {

symbol *sym(const char *s) { return gensym(s); }

symbol *attr_name(void *attr)
{
    // Looked up once and kept. Asking the attribute for its name lets one accessor serve several
    // attributes.
    static symbol *const s_getname = sym("getname");
    return attr ? static_cast<symbol *>(object_method(attr, s_getname)) : TYX_SYM("");
}

symbol *patching() { return TYX_SYM("patching_rect"); }
symbol *presentation() { return TYX_SYM("presentation_rect"); }

// The rectangle an attribute name belongs to.
symbol *rect_of(symbol *attrname)
{
    // Only the 12-letter prefix counts, so presentation_rect, presentation_position and
    // presentation_size share one rectangle; any other name means the patching rectangle.
    return std::strncmp(attrname->s_name, "presentation", 12) == 0 ? presentation() : patching();
}

// The rectangle with its first values replaced, x, y, width, height in turn.
void set_from(t_jbox *b, symbol *which, int first, int most, t_atom_long argc, atom *argv)
{
    // Starts from the current rectangle, so values not given, or not numbers, keep what they were.
    // With first 2 and most 2, the atoms 120 30 turn 10 20 100 22 into 10 20 120 30. first plus
    // most must not exceed 4, the length of v.
    t_rect r;
    jbox_getrect(b, which, &r);
    double *v[4] = {&r.x, &r.y, &r.width, &r.height};
    for (t_atom_long i = 0; i < argc && i < most && argv; ++i)
        if (is_number(argv[i]))
            *v[first + i] = atom_getfloat(argv + i);
    // All changes go through one jbox_setrect call, even when no value was replaced.
    jbox_setrect(b, which, r.x, r.y, r.width, r.height);
}

} // namespace

t_max_err jbox_attr_getnothing(t_jbox *, void *, t_atom_long *count, atom **)
{
    // For the set-only attributes: reading succeeds with no values.
    if (count)
        *count = 0;
    return 0;
}

// ---- the rectangle family

t_max_err jbox_attr_setrectfield(t_jbox *b, void *attr, t_atom_long argc, atom *argv)
{
    // A short list is accepted: two values move the rectangle and leave its size.
    set_from(b, rect_of(attr_name(attr)), 0, 4, argc, argv);
    return 0;
}

t_max_err jbox_attr_setpositionfield(t_jbox *b, void *attr, t_atom_long argc, atom *argv)
{
    set_from(b, rect_of(attr_name(attr)), 0, 2, argc, argv);
    return 0;
}

t_max_err jbox_attr_setsizefield(t_jbox *b, void *attr, t_atom_long argc, atom *argv)
{
    // A size counts only as a pair. Any other count is ignored but still reported as success.
    if (argc != 2)
        return 0;
    set_from(b, rect_of(attr_name(attr)), 2, 2, argc, argv);
    return 0;
}

t_max_err jbox_attr_setrect(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    // Each call reads its own rectangle first, so a two-value list moves both rectangles to the
    // same place while each keeps its own size.
    set_from(b, presentation(), 0, 4, argc, argv);
    set_from(b, patching(), 0, 4, argc, argv);
    return 0;
}

t_max_err jbox_attr_setposition(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    set_from(b, presentation(), 0, 2, argc, argv);
    set_from(b, patching(), 0, 2, argc, argv);
    return 0;
}

t_max_err jbox_attr_setsize(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    if (argc != 2)
        return 0;
    set_from(b, presentation(), 2, 2, argc, argv);
    set_from(b, patching(), 2, 2, argc, argv);
    return 0;
}

t_max_err jbox_attr_setpresentation(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    // A missing value is an error here, whereas the rectangle setters above report success.
    if (argc < 1 || !argv)
        return -1;
    return jbox_setpresentation(b, atom_getlong(argv));
}

// ---- values computed on reading

t_max_err jbox_attr_gettyxclass(t_jbox *b, void *, t_atom_long *count, atom **atoms)
{
    // The class is that of the object the box holds; a box that holds none answers for itself. The
    // object, file name and description getters choose in the same way.
    return answer_sym(count, atoms, object_classname(b->b_object ? b->b_object : &b->b_ob));
}

t_max_err jbox_attr_getobject(t_jbox *b, void *, t_atom_long *count, atom **atoms)
{
    return answer_obj(count, atoms, b->b_object ? b->b_object : &b->b_ob);
}

t_max_err jbox_attr_getneighbour(t_jbox *b, void *attr, t_atom_long *count, atom **atoms)
{
    // Serves nextobject and prevobject: the name picks the direction, and any name but nextobject
    // means previous. A box without a patcher or box list answers with a null object.
    t_jpatcher *p = jbox_patcher(b);
    void *other = nullptr;
    if (p && p->boxes) {
        if (attr_name(attr) == TYX_SYM("nextobject"))
            linklist_next(p->boxes, b, &other);
        else
            linklist_prev(p->boxes, b, &other);
    }
    return answer_obj(count, atoms, other);
}

t_max_err jbox_attr_setvarname(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    // Setting with no value passes the empty symbol on as the name. The result of jbox_setname is
    // handed back to the caller.
    symbol *name = (argc > 0 && argv) ? atom_getsym(argv) : TYX_SYM("");
    return jbox_setname(b, name);
}

t_max_err jbox_attr_setbackground(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    return jbox_setbackground(b, atom_getlong(argv));
}

t_max_err jbox_attr_gettyxfilename(t_jbox *b, void *, t_atom_long *count, atom **atoms)
{
    // A class without a recorded file name answers with the empty symbol.
    mclass *c = object_class(b->b_object ? b->b_object : &b->b_ob);
    return answer_sym(count, atoms, c && c->c_filename ? c->c_filename : TYX_SYM(""));
}

t_max_err jbox_attr_getdescription(t_jbox *b, void *, t_atom_long *count, atom **atoms)
{
    static symbol *const s_helpname = sym("helpname");
    object *held = b->b_object ? b->b_object : &b->b_ob;
    // The class name is the answer unless one of the two cases below finds something better.
    symbol *d = object_classname(held);
    // The help names of the class-name table come with the loader's table.
    if (d == TYX_SYM("jpatcher")) {
        // The class name has just been compared, which is what allows the cast. A file name wins
        // over the patcher's own name, so a patcher with the file name "synth" reads "patcher -
        // synth", or "bpatcher - synth" in a bpatcher box. With neither, only the prefix is left.
        auto *p = reinterpret_cast<t_jpatcher *>(held);
        std::string text =
            object_classname(b) == TYX_SYM("bpatcher") ? "bpatcher - " : "patcher - ";
        if (p->filename && p->filename->s_name[0])
            text += p->filename->s_name;
        else if (p->name)
            text += p->name->s_name;
        d = sym(text.c_str());
    } else if (d == TYX_SYM("jbogus")) {
        // The object writes its name into the buffer. Without that method, or when the buffer
        // stays empty, the class name stands.
        if (method m = zgetfn(held, s_helpname)) {
            char buf[256] = "";
            m(held, buf);
            if (buf[0])
                d = sym(buf);
        }
    }
    return answer_sym(count, atoms, d);
}

t_max_err jbox_attr_getdroprole(t_jbox *, void *, t_atom_long *count, atom **)
{
    // A box offers no drop roles until drag and drop onto boxes exists.
    if (count)
        *count = 0;
    return 0;
}

t_max_err jbox_attr_getnumports(t_jbox *b, void *attr, t_atom_long *count, atom **atoms)
{
    // Shared by numinlets and numoutlets; any name but numinlets gives the outlet count.
    bool in = attr_name(attr) == TYX_SYM("numinlets");
    return answer_long(count, atoms, in ? jbox_numinlets(b) : jbox_numoutlets(b));
}

t_max_err jbox_attr_getoutlettype(t_jbox *b, void *, t_atom_long *count, atom **atoms)
{
    t_atom_long n = jbox_numoutlets(b);
    // The answer holds one symbol per outlet. On failure the error is returned before the array is
    // touched.
    t_max_err err = atom_alloc_array(n, count, atoms, nullptr);
    if (err != 0)
        return err;
    for (t_atom_long i = 0; i < n; ++i)
        atom_setsym(*atoms + i, jbox_outlettype(b, i));
    return 0;
}

// ---- display flags, colour, hint and annotation

t_max_err jbox_attr_sethidden(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    // Any nonzero value is stored as 1. The field is written before the notification, so a
    // listener that reads it sees the new value.
    b->b_hidden = atom_getlong(argv) ? 1 : 0;
    jpatcher_boxnotify(jbox_patcher(b), b, TYX_SYM("hidden"));
    return 0;
}

t_max_err jbox_attr_setignoreclick(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    // The old value is kept to decide whether the annotation is touched. Going from 1 to 0 enables
    // it again, while 0 to 0 leaves its state alone.
    char old = b->b_ignoreclick;
    b->b_ignoreclick = static_cast<char>(atom_getlong(argv));
    jpatcher_boxnotify(jbox_patcher(b), b, TYX_SYM("ignoreclick"));
    // A box that ignores clicks shows no annotation.
    if (old || b->b_ignoreclick)
        object_attr_setdisabled(b, TYX_SYM("annotation"), b->b_ignoreclick ? 1 : 0);
    return 0;
}

t_max_err jbox_attr_setflag(t_jbox *b, void *attr, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return 0;
    // Serves opaque and useimagebuffer; any name but opaque goes to the image buffer flag. The
    // notification carries the attribute's own name.
    symbol *name = attr_name(attr);
    char v = atom_getlong(argv) ? 1 : 0;
    if (name == TYX_SYM("opaque"))
        b->b_opaque = v;
    else
        b->b_useimagebuffer = v;
    jpatcher_boxnotify(jbox_patcher(b), b, name);
    return 0;
}

t_max_err jbox_attr_setcolor(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    // One value is a palette index, three are red, green and blue with alpha 1, and four include
    // the alpha. Zero or two values change nothing and send no notification.
    if (!argv || argc == 0 || argc == 2)
        return 0;
    if (argc == 1) {
        box_palette_entry(atom_getlong(argv), &b->b_color);
    } else {
        b->b_color = {atom_getfloat(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2),
                      argc > 3 ? atom_getfloat(argv + 3) : 1.0};
    }
    jpatcher_boxnotify(jbox_patcher(b), b, TYX_SYM("color"));
    return 0;
}

t_max_err jbox_attr_gethint(t_jbox *b, void *, t_atom_long *count, atom **atoms)
{
    // The hint is kept as a C string that may be null, so reading makes a symbol of it, the empty
    // one for null.
    return answer_sym(count, atoms, sym(b->b_hint ? b->b_hint : ""));
}

t_max_err jbox_attr_sethint(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    // Only a symbol with text is taken; a number or an empty symbol leaves the hint as it is.
    if (argc > 0 && argv && argv[0].a_type == A_SYM && atom_getsym(argv)->s_name[0])
        jbox_set_hintstring(b, atom_getsym(argv)->s_name);
    return 0;
}

t_max_err jbox_attr_getannotation(t_jbox *b, void *, t_atom_long *count, atom **atoms)
{
    return answer_sym(count, atoms, sym(b->b_annotation ? b->b_annotation : ""));
}

t_max_err jbox_attr_setannotation(t_jbox *b, void *, t_atom_long argc, atom *argv)
{
    // Unlike the hint, an empty symbol is passed on here, so an annotation can be replaced by an
    // empty one.
    if (argc > 0 && argv && argv[0].a_type == A_SYM) {
        jbox_set_annotation(b, atom_getsym(argv)->s_name);
        jpatcher_boxnotify(jbox_patcher(b), b, TYX_SYM("annotation"));
    }
    return 0;
}
