// Outlets: the class, making and freeing a box's outlets and finding them in
// its outlet chain. Connections are in connections.cpp, sending in
// outlet_send.cpp.
#include <atomic>
#include <mutex>

#include "kernel/messages/inout_internal.h"
#include "kernel/messages/outlet_internal.h"
#include "kernel/console/post_internal.h"
#include "kernel/containers/sidetable.h"
#include "kernel/objects/putback.h"
#include "kernel/symbols/symbols_internal.h"
#include "kernel/messages/sendscope.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::outlets;

namespace {

// The outlet class, made on first use; the kernel's shut-down puts it back.
struct outlet_classes {
    mclass *cls = nullptr;
    std::once_flag once{};
};
outlet_classes s_outlets;

// The inlets that feed outlets from outside, by outlet: few outlets have one.
struct outlet_chains {
    tyx::sidetable<inlet *> from;
};
std::mutex s_chainlock;
outlet_chains s_chains;

// The record and its block header fill 128 bytes.
static_assert(sizeof(outlet) == 112, "an outlet is fourteen words");

void make_class()
{
    std::call_once(s_outlets.once, [] {
        mclass *c = class_new("outlet", nullptr, reinterpret_cast<method>(outlet_free),
                              sizeof(outlet), nullptr, 0);
        if (!c)
            return;
        c->c_tiny = 1;
        class_addmethod(c, reinterpret_cast<method>(outlet_bang), "bang", 0);
        class_addmethod(c, reinterpret_cast<method>(outlet_int), "int", A_LONG, 0);
        class_addmethod(c, reinterpret_cast<method>(outlet_float), "float", A_FLOAT, 0);
        class_addmethod(c, reinterpret_cast<method>(outlet_list), "list", A_GIMME, 0);
        class_addmethod(c, reinterpret_cast<method>(outlet_anything), "anything", A_GIMME, 0);
        __atomic_store_n(&s_outlets.cls, c, __ATOMIC_RELEASE);
    });
}

outlet *make_outlet(object *owner, symbol *type)
{
    if (owner && tyx::inout::short_header(owner)) {
        object_error(owner, "outlet: object has no room for outlets");
        return nullptr;
    }
    make_class();
    if (!s_outlets.cls)
        return nullptr;
    auto *x = static_cast<outlet *>(object_alloc(s_outlets.cls));
    if (!x)
        return nullptr;
    x->o_connections = nullptr;
    x->o_owner = owner;
    x->o_type = type;
    x->o_ischained = 0;
    x->o_next = nullptr;
    x->o_cache[0] = x->o_cache[1] = nullptr;
    x->o_retired = nullptr;
    x->o_loan = nullptr;
    x->o_position = 0;
    route_init(x);
    return x;
}

} // namespace

inlet *outlet_chained(const outlet *x)
{
    if (!x || !x->o_ischained)
        return nullptr;
    std::lock_guard<std::mutex> g(s_chainlock);
    inlet **from = s_chains.from.find(x);
    return from ? *from : nullptr;
}

void outlet_setchained(outlet *x, inlet *from)
{
    if (!x)
        return;
    std::lock_guard<std::mutex> g(s_chainlock);
    if (!from) {
        s_chains.from.erase(x);
        x->o_ischained = 0;
    } else if (inlet **at = s_chains.from.insert(x)) {
        *at = from;
        x->o_ischained = 1;
    }
}

bool tyx::inout::is_outlet(const void *x)
{
    mclass *c = __atomic_load_n(&s_outlets.cls, __ATOMIC_ACQUIRE);
    return x && c && object_class(const_cast<void *>(x)) == c;
}

void tyx::inout::destroy_all(object *x)
{
    if (may_have_feeders(x)) {
        critical_enter(nullptr);
        leave_feeders(x);
        critical_exit(nullptr);
    }
    while (outlet *o = x->o_outlet) {
        freeobject(o);
        if (x->o_outlet == o) // not unlinked by its destructor: never loop on it
            break;
    }
    while (inlet *i = x->o_inlet) {
        freeobject(i);
        if (x->o_inlet == i)
            break;
    }
}

// A send may still read the record (the outlet was freed from inside its
// own send, say): it then waits until no send runs.
bool tyx::inout::release_later(object *xv)
{
    if (!is_outlet(xv))
        return false;
    critical_enter(nullptr);
    tyx::sending::retire_outlet(reinterpret_cast<outlet *>(xv));
    critical_exit(nullptr);
    return true;
}

extern "C" {

// ---- creation

outlet *c_outlet_new(void *ownerv, symbol *type)
{
    auto *owner = static_cast<object *>(ownerv);
    outlet *x = make_outlet(owner, type);
    if (x && owner) {
        critical_enter(nullptr);
        x->o_next = owner->o_outlet;
        owner->o_outlet = x;
        critical_exit(nullptr);
    }
    return x;
}

outlet *outlet_append(void *ownerv, symbol *, symbol *type)
{
    auto *owner = static_cast<object *>(ownerv);
    outlet *x = make_outlet(owner, type);
    if (x && owner) {
        critical_enter(nullptr);
        outlet **at = &owner->o_outlet;
        while (*at)
            at = &(*at)->o_next;
        *at = x;
        critical_exit(nullptr);
    }
    return x;
}

outlet *outlet_new(void *owner, const char *type)
{
    return c_outlet_new(owner, type ? gensym(type) : nullptr);
}

outlet *bangout(void *owner) { return c_outlet_new(owner, ps_bang); }

outlet *intout(void *owner) { return c_outlet_new(owner, ps_int); }

outlet *floatout(void *owner) { return c_outlet_new(owner, ps_float); }

outlet *listout(void *owner) { return c_outlet_new(owner, ps_list); }

void outlet_free(outlet *x)
{
    if (x->o_ischained)
        outlet_setchained(x, nullptr);
    critical_enter(nullptr);
    if (x->o_loan) // freed while it holds a substitute's connections: its own come back
        loan_return(x);
    leave_feeders(x);
    // A send through this outlet may still be running (its owner was freed by
    // a receiver): its route is released first and every connection is
    // marked dead in it as it goes, so the send delivers nothing more.
    route_drop(x);
    while (dll *n = x->o_connections) {
        disconnect(x, n->d_receiver, false);
        if (x->o_connections == n) { // cannot happen, but never spin on it
            x->o_connections = n->d_next;
            freeobject(n);
        }
    }
    if (object *owner = x->o_owner) {
        outlet **at = &owner->o_outlet;
        while (*at && *at != x)
            at = &(*at)->o_next;
        if (*at)
            *at = x->o_next;
        else
            bug("outlet: %s: didn't find it", object_classname(owner)->s_name);
        x->o_owner = nullptr;
    }
    critical_exit(nullptr);
}

// ---- enumeration

t_atom_long outlet_count(void *xv)
{
    auto *x = static_cast<object *>(xv);
    if (!x || tyx::inout::short_header(x))
        return 0;
    t_atom_long n = 0;
    for (outlet *o = x->o_outlet; o; o = o->o_next)
        ++n;
    return n;
}

outlet *outlet_nth(void *xv, t_atom_long n)
{
    auto *x = static_cast<object *>(xv);
    if (!x || tyx::inout::short_header(x) || n < 0)
        return nullptr;
    outlet *o = x->o_outlet;
    while (o && n-- > 0)
        o = o->o_next;
    return o;
}

t_atom_long outlet_ordinal(outlet *x)
{
    if (!x || !x->o_owner)
        return 0;
    t_atom_long n = 0;
    for (outlet *o = x->o_owner->o_outlet; o; o = o->o_next, ++n)
        if (o == x)
            return n;
    return 0;
}

mclass *outlet_getclass(void) { return __atomic_load_n(&s_outlets.cls, __ATOMIC_ACQUIRE); }

} // extern "C"

void outlets_putback(void)
{
    tyx::putback(s_outlets);
    std::lock_guard<std::mutex> g(s_chainlock);
    tyx::putback(s_chains);
}
