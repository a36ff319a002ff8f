// The patch cord: making one from its dictionary or its four ends, plugging
// it in and out of the kernel connection, completing a pending cord,
// re-numbering its ports after a box changed them, its attributes and
// writing its entry of the patcher dictionary.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "kernel/symbols/symbols_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/messages/inout_internal.h"
#include "patcher/accessors_internal.h"
#include "patcher/values/attrvalues.h"
#include "patcher/cords/display_internal.h"
#include "patcher/cords/geometry_internal.h"
#include "patcher/cords/route_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/modelboxes/placeholder_internal.h"
#include "patcher/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::patcher;

namespace {

// The class, made at start-up; the patcher model's shut-down puts it back.
struct patchcord_class {
    // Null until jpatchline_initclass has registered the class. While it is null, jpatchline_new
    // makes no cord and jpatchline_is_patchline answers 0 for whatever it is given.
    mclass *cls = nullptr;
};
patchcord_class s_cordclass;

// The most values "midpoints" holds.
constexpr t_atom_long kMaxMidpointValues = 1024;
// Capacities count points, not doubles: a block holds two doubles for each point of capacity. From
// 10 the steps are 30, 50, 70 and so on.
constexpr int32_t kFirstCapacity = 10;
constexpr int32_t kGrowth = 20;

symbol *sym(const char *s) { return gensym(s); }

t_jpatchline *L(void *x) { return static_cast<t_jpatchline *>(x); }

// Widens a number to pointer size, so that it can stand among the pointer arguments of an untyped
// method call such as the one in jpatchline_patchlineupdate.
void *intptr(t_atom_long v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }

// A port number as the user counts them, from 1; wide enough for the last.
long long ordinal(int32_t index) { return static_cast<long long>(index) + 1; }

// A box atom: a box of this patcher, or a symbol taken through the paste's
// name changes to a box id, else to a scripting name.
t_jbox *resolve_box(t_jpatcher *p, const atom &a)
{
    // The id is tried before the scripting name, so when one box has the text as its id and
    // another has it as its name, the id wins.
    if (a.a_type == A_SYM && a.a_w.w_sym) {
        symbol *name = jpatcher_getnamechange(p, a.a_w.w_sym);
        if (t_jbox *b = jpatcher_getboxfromid(p, name))
            return b;
        return jpatcher_getnamedbox(p, name);
    }
    if (a.a_type == A_OBJ) {
        // Dictionaries and arrays read from a file are objects too: only a
        // box of this patcher serves.
        t_jbox *b = jpatcher_asbox(a.a_w.w_obj);
        return b && jbox_patcher(b) == p ? b : nullptr;
    }
    return nullptr;
}

// A port index: a number, or -1 when none is given.
int32_t resolve_index(const atom &a)
{
    if (a.a_type != A_LONG && a.a_type != A_FLOAT)
        return -1;
    // A number too large for the 32-bit field stops at the limit instead of wrapping: 4294967296
    // cut to 32 bits would become port 0, a valid one, while the limit value stays recognisably
    // out of range.
    t_atom_long n = atom_getlong(&a);
    return n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// One end from the atoms: a box and its index, taken only as a pair.
void resolve_end(t_jpatcher *p, t_atom_long argc, const atom *argv, t_jbox **box, int32_t *index)
{
    *box = nullptr;
    *index = -1;
    // Both results are set before this test, so a caller reads a null box and -1 when the pair is
    // short or missing. jpatchline_new relies on that for a cord given only one end.
    if (argc < 2 || !argv)
        return;
    *box = resolve_box(p, argv[0]);
    *index = resolve_index(argv[1]);
}

void resolve_end_of(t_jpatcher *p, dictionary *d, symbol *key, t_jbox **box, int32_t *index)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    *box = nullptr;
    *index = -1;
    // A missing or unreadable entry leaves the null box and -1 set above, the same answer as a
    // pair that is too short.
    if (dictionary_hasentry(d, key) && dictionary_getatoms(d, key, &n, &av) == 0)
        resolve_end(p, n, av, box, index);
}

// Reports go through the patcher, with the cord named as the sender; a cord without a patcher
// reports nothing.
void notify(t_jpatchline *x, symbol *what)
{
    if (x->patcher)
        jpatcher_linenotify(x->patcher, &x->ob, what);
}

// True when the port is still one of the box's: a box that changed its
// object without unplugging its cords leaves them holding ports that are
// gone, which must not be handed to the kernel.
bool box_has_outlet(t_jbox *b, void *port)
{
    // The port is looked for by its address, not by the cord's stored number, because the number
    // may now belong to a different port of the same box.
    for (t_atom_long i = 0, n = jbox_numoutlets(b); i < n; ++i)
        if (jbox_getoutlet(b, i) == port)
            return true;
    return false;
}

bool box_has_inlet(t_jbox *b, void *port)
{
    for (t_atom_long i = 0, n = jbox_numinlets(b); i < n; ++i)
        if (jbox_getinlet(b, i) == port)
            return true;
    return false;
}

// A cord's block is made at its first point: most cords have none.
bool grow_midpoints(t_jpatchline_midpoints &m, int32_t want)
{
    // Capacity alone does not prove that there is a block: jpatchline_new sets it to 10 with xy
    // still null. Asking for 0 points therefore succeeds without a block, while asking for 5 goes
    // on to make one.
    if (want <= m.capacity && (m.xy || want <= 0))
        return true;
    int32_t capacity = std::max(m.capacity, kFirstCapacity);
    // For want = 35 and a capacity of 10 the loop gives 30, then 50, so the new block holds 100
    // doubles.
    while (capacity < want)
        capacity += kGrowth;
    auto *xy = static_cast<double *>(
        sysmem_newptrclear(static_cast<t_ptr_size>(capacity) * 2 * sizeof(double)));
    // The old block is untouched up to here, so running out of memory leaves the cord with its
    // former points and capacity.
    if (!xy)
        return false;
    // Only the points in use are carried over; the remainder of the new block stays zero. The
    // count is left to the caller, which sets it once the new points are written.
    if (m.xy && m.count > 0)
        std::memcpy(xy, m.xy, static_cast<size_t>(m.count) * 2 * sizeof(double));
    if (m.xy)
        sysmem_freeptr(m.xy);
    m.xy = xy;
    m.capacity = capacity;
    return true;
}

// The object that messages and errors about a box are meant for: the one the box holds, or the box
// itself when it holds none.
object *object_of(t_jbox *b) { return b->b_object ? b->b_object : &b->b_ob; }

// ---- attributes

t_max_err get_midpoints(void *x, void *, t_atom_long *count, atom **atoms)
{
    t_jpatchline_midpoints &m = L(x)->midpoints;
    int n = static_cast<int>(m.count) * 2;
    // A cord without points may have no block at all, so it is answered here as a success with no
    // values, before m.xy is used.
    if (n == 0) {
        *count = 0;
        return 0;
    }
    return answer_doubles(count, atoms, m.xy, n);
}

t_max_err set_midpoints(void *x, void *, t_atom_long argc, atom *argv)
{
    return jpatchline_setmidpoints_atoms(L(x), argc, argv);
}

// Setting where a cord starts moves its first bend point, the start of a
// cord without a source box; a cord with one starts at its outlet, which
// only the box moves. Likewise the end.
t_max_err set_point(t_jpatchline *l, bool start, t_atom_long argc, atom *argv)
{
    double v[2];
    if (!read_numbers(argc, argv, 2, v))
        return -1;
    // Refuses an end that a box holds, and a cord with no bend point to move. Setting the start of
    // a cord with a source box would otherwise shift its first bend while the cord still left from
    // the outlet.
    if ((start ? l->box1 : l->box2) || l->midpoints.count <= 0)
        return -1;
    // The start is point 0 and the end the last point, so with 4 points the end is index 3. With a
    // single point both are index 0 and move the same point. Snapping and the report come from
    // jpatchline_setmidpoint.
    return jpatchline_setmidpoint(l, start ? 0 : l->midpoints.count - 1, single(v[0]),
                                  single(v[1]));
}

t_max_err set_startpoint(void *x, void *, t_atom_long argc, atom *argv)
{
    return set_point(L(x), true, argc, argv);
}

t_max_err set_endpoint(void *x, void *, t_atom_long argc, atom *argv)
{
    return set_point(L(x), false, argc, argv);
}

t_max_err get_nummidpoints(void *x, void *, t_atom_long *count, atom **atoms)
{
    return answer_long(count, atoms, L(x)->midpoints.count);
}

t_max_err get_pending(void *x, void *, t_atom_long *count, atom **atoms)
{
    // Judged by the destination alone: a cord that has its destination but still lacks a source
    // answers 0.
    return answer_long(count, atoms, L(x)->box2 ? 0 : 1);
}

t_max_err get_nextline(void *x, void *, t_atom_long *count, atom **atoms)
{
    t_jpatchline *c = L(x);
    void *next = nullptr;
    if (c->patcher && c->patcher->lines) {
        t_atom_long i = linklist_objptr2index(c->patcher->lines, c);
        // The test matters because a cord that is not in the list has a negative index: -1 + 1
        // would pick the first cord of the patcher as the next one.
        if (i >= 0)
            next = linklist_getindex(c->patcher->lines, i + 1);
    }
    return answer_obj(count, atoms, next);
}

t_max_err set_hidden(void *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    // Goes through jpatchline_sethidden rather than storing the value, so that the field holds 0
    // or 1 and the patcher is told.
    jpatchline_sethidden(L(x), atom_getlong(argv));
    return 0;
}

// Red, green and blue at least, read in single precision; alpha 1 unless
// given.
t_max_err set_color(void *x, void *, t_atom_long argc, atom *argv)
{
    // Too few values leave the color as it was and still answer 0, unlike set_hidden and
    // set_point, which answer -1.
    if (argc < 3 || !argv)
        return 0;
    t_jrgba c = {single(atom_getfloat(argv)), single(atom_getfloat(argv + 1)),
                 single(atom_getfloat(argv + 2)), argc > 3 ? single(atom_getfloat(argv + 3)) : 1};
    jpatchline_setcolor(L(x), &c);
    return 0;
}

t_max_err get_color(void *x, void *, t_atom_long *count, atom **atoms)
{
    t_jrgba c;
    jpatchline_getcolor(L(x), &c);
    const double v[4] = {c.red, c.green, c.blue, c.alpha};
    return answer_doubles(count, atoms, v, 4);
}

t_max_err get_wiretap(void *x, void *, t_atom_long *count, atom **atoms)
{
    return answer_obj(count, atoms, jpatchline_wiretap(L(x)));
}

t_max_err set_defpaintmethod(void *x, void *, t_atom_long argc, atom *argv)
{
    // Setting the attribute without a value clears the name. The field is stored first because
    // jpatchline_initpaintmethod, called next, gets nothing but the cord to work from.
    L(x)->defpaintmethod = argc > 0 && argv ? atom_getsym(argv) : nullptr;
    jpatchline_initpaintmethod(L(x));
    return 0;
}

// The place of a field in the cord, for attributes that have no getter of their own and are read
// straight from the struct. Those with a getter and setter pass 0 instead.
#define FIELD(f) static_cast<t_atom_long>(offsetof(t_jpatchline, f))
// For values that follow from the connection or the patcher's list. Ports and their numbers change
// by plugging and re-numbering; written from outside, they would no longer agree with the kernel's
// connection.
constexpr t_atom_long kReadOnly = ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOSET;

void add_attributes(mclass *c)
{
    // Where the cord starts and ends, read from the ports' places; set, they
    // move the end bend point of a cord without that box.
    class_addattr(c, attr_offset_array_new("startpoint", TYX_SYM("float64"), 2, 0,
                                           TYX_METHOD(jpatchline_attr_getstartpoint),
                                           TYX_METHOD(set_startpoint), 0, 0));
    class_addattr(c, attr_offset_array_new("endpoint", TYX_SYM("float64"), 2, 0,
                                           TYX_METHOD(jpatchline_attr_getendpoint),
                                           TYX_METHOD(set_endpoint), 0, 0));
    class_addattr(c, attr_offset_new("nummidpoints", TYX_SYM("long"), kReadOnly,
                                     TYX_METHOD(get_nummidpoints), nullptr, 0));
    class_addattr(c, attr_offset_array_new("midpoints", TYX_SYM("float64"), kMaxMidpointValues, 0,
                                           TYX_METHOD(get_midpoints), TYX_METHOD(set_midpoints), 0,
                                           0));
    class_addattr(
        c, attr_offset_new("box1", TYX_SYM("object"), kReadOnly, nullptr, nullptr, FIELD(box1)));
    class_addattr(c, attr_offset_new("outletnum", TYX_SYM("long"), kReadOnly, nullptr, nullptr,
                                     FIELD(outletnum)));
    class_addattr(
        c, attr_offset_new("box2", TYX_SYM("object"), kReadOnly, nullptr, nullptr, FIELD(box2)));
    class_addattr(c, attr_offset_new("inletnum", TYX_SYM("long"), kReadOnly, nullptr, nullptr,
                                     FIELD(inletnum)));
    class_addattr(c, attr_offset_new("pending", TYX_SYM("char"), kReadOnly, TYX_METHOD(get_pending),
                                     nullptr, 0));
    // Read straight from the field but written through set_hidden, since a plain store would
    // neither reduce the value to 0 or 1 nor report "hidden".
    class_addattr(c, attr_offset_new("hidden", TYX_SYM("char"), 0, nullptr, TYX_METHOD(set_hidden),
                                     FIELD(hidden)));
    class_addattr(c, attr_offset_array_new("color", TYX_SYM("float64"), 4, 0, TYX_METHOD(get_color),
                                           TYX_METHOD(set_color), 0, 0));
    // This threshold and the two straight flags have no methods here, so setting one runs none of
    // the cord's own code: no bend point moves until the straight ends are next worked out.
    class_addattr(c, attr_offset_new("straightthresh", TYX_SYM("float64"), 0, nullptr, nullptr,
                                     FIELD(straightthresh)));
    class_addattr(c, attr_offset_new("straightstart", TYX_SYM("char"), 0, nullptr, nullptr,
                                     FIELD(straightstart)));
    class_addattr(c, attr_offset_new("straightend", TYX_SYM("char"), 0, nullptr, nullptr,
                                     FIELD(straightend)));
    class_addattr(c, attr_offset_new("nextline", TYX_SYM("object"), kReadOnly,
                                     TYX_METHOD(get_nextline), nullptr, 0));
    class_addattr(c, attr_offset_new("wiretap", TYX_SYM("object"), kReadOnly,
                                     TYX_METHOD(get_wiretap), nullptr, 0));
    class_addattr(
        c, attr_offset_new("inlet", TYX_SYM("object"), kReadOnly, nullptr, nullptr, FIELD(inlet_)));
    class_addattr(c, attr_offset_new("outlet", TYX_SYM("object"), kReadOnly, nullptr, nullptr,
                                     FIELD(outlet_)));
    class_addattr(c, attr_offset_new("defpaintmethod", TYX_SYM("symbol"), 0, nullptr,
                                     TYX_METHOD(set_defpaintmethod), FIELD(defpaintmethod)));
}

// ---- messages

t_max_err line_completeconnection(t_jpatchline *x, t_jbox *box, t_atom_long index)
{
    return jpatchline_completeconnection(x, box, index);
}

void line_offsetmidpoints(t_jpatchline *x, double dx, double dy)
{
    jpatchline_offsetmidpoints(x, dx, dy);
}

t_max_err line_appendtodictionary(t_jpatchline *x, dictionary *d)
{
    return jpatchline_appendtodictionary(x, d);
}

// The wrappers without a result drop the error code, so a sender of the message cannot tell a
// refused change from one that was made.
void line_insertsegment(t_jpatchline *x, t_atom_long index, double px, double py)
{
    jpatchline_insertsegment(x, index, px, py);
}

void line_removesegment(t_jpatchline *x, t_atom_long index) { jpatchline_removesegment(x, index); }

void line_setmidpoint(t_jpatchline *x, t_atom_long index, double px, double py)
{
    jpatchline_setmidpoint(x, index, px, py);
}

void line_lineup(t_jpatchline *x) { jpatchline_lineup(x); }

void line_route(t_jpatchline *x) { jpatchline_route(x); }

void line_pulsate(t_jpatchline *x, t_atom_long flag) { jpatchline_pulsate(x, flag); }

void line_getbounds(t_jpatchline *x, t_rect *r) { jpatchline_getbounds(x, r); }

void line_paint(t_jpatchline *x, object *view, t_atom_long selected)
{
    jpatchline_paint(x, view, selected);
}

} // namespace

void jpatchline_initclass(void)
{
    // A second call does nothing, so the class that existing cords were made from is not replaced
    // under them.
    if (s_cordclass.cls)
        return;
    mclass *c = class_new("jpatchline", TYX_METHOD(jpatchline_new), TYX_METHOD(jpatchline_free),
                          static_cast<t_atom_long>(sizeof(t_jpatchline)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    add_attributes(c);
    class_addmethod(c, TYX_METHOD(line_insertsegment), "insertsegment", A_LONG, A_FLOAT, A_FLOAT,
                    0);
    class_addmethod(c, TYX_METHOD(line_removesegment), "removesegment", A_LONG, 0);
    // A_CANT leaves the arguments unchecked and keeps the message from being typed by a user. It
    // is used where pointers are passed, such as the box here, so callers must match the C
    // signature exactly.
    class_addmethod(c, TYX_METHOD(line_completeconnection), "completeconnection", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(line_setmidpoint), "setmidpoint", A_LONG, A_FLOAT, A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(line_offsetmidpoints), "offsetmidpoints", A_FLOAT, A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(jpatchline_movesegment), "movesegment", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(jpatchline_hittest), "hittest", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(jpatchline_straighten), "straighten", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(line_lineup), "lineup", 0);
    class_addmethod(c, TYX_METHOD(line_route), "route", 0);
    class_addmethod(c, TYX_METHOD(jpatchline_movementcost), "movementcost", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(line_appendtodictionary), "appendtodictionary", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(line_getbounds), "getbounds", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(line_paint), "paint", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatchline_startprobe), "startprobe", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatchline_getprobevalue), "getprobevalue", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatchline_endprobe), "endprobe", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatchline_addwiretap), "addwiretap", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatchline_removewiretap), "removewiretap", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatchline_disablewiretap), "disablewiretap", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(line_pulsate), "pulsate", A_LONG, 0);
    jpatchline_initpaintmethods();
    for (const char *s : {"watchpoint_id", "watchpoint_flags", "destination", "default_plcolor",
                          "default_sigplcolor", "default_matrixplcolor", "patchlineupdate"})
        gensym(s);
    // The class is published in s_cordclass only after it is registered. On failure it is freed
    // and the pointer stays null, so jpatchline_new refuses instead of allocating from a freed
    // class.
    if (class_register(TYX_SYM("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    s_cordclass.cls = c;
}

mclass *jpatchline_class(void) { return s_cordclass.cls; }

t_atom_long jpatchline_is_patchline(void *x)
{
    // The order counts: object_class may be asked only of something already known to be an object.
    // Without the test for a null class, nothing could be told apart before start-up.
    return x && s_cordclass.cls && object_isobject(x) && object_class(x) == s_cordclass.cls ? 1 : 0;
}

// The first atom is the patcher. After it comes either a dictionary or up to two pairs of box and
// port index, counted from 0. Five atoms give a full cord, three a pending one with only its
// source. Null is returned when no cord can be made.
void *jpatchline_new(symbol *, t_atom_long argc, atom *argv)
{
    if (argc <= 0 || !argv || !s_cordclass.cls)
        return nullptr;
    void *first = argv[0].a_type == A_OBJ ? argv[0].a_w.w_obj : nullptr;
    if (!jpatcher_is_patcher(first)) {
        error("jpatchline_new: missing patcher");
        return nullptr;
    }
    auto *p = static_cast<t_jpatcher *>(first);
    dictionary *d =
        argc >= 2 ? static_cast<dictionary *>(object_dictionaryarg(argc - 1, argv + 1)) : nullptr;
    t_jbox *box1 = nullptr, *box2 = nullptr;
    int32_t outletnum = -1, inletnum = -1;
    if (d)
        resolve_end_of(p, d, TYX_SYM("source"), &box1, &outletnum);
    else
        resolve_end(p, argc - 1, argv + 1, &box1, &outletnum);
    // This only reports; for a full cord, jpatchline_plugin decides whether the outlet can be had.
    // With one outlet, index 1 is reported since 1 <= 1. Placeholder boxes are left out because
    // jpatchline_plugin makes their missing ports.
    if (box1 && !box1->b_bogus && jbox_numoutlets(box1) <= outletnum)
        object_error(box1, "jpatchline_new: index out of range");
    if (d)
        resolve_end_of(p, d, TYX_SYM("destination"), &box2, &inletnum);
    else if (argc >= 3)
        resolve_end(p, argc - 3, argv + 3, &box2, &inletnum);

    // A source needs its outlet, and a destination given with it its inlet;
    // without a source only a destination with its inlet makes a cord.
    bool accepted = box1 ? outletnum >= 0 && (!box2 || inletnum >= 0) : box2 && inletnum >= 0;
    // A source with outlet 0 and no destination passes and gives a pending cord, and so does a
    // destination with inlet 0 and no source. A source and a destination with inlet -1 are
    // refused, as are two missing boxes.
    if (!accepted)
        return nullptr;

    auto *x = static_cast<t_jpatchline *>(object_alloc(s_cordclass.cls));
    if (!x)
        return nullptr;
    // Clears all fields behind the object header, which object_alloc has filled in and which must
    // survive. The later code relies on the zeros: not connected, not linked, no points, no extra
    // block.
    std::memset(reinterpret_cast<char *>(x) + sizeof(object), 0,
                sizeof(t_jpatchline) - sizeof(object));
    // The block of the first capacity is made when the first point comes.
    x->midpoints.capacity = kFirstCapacity;
    // The patcher is set before the connection is made, because jpatchline_plugin reports through
    // it.
    x->patcher = p;
    x->box1 = box1;
    x->outletnum = outletnum;
    x->box2 = box2;
    x->inletnum = inletnum;
    // A pending cord needs its port already, since jpatchline_updateoutletnum finds the new number
    // by comparing this pointer. For a full cord jpatchline_plugin looks both ports up again.
    if (box1)
        x->outlet_ = static_cast<outlet *>(jbox_getoutlet(box1, outletnum));
    if (box2)
        x->inlet_ = jbox_getinlet(box2, inletnum);
    // Set before the connection is completed, since jpatchline_plugin settles the straight ends.
    x->straightthresh = 6.0;

    // Both ends are already stored, so no box is passed and the index is not used. On failure the
    // cord is freed while neither connected nor linked, so jpatchline_free skips the unplugging
    // and the "free" report.
    if (box1 && box2 && jpatchline_completeconnection(x, nullptr, 0) != 0) {
        object_free(x);
        return nullptr;
    }
    if (d) {
        t_atom_long n = 0;
        atom *av = nullptr;
        if (dictionary_hasentry(d, TYX_SYM("hidden")) &&
            dictionary_getatoms(d, TYX_SYM("hidden"), &n, &av) == 0 && n > 0)
            jpatchline_sethidden(x, atom_getlong(av));
        double v[4];
        // All four values are needed here: an entry with three is passed over, although the
        // "color" attribute accepts three and takes alpha as 1.
        if (dictionary_hasentry(d, TYX_SYM("color")) &&
            dictionary_getatoms(d, TYX_SYM("color"), &n, &av) == 0 && read_numbers(n, av, 4, v)) {
            t_jrgba c = {single(v[0]), single(v[1]), single(v[2]), single(v[3])};
            jpatchline_setcolor(x, &c);
        }
        // The attribute's setter adds the paste offset.
        if (dictionary_hasentry(d, TYX_SYM("midpoints")) &&
            dictionary_getatoms(d, TYX_SYM("midpoints"), &n, &av) == 0)
            jpatchline_setmidpoints_atoms(x, n, av);
    }
    jpatchline_initpaintmethod(x);
    // The cord joins the patcher only once its ends, color and points are in place, and
    // "newobject" follows, so a listener meets a finished cord.
    jpatcher_linkline(p, x);
    notify(x, TYX_SYM("newobject"));
    if (d) {
        t_atom_long id = 0, flags = 0;
        // Both entries must be there; an id without its flags makes no wiretap. This comes after
        // linking and the "newobject" report.
        if (dictionary_getlong(d, TYX_SYM("watchpoint_id"), &id) == 0 &&
            dictionary_getlong(d, TYX_SYM("watchpoint_flags"), &flags) == 0)
            jpatchline_addwiretap(x, id, flags);
    }
    return x;
}

void jpatchline_free(t_jpatchline *x)
{
    // The probe is ended and the ports unplugged first, while the boxes, the patcher and the extra
    // block are all still in place.
    if (x->connected && x->box1 && x->box2) {
        jpatchline_endprobe(x);
        jpatchline_unplug(x);
    }
    // Sent before the cord is unlinked, so that listeners hear of it while it still stands in the
    // patcher's list.
    if (x->linked)
        notify(x, TYX_SYM("free"));
    if (x->patcher)
        jpatcher_unlinkline(x->patcher, x);
    if (x->midpoints.xy)
        sysmem_freeptr(x->midpoints.xy);
    x->midpoints.xy = nullptr;
    jpatchline_droppath(x);
    if (t_jpatchline_extra *e = x->extra) {
        if (object *w = e->wiretap) {
            // The pointer is cleared before the wiretap is stopped and freed, so code that runs
            // meanwhile and asks the cord for its wiretap does not get one that is going away.
            e->wiretap = nullptr;
            tyx::patcher::wiretap_stop(w);
            object_free(w);
        }
        // The routing state is undone while x->extra still points to the block; only then is the
        // pointer cleared and the block freed.
        jpatchline_route_uninit(x);
        x->extra = nullptr;
        sysmem_freeptr(e);
    }
}

t_jpatchline_extra *jpatchline_makeextra(t_jpatchline *x)
{
    // The block is made at first need and shared by later calls. It starts zeroed, and the result
    // is null when memory runs out, so callers must test it.
    if (!x->extra) {
        x->extra =
            static_cast<t_jpatchline_extra *>(sysmem_newptrclear(sizeof(t_jpatchline_extra)));
        if (!x->extra)
            error("jpatchline: out of memory");
    }
    return x->extra;
}

t_max_err jpatchline_plugin(t_jpatchline *x)
{
    if (!x || !x->box1 || !x->box2)
        return -1;
    // Cleared first, so a failure further down leaves both ports null and a later
    // jpatchline_unplug does nothing.
    x->outlet_ = nullptr;
    x->inlet_ = nullptr;
    auto *out = static_cast<outlet *>(jbox_getoutlet(x->box1, x->outletnum));
    // A placeholder box grows the missing port on demand, so a cord to it can still be plugged in.
    // An ordinary box without the port makes the call fail.
    if (!out && x->box1->b_bogus)
        out = static_cast<outlet *>(jbogus_makeoutlet(x->box1, x->outletnum));
    if (!out) {
        error("jpatchline_plugin: box missing outlet number %lld", ordinal(x->outletnum));
        return -1;
    }
    void *in = jbox_getinlet(x->box2, x->inletnum);
    if (!in && x->box2->b_bogus)
        in = jbogus_makeinlet(x->box2, x->inletnum);
    if (!in) {
        error("jpatchline_plugin: box missing inlet number %lld", ordinal(x->inletnum));
        return -1;
    }
    if (outlet_add(out, in) != 0) {
        object_error(object_of(x->box1), "error connecting outlet %lld to %s inlet %lld",
                     ordinal(x->outletnum), object_classname(object_of(x->box2))->s_name,
                     ordinal(x->inletnum));
        return -1;
    }
    // The state is recorded only after the kernel has accepted the connection. The steps after it
    // use these fields, and the two ends are told last, when the cord is complete.
    x->connected = 1;
    x->outlet_ = out;
    x->inlet_ = in;
    jpatchline_initpaintmethod(x);
    jbox_sort_outlet(x->box1, out);
    jpatchline_straightenends(x);
    jpatchline_notifychanged(x);
    jpatchline_patchlineupdate(x, 1);
    return 0;
}

void jpatchline_unplug(t_jpatchline *x)
{
    if (!x || !x->outlet_ || !x->inlet_)
        return;
    x->connected = 0;
    // The ends are told, with kind 0, before the kernel connection is removed and while the port
    // fields are still filled; jpatchline_plugin sends kind 1 after connecting.
    jpatchline_patchlineupdate(x, 0);
    if (x->box1 && x->box2 && box_has_outlet(x->box1, x->outlet_) &&
        box_has_inlet(x->box2, x->inlet_))
        outlet_rm(x->outlet_, x->inlet_);
    // The boxes and port numbers stay, so jpatchline_plugin can connect the same cord again by
    // looking the ports up anew.
    x->outlet_ = nullptr;
    x->inlet_ = nullptr;
}

t_max_err jpatchline_completeconnection(t_jpatchline *x, t_jbox *box, t_atom_long index)
{
    if (!x)
        return -1;
    if (x->connected) {
        error("jpatchline_completeconnection: connection already completed.");
        return -1;
    }
    // The index is held to 32 bits by its limits rather than cut, as in resolve_index, so a huge
    // value cannot turn into a valid port.
    auto idx = static_cast<int32_t>(std::clamp<t_atom_long>(index, INT32_MIN, INT32_MAX));
    if (box) {
        // The box fills the source when that is missing, otherwise the destination. A cord begun
        // at an inlet thus gets its outlet here. A null box leaves both ends as they are, the way
        // jpatchline_new calls it.
        if (!x->box1) {
            x->box1 = box;
            x->outletnum = idx;
        } else {
            x->box2 = box;
            x->inletnum = idx;
        }
    }
    if (x->box1 && x->box2) {
        // A placeholder passes without the inlet, since jpatchline_plugin makes one for it.
        if (!jbox_getinlet(x->box2, x->inletnum) && !x->box2->b_bogus) {
            error("jpatchline_completeconnection: index out of range.");
            return -1;
        }
        return jpatchline_plugin(x);
    }
    error("jpatchline_completeeconnection: not enough information.");
    return -1;
}

void jpatchline_updateinletnum(t_jpatchline *x, t_atom_long notifyflag)
{
    if (!x || !x->box2)
        return;
    // Finds the port by address and takes its present place: an inlet numbered 1 that now sits
    // third gets number 2. A cord with no port skips the loop and reports the error, so a null
    // port is never matched. Nothing is replugged.
    for (t_atom_long i = 0, n = jbox_numinlets(x->box2); x->inlet_ && i < n; ++i)
        if (jbox_getinlet(x->box2, i) == x->inlet_) {
            x->inletnum = static_cast<int32_t>(i);
            if (notifyflag)
                jpatchline_notifychanged(x);
            return;
        }
    error("jpatchline_updateinletnum: inlet not found");
}

void jpatchline_updateoutletnum(t_jpatchline *x, t_atom_long notifyflag)
{
    if (!x || !x->box1)
        return;
    for (t_atom_long i = 0, n = jbox_numoutlets(x->box1); x->outlet_ && i < n; ++i)
        if (jbox_getoutlet(x->box1, i) == x->outlet_) {
            x->outletnum = static_cast<int32_t>(i);
            if (notifyflag)
                jpatchline_notifychanged(x);
            return;
        }
    error("jpatchline_updateoutletnum: outlet not found");
}

void jpatchline_notifychanged(t_jpatchline *x)
{
    if (!x)
        return;
    // The path is rebuilt before its next use.
    jpatchline_droppath(x);
    notify(x, TYX_SYM("linechanged"));
}

t_max_err jpatchline_patchlineupdate(t_jpatchline *x, t_atom_long kind)
{
    if (!x || !x->box1 || !x->box2)
        return -1;
    static symbol *const s_update = sym("patchlineupdate");
    object *src = object_of(x->box1);
    object *dst = object_of(x->box2);
    // Objects without the method are passed over. Source and destination get the same arguments:
    // cord, kind, source, outlet index, destination, inlet index. An object connected to itself is
    // told twice.
    for (object *o : {src, dst})
        if (method m = zgetfn(o, s_update))
            m(o, x, intptr(kind), src, intptr(x->outletnum), dst, intptr(x->inletnum));
    return 0;
}

void jpatchline_sethidden(t_jpatchline *x, t_atom_long flag)
{
    if (!x)
        return;
    // Any value but 0 is stored as 1. The report is sent even when the state does not change.
    x->hidden = flag ? 1 : 0;
    notify(x, TYX_SYM("hidden"));
}

t_max_err jpatchline_appendtodictionary(t_jpatchline *x, dictionary *d)
{
    if (!x || !d)
        return 0;
    static symbol *const s_empty = sym("");
    atom end[2];
    // An end is written as the box's id and the port number, the pair that resolve_end reads back.
    // The id is a symbol, so a paste can map it to a new name.
    atom_setsym(end, x->box1 ? x->box1->b_id : s_empty);
    atom_setlong(end + 1, x->outletnum);
    dictionary_appendatoms(d, TYX_SYM("source"), 2, end);
    atom_setsym(end, x->box2 ? x->box2->b_id : s_empty);
    atom_setlong(end + 1, x->inletnum);
    dictionary_appendatoms(d, TYX_SYM("destination"), 2, end);
    dictionary_appendlong(d, TYX_SYM("hidden"), x->hidden);
    // The color is written only for a cord with one of its own or a patcher with imprint set.
    // Otherwise the entry is left out, and jpatchline_new sets no color when reading it.
    if ((x->patcher && x->patcher->imprint) || x->customcolor) {
        const t_jrgba shown = jpatchline_owncolor(x);
        atom c[4];
        atom_setfloat(c, shown.red);
        atom_setfloat(c + 1, shown.green);
        atom_setfloat(c + 2, shown.blue);
        atom_setfloat(c + 3, shown.alpha);
        dictionary_appendatoms(d, TYX_SYM("color"), 4, c);
    }
    // The points are written flat as x, y, x, y, so 3 points give 6 atoms. A cord without points
    // still writes the entry, with no values.
    std::vector<atom> mp(static_cast<size_t>(x->midpoints.count) * 2);
    for (size_t i = 0; i < mp.size(); ++i)
        atom_setfloat(&mp[i], x->midpoints.xy[i]);
    dictionary_appendatoms(d, TYX_SYM("midpoints"), static_cast<t_atom_long>(mp.size()), mp.data());
    object *tap = jpatchline_wiretap(x);
    if (tap && tyx::patcher::preference_flag(TYX_SYM("savewatchpoints"))) {
        dictionary_appendlong(d, TYX_SYM("watchpoint_id"), wiretap_get_id(tap));
        dictionary_appendlong(d, TYX_SYM("watchpoint_flags"), wiretap_get_flags(tap));
    }
    return 0;
}

void jpatchline_setmidpoints(t_jpatchline *x, t_atom_long count, const double *xy)
{
    if (!x)
        return;
    // The count is in doubles, not points: 5 values give 2 points and the last is ignored, and
    // 1024 or more give 512. A null array or a count of 0 or less removes all points.
    t_atom_long n = std::min<t_atom_long>(count > 0 && xy ? count : 0, kMaxMidpointValues) / 2;
    // Without memory the old points stay and nothing is reported. On success the values are copied
    // as they are, with none of the paste offset or snapping of jpatchline_setmidpoints_atoms.
    if (!grow_midpoints(x->midpoints, static_cast<int32_t>(n)))
        return;
    if (n > 0)
        std::memcpy(x->midpoints.xy, xy, static_cast<size_t>(n) * 2 * sizeof(double));
    // Setting no points keeps the block and its capacity, so points added later can use it again.
    x->midpoints.count = static_cast<int32_t>(n);
    jpatchline_notifychanged(x);
}

void patchcord_putback() { tyx::putback(s_cordclass); }
