// Deferral: where each variant runs the call, the owner rules, copied
// arguments, freed receivers and null functions.
#include <atomic>

#include "sched/clocks_internal.h"
#include "sched/defer_internal.h"
#include "sched/qelem_internal.h"
#include "sched/sched_internal.h"
#include "sched/systimer_internal.h"
#include "sched_support.h"
#include "tyx/atoms.h"
#include "tyx/symbols.h"

using namespace schedtest;

namespace {

using Defer = Sched;

// The three vectors run in parallel: one call adds one entry to each, so index 0 in all of them
// describes the first call. They have no lock, so a test reads them after the calling thread has
// finished.
struct Calls {
    std::vector<std::string> order;
    std::vector<bool> onmain;
    std::vector<t_atom_long> firstarg;
};
// record_call is a plain function with no pointer to the fixture, so it finds the current test's
// records through this global.
Calls *g_calls = nullptr;

void record_call(void *receiver, symbol *sel, int16_t argc, atom *argv)
{
    // A null selector is stored as an empty name, and a call without arguments stores -1 as its
    // first argument.
    g_calls->order.push_back(sel ? sel->s_name : "");
    g_calls->onmain.push_back(systhread_ismainthread() != 0);
    g_calls->firstarg.push_back(argc > 0 ? argv[0].a_w.w_long : -1);
}

method rec() { return reinterpret_cast<method>(record_call); }

class DeferCalls : public Defer {
protected:
    Calls calls;
    void SetUp() override
    {
        Defer::SetUp();
        g_calls = &calls;
    }
    // The base class is torn down first, while g_calls is still set, so a call that runs during
    // that step still has somewhere to record.
    void TearDown() override
    {
        Defer::TearDown();
        g_calls = nullptr;
    }
};

TEST_F(DeferCalls, OnTheMainThreadDeferRunsAtOnceEvenAtTimerLevel)
{
    for (int level : {0, 1}) {
        int prev = isr_set(level);
        // A null return means the call has already run and no record was queued.
        EXPECT_EQ(defer(nullptr, rec(), gensym("now"), 0, nullptr), nullptr);
        isr_set(prev);
    }
    EXPECT_EQ(calls.order, (std::vector<std::string>{"now", "now"}));
}

TEST_F(DeferCalls, FromAnotherThreadAtTimerLevelDeferQueuesForTheMainThread)
{
    void *record = nullptr;
    // The level is raised on the main thread but must count for the other one, so the flag is
    // shared between threads.
    int prev = isr_set(1);
    on_thread([&] { record = defer(nullptr, rec(), gensym("later"), 0, nullptr); });
    isr_set(prev);
    EXPECT_NE(record, nullptr);
    EXPECT_TRUE(calls.order.empty());
    sched_dequeue();
    ASSERT_EQ(calls.order, std::vector<std::string>{"later"});
    EXPECT_TRUE(calls.onmain[0]);
}

TEST_F(DeferCalls, FromAnotherThreadWithoutTimerLevelDeferRunsThere)
{
    // The variable starts with its own address, a value that is not null, so the null check below
    // proves that defer's result was stored.
    void *record = &record;
    on_thread([&] { record = defer(nullptr, rec(), gensym("there"), 0, nullptr); });
    EXPECT_EQ(record, nullptr);
    ASSERT_EQ(calls.onmain.size(), 1u);
    EXPECT_FALSE(calls.onmain[0]);
}

TEST_F(DeferCalls, SecondTimerLevelFlagAlsoQueues)
{
    // This flag is separate from the one isr_set changes, and either is enough to make defer queue
    // from another thread.
    int prev = inisr_set(1);
    on_thread([&] { defer(nullptr, rec(), gensym("inisr"), 0, nullptr); });
    inisr_set(prev);
    EXPECT_TRUE(calls.order.empty());
    sched_dequeue();
    EXPECT_EQ(calls.order.size(), 1u);
}

TEST_F(DeferCalls, VariantsQueueAtTheHeadOrTheTail)
{
    // The queue grows as low1; front, low1; front, low1, low2; then medium joins the tail, and
    // defer from the other thread goes to the head. This gives the order checked below.
    defer_low(nullptr, rec(), gensym("low1"), 0, nullptr);
    defer_front(nullptr, rec(), gensym("front"), 0, nullptr);
    defer_low(nullptr, rec(), gensym("low2"), 0, nullptr);
    int prev = isr_set(1);
    defer_medium(nullptr, rec(), gensym("medium"), 0, nullptr); // at timer level: as defer_low
    isr_set(prev);
    on_thread([&] {
        int p = isr_set(1);
        defer(nullptr, rec(), gensym("defer"), 0, nullptr); // head
        isr_set(p);
    });
    EXPECT_TRUE(calls.order.empty());
    sched_dequeue();
    EXPECT_EQ(calls.order, (std::vector<std::string>{"defer", "front", "low1", "low2", "medium"}));
    // Outside timer level on the main thread, defer_medium runs the call at once and returns null.
    EXPECT_EQ(defer_medium(nullptr, rec(), gensym("medium-now"), 0, nullptr), nullptr);
    EXPECT_EQ(calls.order.back(), "medium-now");
}

TEST_F(DeferCalls, ArgumentsAreCopied)
{
    atom av[2];
    atom_setlong(av, 41);
    atom_setlong(av + 1, 2);
    defer_low(nullptr, rec(), gensym("args"), 2, av);
    // The caller's array changes while the call is still queued. Seeing 41 and not 99 shows that
    // the queued call has its own copy.
    atom_setlong(av, 99);
    sched_dequeue();
    ASSERT_EQ(calls.firstarg, std::vector<t_atom_long>{41});
}

TEST_F(DeferCalls, CallForAFreedReceiverIsDropped)
{
    object *r = new_owner();
    object *kept = new_owner();
    auto *d = static_cast<t_defer *>(defer_low(r, rec(), gensym("gone"), 0, nullptr));
    ASSERT_NE(d, nullptr);
    // The queue element is owned by the receiver, which ties the pending call to the receiver's
    // lifetime.
    EXPECT_EQ(static_cast<qelem *>(d->d_qelem)->q_owner, r);
    defer_low(kept, rec(), gensym("kept"), 0, nullptr);
    freeobject(r);
    sched_dequeue();
    EXPECT_EQ(calls.order, std::vector<std::string>{"kept"});
    freeobject(kept);
}

TEST_F(DeferCalls, IdlePriorityCallStaysQueuedButIsSkippedOnceItsReceiverIsFreed)
{
    object *r = new_owner();
    // With this selector defer_front marks the record idle and leaves the element without an
    // owner. Freeing the receiver therefore does not unqueue it, and the call is skipped when its
    // turn comes.
    auto *d = static_cast<t_defer *>(defer_front(r, rec(), gensym("idlepriority"), 0, nullptr));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->d_idle, 1);
    qelem *q = static_cast<qelem *>(d->d_qelem);
    EXPECT_EQ(q->q_owner, nullptr);
    freeobject(r);
    EXPECT_EQ(q->q_set, 1); // still waiting
    sched_dequeue();
    EXPECT_TRUE(calls.order.empty());
    // With a live receiver the selector is passed through unchanged.
    object *live = new_owner();
    auto *low = static_cast<t_defer *>(defer_low(live, rec(), gensym("idlepriority"), 0, nullptr));
    EXPECT_EQ(low->d_idle, 0);
    sched_dequeue();
    EXPECT_EQ(calls.order, std::vector<std::string>{"idlepriority"});
    freeobject(live);
}

TEST_F(DeferCalls, NullFunctionIsQueuedAndRunsNothing)
{
    // This is the main thread outside timer level, where a real function would run at once. A null
    // one is queued instead and a record is returned.
    void *d = defer(nullptr, nullptr, gensym("none"), 0, nullptr);
    EXPECT_NE(d, nullptr);
    sched_dequeue(); // frees the record; leak detection checks it
    EXPECT_TRUE(calls.order.empty());
}

TEST_F(DeferCalls, SysLowRunsFromTheSystemQueue)
{
    tyx::sched::sysqelem_settimes(0);
    object *r = new_owner();
    defer_sys_low(r, rec(), gensym("sys"), 0, nullptr);
    defer_sys_low(r, rec(), gensym("sys-gone"), 0, nullptr);
    // The ordinary queue is drained first to show that it does not hold these calls. They wait for
    // sysqelem_dequeue.
    sched_dequeue();
    EXPECT_TRUE(calls.order.empty());
    systimer_settime(50);
    sysqelem_dequeue();
    EXPECT_EQ(calls.order, (std::vector<std::string>{"sys", "sys-gone"}));
    // The receiver is freed while this call is pending, so the count stays at 2 after the next
    // drain.
    defer_sys_low(r, rec(), gensym("after-free"), 0, nullptr);
    freeobject(r);
    systimer_settime(100);
    sysqelem_dequeue();
    EXPECT_EQ(calls.order.size(), 2u); // the receiver is gone
}

TEST_F(DeferCalls, TimerPollHandsDeferredWorkToTheMainThread)
{
    // A clock run by a poll at timer level defers; the main thread runs it.
    t_clock *c = clock_new(nullptr, reinterpret_cast<method>(+[](void *) {
                               // The captureless lambda becomes a plain function pointer through
                               // the unary plus, which the cast to method needs.
                               defer(nullptr, rec(), gensym("from-clock"), 0, nullptr);
                           }));
    clock_fset(c, 5);
    on_thread([] {
        int prev = isr_set(1);
        // Time 10 is past the clock's 5, so the poll runs the clock on this thread. The level is
        // still raised there, so the defer inside it queues.
        systimer_settime(10);
        sched_poll();
        isr_set(prev);
    });
    EXPECT_TRUE(calls.order.empty());
    sched_dequeue();
    ASSERT_EQ(calls.order, std::vector<std::string>{"from-clock"});
    EXPECT_TRUE(calls.onmain[0]);
    clock_free(c);
}

} // namespace
