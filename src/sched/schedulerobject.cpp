// Scheduler objects: private clock lists with a time of their own. Clocks made
// while one is current join its list; clock_getlogicaltime reports its time.
// The scheduler's polls never run these lists.

#include <atomic>

#include "sched/sched_internal.h"
#include "sched/schedule_internal.h"
#include "tyx/obex.h"

using namespace tyx::sched;

namespace {

RecordClass g_scheduler_class;
std::atomic<t_scheduler *> g_current{nullptr};

// What scheduler_run recorded; nothing runs it here.
t_scheduler *g_run_sched = nullptr;
double g_run_until = 0;

} // namespace

extern "C" {

t_scheduler *scheduler_new(void)
{
    t_scheduler *x = record_new<t_scheduler>(g_scheduler_class, "scheduler",
                                             reinterpret_cast<method>(scheduler_free), true);
    if (!x) {
        return nullptr;
    }
    x->s_head = nullptr;
    x->s_time = 0;
    return x;
}

t_scheduler *scheduler_set(t_scheduler *x) { return g_current.exchange(x); }
t_scheduler *scheduler_get(void) { return g_current.load(std::memory_order_relaxed); }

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
    g_run_sched = x;
    g_run_until = until;
}

void scheduler_free(t_scheduler *x)
{
    t_scheduler *expected = x;
    g_current.compare_exchange_strong(expected, nullptr);
    if (g_run_sched == x) {
        g_run_sched = nullptr;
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
