// What a send walks, made from an outlet's connection nodes whenever they
// change. For an outlet typed "bang", "int" or "float" each connection is the
// receiver with its cached method, so that a send of that number calls it
// with no lookup; a connection with a monitor, or whose method needs its
// argument converted, is the node with a function that does that work. An
// outlet with one such connection keeps it in its own record (o_solo), the
// line the send reads anyway; others have a route (struct route).
//
// Nothing a send may be reading is changed under it: a route is replaced, not
// rewritten, and kept until no send runs; the solo connection is rewritten
// only while the outlet does not use it and no other thread has a send open
// (the thread's own send has read it before it called the receiver). A removed connection is marked dead
// wherever it stands, the function first, then the receiver, so a send that
// reads the receiver and then the function never pairs a dead receiver with a
// live function.
#include <cstddef>

#include "kernel/messages/outlet_internal.h"
#include "kernel/messages/sendscope.h"
#include "kernel/symbols/symbols_internal.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using namespace tyx::outlets;

static_assert(offsetof(outlet, o_messlist) == offsetof(short_object, o_messlist) &&
                  offsetof(outlet, o_magic) == offsetof(short_object, o_magic),
              "an outlet begins with the short header");
static_assert(offsetof(outlet, o_solo) % 16 == 0, "the solo connection lies in one 16-byte slot");
static_assert((route_lent | route_solo | route_float) <= INT8_MAX, "a kind fits the outlet's byte");

namespace {

// The routes of outlets without connections: never freed.
route s_empty_none = {0, route_none, s_empty_none.r_e};
route s_empty_bang = {0, route_bang, s_empty_bang.r_e};
route s_empty_int = {0, route_int, s_empty_int.r_e};
route s_empty_float = {0, route_float, s_empty_float.r_e};

bool is_static(const route *r)
{
    return r == &s_empty_none || r == &s_empty_bang || r == &s_empty_int || r == &s_empty_float;
}

route *empty_route(int32_t kind)
{
    switch (kind) {
    case route_bang:
        return &s_empty_bang;
    case route_int:
        return &s_empty_int;
    case route_float:
        return &s_empty_float;
    default:
        return &s_empty_none;
    }
}

route_entry entry_for(int32_t kind, dll *n)
{
    if (kind == route_none)
        return {n->d_receiver,
                reinterpret_cast<method>((n->d_flags & 1) ? uintptr_t(route_plain_monitored)
                                                          : uintptr_t(0))};
    if (!(n->d_flags & 1) && !n->d_entry) {
        if (!n->d_method || n->d_method == k_nullfn)
            return {n->d_receiver, noop_for(kind)};
        return {n->d_receiver, n->d_method};
    }
    return {n, shim_for(kind)};
}

// The outlet whose connections this one holds now (itself unless it is
// lending a substitute's during a substitution).
outlet *holder(outlet *x)
{
    while (x->o_loan)
        x = x->o_loan->l_lender;
    return x;
}

void kill_entry(route_entry &e, int32_t kind)
{
    __atomic_store_n(&e.r_fn, noop_for(kind), __ATOMIC_RELEASE);
    __atomic_store_n(&e.r_receiver, nullptr, __ATOMIC_RELEASE);
}

void kill_in(route *r, dll *n)
{
    dll **nodes = route_nodes(r);
    for (int32_t i = 0; i < r->r_count; ++i)
        if (nodes[i] == n)
            kill_entry(r->r_e[i], r->r_kind);
}

// Releases a route the outlet no longer walks.
void release(outlet *x, route *r)
{
    if (r && !is_static(r) && route_coldpart(r)->r_outlet == x)
        tyx::sending::retire(r);
}

// The outlet walks the route from now on.
void use_route(outlet *x, route *r, int32_t kind)
{
    route *old = x->o_route;
    __atomic_store_n(&x->o_route, r, __ATOMIC_RELEASE);
    __atomic_store_n(&x->o_kind, static_cast<int8_t>(kind), __ATOMIC_RELEASE);
    if (old != r)
        release(x, old);
}

int32_t live_count(outlet *x, dll **last)
{
    int32_t count = 0;
    for (dll *n = x->o_connections; n; n = n->d_next)
        if (n->d_receiver) { // a node removed meanwhile that a list still names has none
            ++count;
            *last = n;
        }
    return count;
}

} // namespace

namespace tyx::outlets {

int32_t route_kind_of(symbol *type)
{
    if (type == ps_int)
        return route_int;
    if (type == ps_float)
        return route_float;
    if (type == ps_bang)
        return route_bang;
    return route_none;
}

void route_init(outlet *x)
{
    int32_t kind = route_kind_of(x->o_type);
    x->o_kind = static_cast<int8_t>(kind);
    x->o_solo = route_entry{nullptr, noop_for(kind)};
    x->o_solo_node = nullptr;
    x->o_route = empty_route(kind);
}

bool route_refresh(outlet *x)
{
    outlet *h = holder(x);
    int32_t kind = route_kind_of(h->o_type);
    dll *one = nullptr;
    int32_t count = live_count(h, &one);
    if (count == 0) {
        use_route(h, empty_route(kind), kind);
        return true;
    }
    if (count == 1) {
        route_entry e = entry_for(kind, one);
        if (h->o_kind == (kind | route_solo) && h->o_solo_node == one &&
            h->o_solo.r_receiver == e.r_receiver && h->o_solo.r_fn == e.r_fn)
            return true;
        // The slot is rewritten only while sends do not read it: it is not in
        // use now (so a send that starts from here on does not read it) and
        // no other thread is inside a send (so none read it from before).
        // Otherwise a route: a later change brings it back to the slot.
        if (!(h->o_kind & route_solo) && !tyx::sending::others_active()) {
            h->o_solo_node = one;
            h->o_solo = e;
            use_route(h, empty_route(kind), kind | route_solo);
            return true;
        }
    }
    size_t bytes =
        sizeof(route) + size_t(count) * (sizeof(route_entry) + sizeof(dll *)) + sizeof(route_cold);
    auto *r = static_cast<route *>(sysmem_newptr(t_atom_long(bytes)));
    if (!r)
        return false;
    r->r_count = count;
    r->r_kind = kind;
    r->r_end = r->r_e + count;
    *route_coldpart(r) = route_cold{h, nullptr, nullptr};
    dll **nodes = route_nodes(r);
    int32_t i = 0;
    for (dll *n = h->o_connections; n; n = n->d_next) {
        if (!n->d_receiver)
            continue;
        r->r_e[i] = entry_for(kind, n);
        nodes[i++] = n;
    }
    use_route(h, r, kind);
    return true;
}

void route_kill(outlet *x, dll *n, bool own)
{
    outlet *h = own ? x : holder(x);
    if (h->o_solo_node == n)
        kill_entry(h->o_solo, route_kind_of(h->o_type));
    kill_in(h->o_route, n);
    for (route *r = h->o_retired; r; r = route_coldpart(r)->r_older)
        kill_in(r, n);
}

void route_drop(outlet *x)
{
    int32_t kind = route_kind_of(x->o_type);
    use_route(x, empty_route(kind), kind);
}

} // namespace tyx::outlets
