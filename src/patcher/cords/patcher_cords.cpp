// The patcher's side of its cords: the cord list, making cords from a cord
// dictionary or from two boxes and their ports, the "connect" family of
// messages, finding and removing cords, and the cords of a box kept in step
// with it.
#include <vector>

#include "kernel/symbols/symbols_internal.h"
#include "patcher/cords/display_internal.h"
#include "patcher/cords/geometry_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/record/patcher_dict.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/record/patcher_parts.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/obex_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jvalues.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// A copy of the cord list, taken so that a loop can go on while object_free or a notification
// changes the list itself. It holds plain pointers and keeps no cord alive.
std::vector<t_jpatchline *> lines_of(t_jpatcher *x)
{
    std::vector<t_jpatchline *> out;
    for (void *l : linklist_items(x ? x->lines : nullptr))
        out.push_back(static_cast<t_jpatchline *>(l));
    return out;
}

// A pending cord has a null end, so a null b would match it; the callers turn a null box away
// first.
bool touches(const t_jpatchline *l, const t_jbox *b) { return l->box1 == b || l->box2 == b; }

// The atoms are the patcher followed by either the cord dictionary (2 in all) or source box,
// outlet, destination box and inlet (5 in all). The result can be null.
t_jpatchline *new_line(t_atom_long argc, atom *argv)
{
    return static_cast<t_jpatchline *>(
        object_new_typed(TYX_SYM("nobox"), TYX_SYM("jpatchline"), argc, argv));
}

void post_invalid() { post("patcher: connect: invalid arguments"); }

// A box atom of "connect": a box, or a long counting from the box made last.
bool connect_box(t_jpatcher *x, const atom &a, t_jbox **b)
{
    // True means only that the atom has a fitting type; *b may still be null when no box answers
    // to the number or the object is no box. jpatcher_connect then posts nothing, and
    // jpatcher_connectobj returns -1 for the null box.
    if (a.a_type == A_LONG) {
        *b = jpatcher_getnthobject(x, atom_getlong(&a));
        return true;
    }
    if (a.a_type == A_OBJ) {
        *b = jpatcher_asbox(a.a_w.w_obj);
        return true;
    }
    return false;
}

} // namespace

// The argument types must agree with each function's signature. A_GIMMEBACK is what gives
// jpatcher_newpatchline its extra return atom; the A_CANT entries take raw pointers, so they can
// be called from C but not sent as typed messages.
void jpatcher_addcordmessages(mclass *c)
{
    class_addmethod(c, TYX_METHOD(jpatcher_newpatchline), "newpatchline", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_connect), "connect", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_fasten), "fasten", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_lcolor), "lcolor", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_disconnect), "disconnect", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_hidden), "hidden", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_linefromobjects), "linefromobjects", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_appendtodictionary), "appendtodictionary", A_CANT, 0);
}

t_jbox *jpatcher_asbox(void *x)
{
    if (!x || !object_isobject(x))
        return nullptr;
    // The size test comes before the cast: an instance smaller than t_jbox would be read past its
    // end by whoever uses the box fields.
    mclass *c = object_class(x);
    if (!c || !class_is_ui(c) || c->c_size < static_cast<int32_t>(sizeof(t_jbox)))
        return nullptr;
    return static_cast<t_jbox *>(x);
}

void jpatcher_linkline(t_jpatcher *x, t_jpatchline *line)
{
    if (!x || !line || !x->lines)
        return;
    // Index 0 puts the newest cord at the head, so searches that walk the list meet the latest
    // cord first. The linked flag is set only if the insertion worked, and jpatcher_unlinkline
    // relies on it.
    if (linklist_insertindex(x->lines, line, 0) >= 0)
        line->linked = 1;
}

void jpatcher_unlinkline(t_jpatcher *x, t_jpatchline *line)
{
    if (!x || !line)
        return;
    // This comes before the early return so that even a cord that was never linked, or one going
    // with its patcher, is forgotten here; otherwise "lcolor" could reach a freed cord through
    // lastline.
    if (x->lastline == &line->ob)
        x->lastline = nullptr;
    if (!line->linked || !x->lines || x->freeing)
        return;
    // Chucking takes the cord out of the list without freeing it, so this can run while the cord
    // is still in use by the caller.
    if (linklist_objptr2index(x->lines, line) >= 0)
        linklist_chuckobject(x->lines, line);
    line->linked = 0;
}

// Returns 0 on every path, so a caller learns the outcome from rv alone: it is set to null first
// and receives the cord only at the end. The cord's description is the sub-dictionary under
// "patchline", not the outer dictionary. lastline is not set here.
t_max_err jpatcher_newpatchline(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    if (rv)
        atom_setobj(rv, nullptr);
    if (!x || argc < 1 || !argv)
        return 0;
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    object *pl = nullptr;
    if (!d || dictionary_getdictionary(d, TYX_SYM("patchline"), &pl) != 0 || !pl)
        return 0;
    atom a[2];
    atom_setobj(a, x);
    atom_setobj(a + 1, pl);
    t_jpatchline *line = new_line(2, a);
    if (rv)
        atom_setobj(rv, line);
    return 0;
}

// Makes the cord, remembers it in lastline for "fasten" and "lcolor", then applies colour and
// hiding. A refused duplicate returns before lastline is touched, while a failed creation sets it
// to null.
t_max_err jpatcher_connectobj(t_jpatcher *x, t_jbox *src, t_atom_long outletnum, t_jbox *dst,
                              t_atom_long inletnum, t_atom_long, t_atom_long colorindex,
                              t_atom_long hidden)
{
    if (!x || !src || !dst)
        return -1;
    if (jpatcher_getpatchline(x, src, outletnum, dst, inletnum))
        return -1; // one outlet reaches one inlet by one cord at most
    atom a[5];
    atom_setobj(a, x);
    atom_setobj(a + 1, src);
    atom_setlong(a + 2, outletnum);
    atom_setobj(a + 3, dst);
    atom_setlong(a + 4, inletnum);
    t_jpatchline *line = new_line(5, a);
    x->lastline = line ? &line->ob : nullptr;
    if (!line)
        return -1;
    // Colour 0 leaves the cord with the colour it was made with; other values count from 1, so 1
    // asks for index 0 and 3 for index 2.
    if (colorindex) {
        t_jrgba c;
        set_jrgba_from_boxcolor_index(colorindex - 1, &c);
        jpatchline_setcolor(line, &c);
    }
    if (hidden)
        jpatchline_sethidden(line, 1);
    return 0;
}

t_max_err jpatcher_connect(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    t_jbox *src = nullptr, *dst = nullptr;
    // The order matters: x and argc are tested before any atom is read. Port numbers must be
    // longs, so a float is refused, as is a fifth atom that is not a long; atoms after the fifth
    // are ignored.
    if (!x || argc < 4 || !argv || !connect_box(x, argv[0], &src) ||
        !connect_box(x, argv[2], &dst) || argv[1].a_type != A_LONG || argv[3].a_type != A_LONG ||
        (argc > 4 && argv[4].a_type != A_LONG)) {
        post_invalid();
        return -1;
    }
    // hidenewboxes is 1 while jpatcher_hidden forwards a message, which is how "hidden connect"
    // makes a hidden cord. A fifth atom of -1 hides the cord and leaves the colour at 0; 3 passes
    // colour 3 and keeps the hiding as it was.
    t_atom_long hidden = x->hidenewboxes, color = 0;
    if (argc > 4) {
        t_atom_long n = atom_getlong(argv + 4);
        if (n < 0)
            hidden = 1;
        else
            color = n;
    }
    return jpatcher_connectobj(x, src, atom_getlong(argv + 1), dst, atom_getlong(argv + 3), 0,
                               color, hidden);
}

t_max_err jpatcher_fasten(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (!x)
        return -1;
    // Cleared first so that after a failed "fasten" no older cord is left for "lcolor" to act on.
    x->lastline = nullptr;
    // At most four atoms go on, because the fifth is a bend coordinate here and "connect" would
    // take it for a colour. With fewer than four, "connect" reports the error.
    t_max_err err = jpatcher_connect(x, s, argc < 4 ? argc : 4, argv);
    auto *line = reinterpret_cast<t_jpatchline *>(x->lastline);
    if (err != 0 || !line || argc <= 4)
        return err;
    // Clearing the low bit drops a coordinate without a partner: 9 atoms leave 5 after the ports,
    // of which 4 are used, giving two bend points.
    t_atom_long n = (argc - 4) & ~1;
    std::vector<atom> xy(static_cast<size_t>(n));
    for (t_atom_long i = 0; i < n; ++i)
        atom_setlong(&xy[static_cast<size_t>(i)], atom_getlong(argv + 4 + i));
    jpatchline_setmidpoints_atoms(line, n, xy.data());
    return 0;
}

// Colours the cord in lastline and does nothing without one. 1 is a fixed grey, 0 and below the
// patcher's default cord colour, and 2 and above go to the colour index unchanged.
void jpatcher_lcolor(t_jpatcher *x, t_atom_long n)
{
    auto *line = x ? reinterpret_cast<t_jpatchline *>(x->lastline) : nullptr;
    if (!line)
        return;
    t_jrgba c = jpatchline_owncolor(line);
    if (n == 1)
        c = {0.6667, 0.6667, 0.6667, 1};
    else if (n < 1)
        jpatcher_getdefaultcolor(x, TYX_SYM("default_plcolor"), &c);
    else
        set_jrgba_from_boxcolor_index(n, &c);
    jpatchline_setcolor(line, &c);
}

// Boxes must be given as objects; the counting numbers that "connect" takes are not accepted. The
// result is 0 whether or not a cord was found.
t_max_err jpatcher_disconnect(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    if (!x || argc < 4 || !argv)
        return 0;
    // A message debugger holding execution in its trace loop refuses this;
    // there is none yet.
    t_jbox *src = argv[0].a_type == A_OBJ ? jpatcher_asbox(argv[0].a_w.w_obj) : nullptr;
    t_jbox *dst = argv[2].a_type == A_OBJ ? jpatcher_asbox(argv[2].a_w.w_obj) : nullptr;
    if (!src || !dst || argv[1].a_type != A_LONG || argv[3].a_type != A_LONG)
        return 0;
    if (t_jpatchline *line =
            jpatcher_getpatchline(x, src, atom_getlong(argv + 1), dst, atom_getlong(argv + 3)))
        object_free(line);
    return 0;
}

void jpatcher_hidden(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    if (!x || argc < 1 || !argv || argv[0].a_type != A_SYM)
        return;
    // Saved and put back rather than cleared, so that a "hidden" inside another "hidden" leaves
    // the outer one in force.
    t_atom_long was = x->hidenewboxes;
    x->hidenewboxes = 1;
    object_method_typed(x, atom_getsym(argv), argc - 1, argv + 1, nullptr);
    x->hidenewboxes = was;
}

// All four values must match exactly, so a cord pending at either end is not found for two real
// boxes.
t_jpatchline *jpatcher_getpatchline(t_jpatcher *x, t_jbox *src, t_atom_long outletnum, t_jbox *dst,
                                    t_atom_long inletnum)
{
    if (!x || !x->lines)
        return nullptr;
    for (t_atom_long i = 0, n = linklist_getsize(x->lines); i < n; ++i) {
        auto *l = static_cast<t_jpatchline *>(linklist_getindex(x->lines, i));
        if (l && l->box1 == src && l->box2 == dst && l->outletnum == outletnum &&
            l->inletnum == inletnum)
            return l;
    }
    return nullptr;
}

// Compares the objects inside the boxes, not the boxes. The inlet number is ignored: of several
// cords from one outlet to the same object, the one nearest the list's head is returned.
t_jpatchline *jpatcher_linefromobjects(t_jpatcher *x, void *srcobj, void *dstobj,
                                       t_atom_long outletnum, t_atom_long)
{
    for (t_jpatchline *l : lines_of(x))
        if (l->box1 && l->box2 && l->box1->b_object == srcobj && l->box2->b_object == dstobj &&
            l->outletnum == outletnum)
            return l;
    return nullptr;
}

void jpatcher_offsetlines(t_jpatchline *line, t_jpatcher_offsetdata *data)
{
    // Only the source box's call may shift the bend points. When both boxes move, each may be
    // asked about the cord, and this test keeps the points from moving twice.
    if (!line || !data || line->midpoints.count < 1 || line->box1 != data->box)
        return;
    for (t_atom_long i = 0; i < data->count && data->boxes; ++i)
        if (atom_getobj(data->boxes + i) == line->box2) {
            jpatchline_offsetmidpoints(line, data->dx, data->dy);
            return;
        }
}

void jpatcher_updateline(t_jpatchline *l, t_atom_long resort)
{
    if (!l)
        return;
    // Notification is off (0) for both numbers, since the single announcement at the end covers
    // every change made here.
    jpatchline_updateinletnum(l, 0);
    jpatchline_updateoutletnum(l, 0);
    // A cord pending at its destination also has outlet_ set, so both boxes are tested before its
    // outlet is sorted.
    if (resort && l->outlet_ && l->box1 && l->box2) {
        jbox_sort_outlet(l->box1, l->outlet_);
        jpatchline_patchlineupdate(l, 2);
    }
    jpatchline_straighten(l, TYX_SYM("straighten"), 0, nullptr, nullptr);
    jpatchline_notifychanged(l);
}

void jpatcher_updateconnectedlines(t_jpatcher *x, t_jbox *b)
{
    if (!x || !b)
        return;
    // Resorting is asked for only when b is the destination. A cord from a box to itself is
    // updated once, with resorting.
    for (t_jpatchline *l : lines_of(x))
        if (touches(l, b))
            jpatcher_updateline(l, l->box2 == b);
}

void jpatcher_updatelines(t_jpatcher *x)
{
    for (t_jpatchline *l : lines_of(x))
        jpatchline_notifychanged(l);
}

void jpatcher_freeportlines(t_jpatcher *x, t_jbox *b, void *port)
{
    if (!x || !b || !port || x->freeing)
        return;
    // Cords are matched by port pointer, not by number, so port numbers that are out of date do
    // not matter.
    for (t_jpatchline *l : lines_of(x))
        if ((l->box2 == b && l->inlet_ == port) || (l->box1 == b && l->outlet_ == port))
            if (x->lines && linklist_objptr2index(x->lines, l) >= 0)
                object_free(l);
}

void jpatcher_renumberconnectedlines(t_jpatcher *x, t_jbox *b)
{
    if (!x || !b)
        return;
    for (t_jpatchline *l : lines_of(x)) {
        // Two separate tests, because a cord from a box to itself needs both numbers. Notification
        // is on (1), as no closing announcement follows.
        if (l->box2 == b)
            jpatchline_updateinletnum(l, 1);
        if (l->box1 == b)
            jpatchline_updateoutletnum(l, 1);
    }
}

void jpatcher_freeconnectedlines(t_jpatcher *x, t_jbox *b)
{
    if (!x || !b)
        return;
    for (t_jpatchline *l : lines_of(x))
        if (touches(l, b) && x->lines && linklist_objptr2index(x->lines, l) >= 0)
            object_free(l);
}

void jpatcher_boxnotify_lines(t_jpatcher *x, t_jbox *b, symbol *name)
{
    // Symbols are interned, so looking them up once allows the pointer comparisons below.
    static symbol *const s_free = sym("free");
    static symbol *const s_rect = sym("patching_rect");
    static symbol *const s_ports = sym("inletoutlet");
    if (!x || !b || !x->lines || x->freeing)
        return;
    if (name == s_free) {
        jpatcher_freeconnectedlines(x, b);
    } else if (name == s_rect) {
        // During a bulk update the box is only marked and its cords are left as they are, which
        // avoids updating a cord for each move.
        if (x->bulkupdate)
            jpatcher_box_settemp(x, b, 1);
        else
            jpatcher_updateconnectedlines(x, b);
    } else if (name == s_ports) {
        jpatcher_renumberconnectedlines(x, b);
    }
}
