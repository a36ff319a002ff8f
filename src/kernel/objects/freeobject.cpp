// Destroying an object. The scheduler must not fire a clock of an object that
// is being destroyed, so unregistering it, running its free function and the
// hooks of the layers above (the scheduler's removes its clocks) happen with
// the lockout flag raised and inside the timer critical region; its inlets and
// outlets go after the region is left. Callers still inside one of its methods
// learn of it through their watches.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "kernel/messages/callthunks.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/console/console_internal.h"
#include "kernel/objects/hooks.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "kernel/objects/freewatch.h"
#include "tyx/critical.h"
#include "tyx/lockout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/post.h"
#include "kernel/objects/obex_internal.h"

namespace {

std::atomic<t_atom_long> g_freeing{0};

// This thread's watches, newest first.
thread_local tyx::inout::Watch *t_watches = nullptr;

constexpr int kMaxHooks = 8;
// The hooks of the layers above, added at their start-up steps: a slot is
// written before the count that publishes it. The kernel's shut-down puts
// them back.
struct free_hooks {
    std::atomic<freeobject_hook> hooks[kMaxHooks];
    std::atomic<int> count{0};
};
free_hooks s_freehooks;
std::mutex s_hooklock; // orders the adders

void run_hooks(object *x)
{
    int n = s_freehooks.count.load(std::memory_order_acquire);
    for (int i = 0; i < n; i++)
        s_freehooks.hooks[i].load(std::memory_order_relaxed)(x);
}

} // namespace

t_max_err freeobject_addhook(freeobject_hook hook)
{
    if (!hook)
        return TYX_ERR_GENERIC;
    std::lock_guard<std::mutex> lock(s_hooklock);
    int n = s_freehooks.count.load(std::memory_order_relaxed);
    for (int i = 0; i < n; i++)
        if (s_freehooks.hooks[i].load(std::memory_order_relaxed) == hook)
            return TYX_ERR_NONE;
    if (n == kMaxHooks)
        return TYX_ERR_GENERIC;
    s_freehooks.hooks[n].store(hook, std::memory_order_relaxed);
    s_freehooks.count.store(n + 1, std::memory_order_release);
    return TYX_ERR_NONE;
}

tyx::inout::Watch::Watch(const void *x) : x_(x), next_(t_watches) { t_watches = this; }

tyx::inout::Watch::~Watch()
{
    // Watches end in the reverse order of their start, also through an
    // unwind; the walk only guards against a stray order.
    Watch **at = &t_watches;
    while (*at && *at != this)
        at = &(*at)->next_;
    if (*at)
        *at = next_;
}

void tyx::inout::Watch::mark_gone(const void *x)
{
    for (Watch *w = t_watches; w; w = w->next_)
        if (w->x_ == x)
            w->gone_ = true;
}

t_atom_long within_freeobject(void) { return g_freeing.load(std::memory_order_relaxed); }

void freeobject(void *xv)
{
    auto *x = static_cast<object *>(xv);
    if (!tyx::classes::is_valid(x)) {
        post("freeobject: %lx: bad object",
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(x)));
        return;
    }
    mclass *c = object_class(x);
    bool tiny = c && c->c_tiny;

    int16_t oldlock = lockout_set(1);
    critical_enter(nullptr);
    g_freeing.fetch_add(1, std::memory_order_relaxed);

    // Drop one extension reference and one registration; when references
    // remain, undo the level count, leave the region, restore the lockout flag
    // and return: the object stays. An object without an extension (most
    // small ones) holds no references: that is asked once, not by each step.
    const bool counted = object_obex_data_made(x) != nullptr;
    if (counted)
        object_obex_refdrop(x);
    if (object_unregister(x) != 0 || (counted && object_obex_refcount(x) > 0)) {
        g_freeing.fetch_sub(1, std::memory_order_relaxed);
        critical_exit(nullptr);
        lockout_set(oldlock);
        return;
    }

    // Whoever called into the object and is still waiting for that call to
    // return must not touch it any more.
    tyx::inout::Watch::mark_gone(x);

    if (c && c->c_freefun)
        tyx::thunks::fn_cast<void (*)(object *)>(c->c_freefun)(x);

    // Free the extension (nothing for objects without one; a short-header
    // class with an extension offset has one too, and it must not leak).
    object_obex_free(x);

    // The layers above let go of the object: the scheduler removes the
    // clocks and queue elements it owns.
    run_hooks(x);
    // Console rows still waiting for the drain forget it.
    console_forgetobject(x);

    g_freeing.fetch_sub(1, std::memory_order_relaxed);
    critical_exit(nullptr);
    lockout_set(oldlock);

    // Unless the class has the short header, destroy the outlets, each time the
    // first one, then the inlets the same way.
    if (!tiny)
        tyx::inout::destroy_all(x);

    x->o_magic = 0;
    // An outlet freed from inside its own send keeps its record until that
    // send ends, a proxy freed by its owner in answer to a message that came
    // through it until that message has left it.
    if (tiny ? tyx::inout::release_later(x) : tyx::inout::proxy_release_later(x))
        return;
    sysmem_freeptr(x);
}

void freeobject_putback(void)
{
    std::lock_guard<std::mutex> lock(s_hooklock);
    tyx::putback(s_freehooks);
}
