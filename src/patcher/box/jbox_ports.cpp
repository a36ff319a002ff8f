// A box's ports: the held object's inlets and outlets taken over by the box
// and placed, the ports of a box that holds a subpatcher ordered by the port
// boxes inside it, the order in which an outlet calls its connections, and
// whether an outlet may be connected to an inlet.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "kernel/symbols/symbols_internal.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/messages/outlet_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/obex_internal.h"
#include "patcher/box/jbox_attrs.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

inlet *first_inlet(object *o)
{
    inlet *in = o ? o->o_inlet : nullptr;
    // An object without extra inlets may keep its extension in a placeholder
    // of the inlet's shape: that is no port.
    return tyx::inout::is_inlet(in) ? in : nullptr;
}

int16_t position(double x)
{
    double t = std::trunc(x);
    return static_cast<int16_t>(
        std::clamp(t, static_cast<double>(INT16_MIN), static_cast<double>(INT16_MAX)));
}

bool has_leftmost_inlet(object *o)
{
    mclass *c = o ? object_class(o) : nullptr;
    return c && !c->c_tiny && !c->c_noinlet;
}

// The box of a destination (an inlet record, an outlet or an object) and the
// position of the inlet it enters.
t_jbox *destination_box(void *receiver, double *inletpos)
{
    *inletpos = 0;
    object *owner = nullptr;
    if (tyx::inout::is_inlet(receiver)) {
        auto *in = static_cast<inlet *>(receiver);
        *inletpos = in->i_position;
        owner = in->i_owner;
    } else if (!tyx::inout::is_outlet(receiver)) {
        owner = static_cast<object *>(receiver);
    }
    if (!owner)
        return nullptr;
    void *b = nullptr;
    object_obex_lookup(owner, TYX_SYM("#B"), &b);
    if (!b && class_is_ui(object_class(owner)))
        b = owner; // a box that holds itself
    return static_cast<t_jbox *>(b);
}

// The box that made a subpatcher's inlet (the inlet passes to that box's
// outlet), or of an outlet (the inlet of that box is chained to it).
t_jbox *port_box(void *port, bool isinlet)
{
    if (isinlet) {
        auto *in = static_cast<inlet *>(port);
        if (!tyx::inout::is_outlet(in->i_receiver))
            return nullptr;
        return reinterpret_cast<t_jbox *>(static_cast<outlet *>(in->i_receiver)->o_owner);
    }
    auto *out = static_cast<outlet *>(port);
    inlet *chained = outlet_chained(out);
    return chained ? reinterpret_cast<t_jbox *>(chained->i_owner) : nullptr;
}

double port_box_x(void *port, bool isinlet)
{
    t_jbox *b = port_box(port, isinlet);
    return b ? b->b_patching_rect.x : 0;
}

} // namespace

void jbox_io(t_jbox *b)
{
    if (!b)
        return;
    object *held = b->b_object;
    if (held && held != &b->b_ob) {
        b->b_ob.o_inlet = first_inlet(held);
        b->b_ob.o_outlet = held->o_outlet;
    } else if (!held) {
        b->b_ob.o_inlet = nullptr;
        b->b_ob.o_outlet = nullptr;
    }
    t_rect r;
    t_atom_long n = b->b_drawfirstin ? 1 : 0;
    for (inlet *in = first_inlet(&b->b_ob); in; in = in->i_next, ++n)
        if (jbox_ioplacement(b, nullptr, n, &r, nullptr, 0) == 0)
            in->i_position = position(r.x);
    n = 0;
    for (outlet *out = b->b_ob.o_outlet; out; out = out->o_next, ++n)
        if (jbox_ioplacement(b, nullptr, n, &r, nullptr, 1) == 0)
            out->o_position = position(r.x);
}

t_atom_long jbox_numinlets(t_jbox *b)
{
    if (!b)
        return 0;
    t_atom_long n = b->b_drawfirstin ? 1 : 0;
    for (inlet *in = first_inlet(&b->b_ob); in; in = in->i_next)
        ++n;
    return n;
}

t_atom_long jbox_numoutlets(t_jbox *b)
{
    if (!b)
        return 0;
    t_atom_long n = 0;
    for (outlet *out = b->b_ob.o_outlet; out; out = out->o_next)
        ++n;
    return n;
}

void *jbox_getinlet(t_jbox *b, t_atom_long n)
{
    if (!b || n < 0)
        return nullptr;
    if (b->b_drawfirstin) {
        if (n == 0)
            return b->b_object;
        --n;
    }
    inlet *in = first_inlet(&b->b_ob);
    for (; in && n > 0; --n)
        in = in->i_next;
    return in;
}

void *jbox_getoutlet(t_jbox *b, t_atom_long n)
{
    if (!b || n < 0)
        return nullptr;
    outlet *out = b->b_ob.o_outlet;
    for (; out && n > 0; --n)
        out = out->o_next;
    return out;
}

t_atom_long jbox_getinletindex(t_jbox *b, void *port)
{
    if (!b || !b->b_object)
        return 0;
    t_atom_long i = 1;
    for (inlet *in = first_inlet(&b->b_ob); in; in = in->i_next, ++i)
        if (in == port)
            return i;
    return 0;
}

t_atom_long jbox_getoutletindex(t_jbox *b, void *port)
{
    if (!b || !b->b_object)
        return 0;
    t_atom_long i = 1;
    for (outlet *out = b->b_ob.o_outlet; out; out = out->o_next, ++i)
        if (out == port)
            return i;
    return 0;
}

namespace {

// Moves a port of the held object to its place in the chain: before the first
// port whose port box lies at the same or a greater x. When the object keeps
// its extension in the first inlet, the new first inlet takes it over.
void move_inlet(object *held, inlet *port)
{
    inlet *oldhead = first_inlet(held);
    if (!oldhead)
        return;
    inlet **at = &held->o_inlet;
    while (*at && *at != port)
        at = &(*at)->i_next;
    if (!*at)
        return;
    *at = port->i_next;
    double x = port_box_x(port, true);
    at = &held->o_inlet;
    while (*at && port_box_x(*at, true) < x)
        at = &(*at)->i_next;
    port->i_next = *at;
    *at = port;
    inlet *newhead = held->o_inlet;
    if (newhead != oldhead) {
        newhead->i_obex = oldhead->i_obex;
        oldhead->i_obex = nullptr;
    }
}

void move_outlet(object *held, outlet *port)
{
    outlet **at = &held->o_outlet;
    while (*at && *at != port)
        at = &(*at)->o_next;
    if (!*at)
        return;
    *at = port->o_next;
    double x = port_box_x(port, false);
    at = &held->o_outlet;
    while (*at && port_box_x(*at, false) < x)
        at = &(*at)->o_next;
    port->o_next = *at;
    *at = port;
}

void after_port_move(t_jbox *b)
{
    jbox_io(b);
    // The cords of the parent patcher that end at the box are re-numbered
    // with the patch cord.
    jpatcher_boxnotify(jbox_patcher(b), b, TYX_SYM("inletoutlet"));
    jbox_redraw(b);
}

} // namespace

void jbox_inlet(t_jbox *b, void *port)
{
    if (!b || !b->b_object || !tyx::inout::is_inlet(port))
        return;
    jbox_io(b);
    critical_enter(nullptr);
    move_inlet(b->b_object, static_cast<inlet *>(port));
    critical_exit(nullptr);
    after_port_move(b);
}

void jbox_outlet(t_jbox *b, void *port)
{
    if (!b || !b->b_object || !tyx::inout::is_outlet(port))
        return;
    jbox_io(b);
    critical_enter(nullptr);
    move_outlet(b->b_object, static_cast<outlet *>(port));
    critical_exit(nullptr);
    after_port_move(b);
}

void jbox_sort_outlet(t_jbox *b, void *port)
{
    if (!b || !tyx::inout::is_outlet(port))
        return;
    auto *out = static_cast<outlet *>(port);
    t_jpatcher *p = jbox_patcher(b);
    struct place {
        dll *node;
        double x, y;
    };
    critical_enter(nullptr);
    std::vector<place> places;
    for (dll *n = out->o_connections; n; n = n->d_next) {
        double inletpos = 0;
        t_jbox *dest = destination_box(n->d_receiver, &inletpos);
        if (dest && p && jbox_patcher(dest) == p)
            places.push_back({n, dest->b_patching_rect.x + inletpos, dest->b_patching_rect.y});
        else
            places.push_back({n, inletpos, 0});
    }
    // The rightmost destination first, the lower first at the same x.
    std::stable_sort(places.begin(), places.end(), [](const place &a, const place &c) {
        return a.x != c.x ? a.x > c.x : a.y > c.y;
    });
    dll *prev = nullptr;
    for (place &pl : places) {
        pl.node->d_prev = prev;
        if (prev)
            prev->d_next = pl.node;
        else
            out->o_connections = pl.node;
        prev = pl.node;
    }
    if (prev)
        prev->d_next = nullptr;
    out->o_cache[0] = out->o_cache[1] = nullptr;
    // Sends walk the route made from the list, not the list: without it
    // made again the new order would not be the order of calling.
    tyx::outlets::route_refresh(out);
    critical_exit(nullptr);
}

t_atom_long jbox_outletcanconnecttoinlet(t_jbox *inbox, t_jbox *outbox, t_atom_long outletnum,
                                         t_atom_long inletnum)
{
    if (!inbox || !outbox || inbox == outbox)
        return 0;
    t_atom_long nin = jbox_numinlets(inbox), nout = jbox_numoutlets(outbox);
    if (nin == 0 || nout == 0 || outletnum >= nout || inletnum >= nin)
        return 0;
    if (outletnum < 0 && inletnum < 0)
        return 0;
    auto allowed = [&](t_atom_long o, t_atom_long i) {
        auto *out = static_cast<outlet *>(jbox_getoutlet(outbox, o));
        void *in = jbox_getinlet(inbox, i);
        return out && in && outlet_canadd(out, in) != 0;
    };
    if (outletnum >= 0 && inletnum >= 0) {
        static symbol *const s_accept = sym("connectionaccept");
        if (outbox->b_object && inbox->b_object) {
            if (method m = zgetfn(outbox->b_object, s_accept)) {
                auto answer = reinterpret_cast<intptr_t>(
                    m(outbox->b_object, inbox->b_object,
                      reinterpret_cast<void *>(static_cast<intptr_t>(outletnum)),
                      reinterpret_cast<void *>(static_cast<intptr_t>(inletnum)),
                      jbox_getoutlet(outbox, outletnum), jbox_getinlet(inbox, inletnum)));
                auto opinion = static_cast<t_atom_long>(answer);
                if (opinion == 0)
                    return 0;
                if (opinion != -1)
                    return -1;
            }
        }
        return allowed(outletnum, inletnum) ? -1 : 0;
    }
    if (outletnum >= 0) {
        for (t_atom_long i = 0; i < nin; ++i)
            if (allowed(outletnum, i))
                return -1;
        return 0;
    }
    for (t_atom_long o = 0; o < nout; ++o)
        if (allowed(o, inletnum))
            return -1;
    return 0;
}

t_atom_long jbox_outletcanconnect(t_jbox *inbox, t_jbox *outbox, t_atom_long outletnum)
{
    return jbox_outletcanconnecttoinlet(inbox, outbox, outletnum, -1);
}

t_atom_long jbox_inletcanconnect(t_jbox *outbox, t_jbox *inbox, t_atom_long inletnum)
{
    return jbox_outletcanconnecttoinlet(inbox, outbox, -1, inletnum);
}

symbol *jbox_outlettype(t_jbox *b, t_atom_long n)
{
    auto *out = static_cast<outlet *>(jbox_getoutlet(b, n));
    // An outlet of a subpatcher's box is chained to the inlet of an outlet
    // box inside; what feeds that inlet is the outlet that really sends.
    for (int guard = 0; out && guard < 64; ++guard) {
        if (out->o_type)
            return out->o_type;
        inlet *chained = outlet_chained(out);
        if (!chained)
            break;
        // The chained inlet's feeders are the outlets inside that send here.
        dll *f = chained->i_feeding;
        if (!f || !tyx::inout::is_outlet(reinterpret_cast<void *>(f->d_method)))
            break;
        out = reinterpret_cast<outlet *>(f->d_method);
    }
    return TYX_SYM("");
}

void jbox_iosetup(t_jbox *b, object *obj)
{
    if (!b)
        return;
    if (has_leftmost_inlet(obj ? obj : b->b_object))
        b->b_drawfirstin = 1;
    jbox_io(b);
}
