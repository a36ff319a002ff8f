// Connection nodes: one object per connection of an outlet (and per feeding
// outlet of an inlet), doubly linked, carrying the monitors that watch it.
#include <mutex>

#include "kernel/messages/outlet_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/critical.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"

namespace {

// The node class, made on first use; the kernel's shut-down puts it back.
struct node_classes {
    mclass *cls = nullptr;
    std::once_flag once{};
};
node_classes s_nodes;

// Monitors are few per node: a small table, made on the first one.
constexpr t_atom_long kMonitorSlots = 3;

hashtab *monitors(dll *x, bool make)
{
    auto *t = static_cast<hashtab *>(x->d_obex);
    if (!t && make) {
        t = hashtab_new(kMonitorSlots);
        if (t)
            hashtab_flags(t, OBJ_FLAG_REF); // monitors belong to whoever attached them
        x->d_obex = t;
    }
    return t;
}

void *dll_construct(dll *next) { return dll_new(next); }

} // namespace

extern "C" {

void dll_initclass(void)
{
    std::call_once(s_nodes.once, [] {
        s_nodes.cls = class_new("dll", reinterpret_cast<method>(dll_construct),
                                reinterpret_cast<method>(dll_free), sizeof(dll), nullptr, 0);
        // A node is one per connection: the short header, without the inlet
        // and outlet words it never has.
        if (s_nodes.cls)
            s_nodes.cls->c_tiny = 1;
    });
}

dll *dll_new(dll *next)
{
    dll_initclass();
    auto *x = static_cast<dll *>(object_alloc(s_nodes.cls));
    if (!x)
        return nullptr;
    x->d_next = next;
    x->d_prev = nullptr;
    x->d_receiver = nullptr;
    x->d_method = nullptr;
    x->d_flags = 0;
    x->d_obex = nullptr;
    x->d_entry = nullptr;
    x->d_outlet = nullptr;
    if (next)
        next->d_prev = x;
    return x;
}

void dll_free(dll *x)
{
    if (x->d_next)
        x->d_next->d_prev = x->d_prev;
    if (x->d_prev)
        x->d_prev->d_next = x->d_next;
    x->d_next = x->d_prev = nullptr;
    if (auto *t = monitors(x, false)) {
        hashtab_chuck(t);
        x->d_obex = nullptr;
    }
}

// The monitor bits decide how the outlet's route calls the connection: the
// outlet whose connection the node is makes its route again.
static void refresh_route(dll *x)
{
    if (!x->d_outlet)
        return;
    critical_enter(nullptr);
    tyx::outlets::route_refresh(x->d_outlet);
    critical_exit(nullptr);
}

void dll_addentry(dll *x, t_atom_long bits, symbol *name, void *monitor)
{
    if (!x)
        return;
    x->d_flags = int32_t(bits);
    hashtab *t = monitors(x, true);
    if (t) {
        hashtab_chuckkey(t, name);
        hashtab_storeflags(t, name, monitor, OBJ_FLAG_REF);
    }
    refresh_route(x);
}

void dll_removeentry(dll *x, t_atom_long bits, symbol *name)
{
    if (!x)
        return;
    x->d_flags &= ~int32_t(bits);
    if (hashtab *t = monitors(x, false))
        hashtab_chuckkey(t, name);
    refresh_route(x);
}

void dll_notify(dll *x, symbol *name, void *a, void *b, void *c)
{
    hashtab *t = x ? monitors(x, false) : nullptr;
    void *monitor = nullptr;
    if (!t || hashtab_lookup(t, name, &monitor) != 0 || !monitor)
        return;
    object_method(monitor, name, a, b, c);
}

} // extern "C"

void connectionnodes_putback(void) { tyx::putback(s_nodes); }
