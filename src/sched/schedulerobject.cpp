// Scheduler objects: private clock lists with a time of their own. Clocks made
// while one is current join its list; clock_getlogicaltime reports its time.
// The scheduler's polls never run these lists.

#include <atomic>

#include "platform/putback.h"
#include "sched/putback.h"
#include "sched/sched_internal.h"
#include "sched/schedule_internal.h"
#include "tyx/obex.h"

using namespace tyx::sched;

namespace {

// The class, the current scheduler object and what scheduler_run recorded;
// the scheduler's shut-down puts them back.
struct schedulerobject_state {
    RecordClass record_class{};
    std::atomic<t_scheduler *> current{nullptr};
    // What scheduler_run recorded; nothing runs it here.
    t_scheduler *run_sched = nullptr;
    double run_until = 0;
};
schedulerobject_state s_schedulers;

} // namespace

extern "C" {

t_scheduler *scheduler_new(void)
{
    t_scheduler *x = record_new<t_scheduler>(s_schedulers.record_class, "scheduler",
                                             reinterpret_cast<method>(scheduler_free), true);
    if (!x) {
        return nullptr;
    }
    x->s_head = nullptr;
    x->s_time = 0;
    return x;
}

t_scheduler *scheduler_set(t_scheduler *x) { return s_schedulers.current.exchange(x); }
t_scheduler *scheduler_get(void) { return s_schedulers.current.load(std::memory_order_relaxed); }

void scheduler_settime(t_scheduler *x, double time)
{
    if (x) {
        store(x->s_time, time);
    } else {
        set_logical_time(time);
    }
}

void scheduler_gettime(t_scheduler *x, double *time)
{
    if (time) {
        *time = x ? load(x->s_time) : logical_time();
    }
}

void scheduler_run(t_scheduler *x, double until)
{
    s_schedulers.run_sched = x;
    s_schedulers.run_until = until;
}

void scheduler_free(t_scheduler *x)
{
    t_scheduler *expected = x;
    s_schedulers.current.compare_exchange_strong(expected, nullptr);
    if (s_schedulers.run_sched == x) {
        s_schedulers.run_sched = nullptr;
    }
    while (x->s_head) {
        t_clock *c = x->s_head;
        clock_unset(c); // unlinks it from this list
        if (x->s_head == c) {
            x->s_head = c->c_next; // never loop on a clock that would not leave
            c->c_next = nullptr;
            c->c_state = CLOCK_STATE_UNSET;
        }
        // Setting it again later must not reach the freed list.
        c->c_sched = nullptr;
    }
}

} // extern "C"

void schedulerobject_putback() { tyx::putback(s_schedulers); }
