// What the scheduler registers into the kernel: the purge of a freed object's
// clocks and queue elements, the handler of the outlets' stack guard, the
// deferral of posted symbols, the low-priority deferral of the layers beside
// the scheduler, the heaps' timer-level query, the showing of alerts raised at
// timer level and the stop key's switch while a question is up. Registered at
// sched_init, and also when the first scheduler record or queue element is
// made or a thread registers for recovery, so that no clock or queue element
// can outlive its owner even where the scheduler is used before its start-up.
#include <mutex>

#include "kernel/console/alerts_internal.h"
#include "kernel/memory/memory_internal.h"
#include "kernel/objects/hooks.h"
#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "sched/deferredalert_internal.h"
#include "sched/putback.h"
#include "sched/qelem_internal.h"
#include "sched/recovery_internal.h"
#include "sched/sched_internal.h"
#include "sched/systimer_internal.h"
#include "tyx/defer.h"
#include "tyx/memory.h"
#include "tyx/qelem.h"
#include "tyx/recovery.h"
#include "tyx/systimer.h"

namespace {

// The class's purge flag is read once for the clocks and the queue.
void object_freed(object *x)
{
    bool purge = x && sched_purge_get(x);
    if (purge)
        sched_purgeclocks_owned(x);
    if (x)
        sched_purgeqelems_as(x, purge);
    stackouch_forget(x);
}

void abort_handler(sysexception *) { sched_abort(); }

// The box is recorded for the report, then the thread unwinds to its
// recovery point, where the handler stops the scheduler's work in hand.
void stack_overflow(object *owner)
{
    __atomic_store_n(&g_tyx_overflow_owner, owner, __ATOMIC_RELEASE);
    sysexception_restore(abort_handler);
    // No recovery point on this thread: nothing is delivered, nobody reports.
    stackouch_forget(owner);
}

} // namespace

namespace {
// Whether the hooks are registered; the kernel puts the hooks back at its
// shut-down, and the scheduler's shut-down puts this back.
std::once_flag s_registered;
} // namespace

void tyx::sched::register_kernel_hooks()
{
    std::call_once(s_registered, [] {
        freeobject_addhook(object_freed);
        outlet_setoverflowhandler(stack_overflow);
        post_setdeferral(defer_medium);
        kernel_setdeferlow(defer_low);
        utils_settimerlevelquery(systimer_attimerlevel);
        post_setalert(deferredalert_raise);
        alert_setignorecancel(sched_ignorecancel);
    });
}

void kernelhooks_putback() { tyx::putback(s_registered); }
