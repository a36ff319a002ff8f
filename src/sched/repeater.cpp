// Repeaters: a function run on the main thread again and again from the
// low-priority queue; its result is the delay to the next run (0 at once,
// negative ends it). A clock re-queues the element after a delay.

#include <atomic>
#include <mutex>

#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "sched/putback.h"
#include "sched/sched_internal.h"
#include "sched/schedule_internal.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"

using namespace tyx::sched;

namespace {

struct LiveNode {
    t_spawn *rep;
    LiveNode *next;
};

// The class and the live repeaters with their count, so that freeing a
// receiver can mark its repeaters without anyone reading the freed receiver
// afterwards; the scheduler's shut-down puts them back.
struct repeater_state {
    RecordClass spawn_class;
    LiveNode *livelist = nullptr; // guarded by g_live_mutex
    std::atomic<int> live{0};     // the list's length, read without the mutex by every free
};
repeater_state s_repeaters;
std::mutex g_live_mutex;

void live_add(t_spawn *x)
{
    LiveNode *n =
        static_cast<LiveNode *>(sysmem_newptr(static_cast<t_atom_long>(sizeof(LiveNode))));
    if (!n) {
        return;
    }
    std::lock_guard<std::mutex> g(g_live_mutex);
    n->rep = x;
    n->next = s_repeaters.livelist;
    s_repeaters.livelist = n;
    s_repeaters.live.fetch_add(1, std::memory_order_release);
}

void live_remove(t_spawn *x)
{
    LiveNode *found = nullptr;
    {
        std::lock_guard<std::mutex> g(g_live_mutex);
        for (LiveNode **p = &s_repeaters.livelist; *p; p = &(*p)->next) {
            if ((*p)->rep == x) {
                found = *p;
                *p = found->next;
                s_repeaters.live.fetch_sub(1, std::memory_order_release);
                break;
            }
        }
    }
    if (found) {
        sysmem_freeptr(found);
    }
}

void requeue(t_spawn *x)
{
    if (x->s_front) {
        qelem_front(x->s_qelem);
    } else {
        qelem_set(x->s_qelem);
    }
}

void spawn_clock(t_spawn *x) { requeue(x); }

void spawn_run(t_spawn *x)
{
    if (x->s_kill || !x->s_fn || !receiver_live(x->s_receiver)) {
        freeobject(x);
        return;
    }
    t_atom_long r = reinterpret_cast<t_atom_long (*)(void *, symbol *, int16_t, atom *)>(x->s_fn)(
        x->s_receiver, x->s_sel, x->s_argc, x->s_argv);
    if (r < 0) {
        freeobject(x);
        return;
    }
    x->s_last = r;
    if (r > 0) {
        clock_delay(x->s_clock, r);
    } else {
        requeue(x);
    }
}

} // namespace

namespace tyx::sched {

void spawn_forget_receiver(void *receiver)
{
    if (s_repeaters.live.load(std::memory_order_acquire) == 0)
        return;
    std::lock_guard<std::mutex> g(g_live_mutex);
    for (LiveNode *n = s_repeaters.livelist; n; n = n->next) {
        if (n->rep->s_receiver == receiver) {
            n->rep->s_receiver = defer_gone_receiver();
        }
    }
}

} // namespace tyx::sched

extern "C" {

t_spawn *spawn_new(void *receiver, method fn, method freefn, symbol *sel, int16_t argc, atom *argv,
                   int16_t front)
{
    t_spawn *x = record_new<t_spawn>(s_repeaters.spawn_class, "spawn",
                                     reinterpret_cast<method>(spawn_free), false);
    if (!x) {
        return nullptr;
    }
    x->s_receiver = receiver;
    x->s_sel = sel;
    x->s_fn = fn;
    x->s_freefn = freefn;
    x->s_front = front;
    x->s_kill = 0;
    x->s_last = 0;
    args_copy(argc, argv, x->s_argc, x->s_argv);
    x->s_qelem = qelem_new(x, reinterpret_cast<method>(spawn_run));
    x->s_clock = clock_new(x, reinterpret_cast<method>(spawn_clock));
    if (!x->s_qelem || !x->s_clock) {
        x->s_freefn = nullptr;
        freeobject(x);
        return nullptr;
    }
    live_add(x);
    requeue(x);
    return x;
}

void spawn_kill(t_spawn *x)
{
    if (x) {
        x->s_kill = 1;
    }
}

void spawn_free(t_spawn *x)
{
    live_remove(x);
    if (x->s_qelem) {
        qelem_free(x->s_qelem);
        x->s_qelem = nullptr;
    }
    if (x->s_clock) {
        clock_free(x->s_clock);
        x->s_clock = nullptr;
    }
    if (x->s_freefn) {
        reinterpret_cast<void (*)(void *, symbol *, int16_t, atom *)>(x->s_freefn)(
            x, x->s_sel, x->s_argc, x->s_argv);
    }
    args_free(x->s_argv);
}

} // extern "C"

// A repeater still running at shut-down ends without its free function: its
// receiver may be gone already.
void repeater_putback()
{
    for (;;) {
        t_spawn *x = nullptr;
        {
            std::lock_guard<std::mutex> g(g_live_mutex);
            if (s_repeaters.livelist)
                x = s_repeaters.livelist->rep;
        }
        if (!x)
            break;
        x->s_freefn = nullptr;
        freeobject(x); // leaves the list
    }
    tyx::putback(s_repeaters);
}
