// Scheduled calls, repeaters and scheduler objects.
#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "sched/sched_internal.h"
#include "sched/schedule_internal.h"
#include "sched/systimer_internal.h"
#include "sched_support.h"
#include "tyx/atoms.h"
#include "tyx/symbols.h"

using namespace schedtest;

namespace {

struct Calls {
    std::vector<std::string> sels;
    std::vector<double> times;
    std::vector<t_atom_long> args;
    std::vector<bool> onmain;
};
Calls *g_calls = nullptr;

void record_call(void *, symbol *sel, int16_t argc, atom *argv)
{
    g_calls->sels.push_back(sel ? sel->s_name : "");
    g_calls->times.push_back(clock_getlogicaltime());
    for (int i = 0; i < argc; i++) {
        g_calls->args.push_back(argv[i].a_w.w_long);
    }
    g_calls->onmain.push_back(systhread_ismainthread() != 0);
}

method rec() { return reinterpret_cast<method>(record_call); }

class Schedule : public Sched {
protected:
    Calls calls;
    void SetUp() override
    {
        Sched::SetUp();
        g_calls = &calls;
    }
    void TearDown() override
    {
        Sched::TearDown();
        g_calls = nullptr;
    }
};

TEST_F(Schedule, VariantsFireAfterTheirDelay)
{
    systimer_settime(100);
    sched_settime();
    schedule(nullptr, rec(), 50, gensym("past"), 0, nullptr); // in the past: delay 0
    schedule_delay(nullptr, rec(), -5, gensym("neg"), 0, nullptr);
    schedule(nullptr, rec(), 130, gensym("abs"), 0, nullptr);
    schedulef(nullptr, rec(), 140.5, gensym("absf"), 0, nullptr);
    schedule_delay(nullptr, rec(), 50, gensym("delay"), 0, nullptr);
    schedule_fdelay(nullptr, rec(), 60.25, gensym("fdelay"), 0, nullptr);
    struct Step {
        double pollat;
        std::vector<std::string> total;
    } steps[] = {
        {100, {"past", "neg"}},
        {129.9, {"past", "neg"}},
        {130, {"past", "neg", "abs"}},
        {140.4, {"past", "neg", "abs"}},
        {150, {"past", "neg", "abs", "absf", "delay"}},
        {160.2, {"past", "neg", "abs", "absf", "delay"}},
        {160.25, {"past", "neg", "abs", "absf", "delay", "fdelay"}},
    };
    for (const Step &st : steps) {
        poll_at(st.pollat);
        EXPECT_EQ(calls.sels, st.total) << "at " << st.pollat;
    }
    // Each ran at the logical time it was due (none later than the slop).
    EXPECT_EQ(calls.times, (std::vector<double>{100, 100, 130, 140.5, 150, 160.25}));
}

TEST_F(Schedule, ArgumentsAreCopied)
{
    atom av[3];
    atom_setlong(av, 1);
    atom_setlong(av + 1, 2);
    atom_setlong(av + 2, 3);
    schedule_delay(nullptr, rec(), 1, gensym("args"), 3, av);
    atom_setlong(av, 100);
    poll_at(1);
    EXPECT_EQ(calls.args, (std::vector<t_atom_long>{1, 2, 3}));
}

TEST_F(Schedule, FreedReceiverDropsItsPendingCalls)
{
    object *r = new_owner();
    object *kept = new_owner();
    schedule_delay(r, rec(), 5, gensym("gone"), 0, nullptr);
    schedule_delay(r, rec(), 6, gensym("gone2"), 0, nullptr);
    schedule_delay(kept, rec(), 7, gensym("kept"), 0, nullptr);
    EXPECT_EQ(sched_purge_get(r), 1);
    freeobject(r); // the records and their clocks are freed; leak detection checks it
    poll_at(10);
    EXPECT_EQ(calls.sels, std::vector<std::string>{"kept"});
    freeobject(kept);
}

TEST_F(Schedule, DeferringVariantMovesTheCallToTheMainThreadAtTimerLevel)
{
    schedule_defer(nullptr, rec(), 5, gensym("deferred"), 0, nullptr);
    schedule_fdefer(nullptr, rec(), 5.5, gensym("fdeferred"), 0, nullptr);
    on_thread([] {
        int prev = isr_set(1);
        systimer_settime(10);
        sched_poll();
        isr_set(prev);
    });
    EXPECT_TRUE(calls.sels.empty());
    sched_dequeue();
    // Both went to the head of the queue: the later one runs first.
    EXPECT_EQ(calls.sels, (std::vector<std::string>{"fdeferred", "deferred"}));
    EXPECT_TRUE(calls.onmain[0] && calls.onmain[1]);
    // Without timer level the deferred call runs where the poll runs.
    schedule_defer(nullptr, rec(), 1, gensym("direct"), 0, nullptr);
    poll_at(20);
    EXPECT_EQ(calls.sels.back(), "direct");
}

struct Rep {
    int runs = 0;
    t_atom_long result = 0;
    int stop_after = 1000000;
    int freed = 0;
    void *freed_record = nullptr;
    symbol *freed_sel = nullptr;
    int16_t freed_argc = -1;
    t_atom_long freed_arg = -1;
};

// Repeaters with a receiver that is not an object end at once, so the tests'
// repeaters have no receiver and find their state here.
Rep *g_rep = nullptr;

t_atom_long rep_fn(void *, symbol *, int16_t, atom *)
{
    Rep *r = g_rep;
    r->runs++;
    return r->runs >= r->stop_after ? -1 : r->result;
}

void rep_free(void *record, symbol *sel, int16_t argc, atom *argv)
{
    Rep *r = g_rep;
    r->freed++;
    r->freed_record = record;
    r->freed_sel = sel;
    r->freed_argc = argc;
    r->freed_arg = argc ? argv[0].a_w.w_long : -1;
}

TEST_F(Schedule, RepeaterReturningZeroRunsOncePerTick)
{
    Rep r;
    g_rep = &r;
    r.result = 0;
    t_spawn *s = spawn_new(nullptr, reinterpret_cast<method>(rep_fn),
                           reinterpret_cast<method>(rep_free), gensym("rep"), 0, nullptr, 0);
    ASSERT_NE(s, nullptr);
    sched_dequeue();
    EXPECT_EQ(r.runs, 1);
    sched_dequeue();
    EXPECT_EQ(r.runs, 2);
    spawn_kill(s);
    sched_dequeue();
    EXPECT_EQ(r.freed, 1);
    EXPECT_EQ(r.runs, 2);
}

struct Other {
    std::vector<int> *log;
};

TEST_F(Schedule, FrontRepeaterRunsAgainAheadOfWaitingElements)
{
    // Two queued elements wait behind the repeater: without the front flag the
    // repeater goes behind them, with it the repeater runs again first.
    for (int16_t front : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(front);
        std::vector<int> log;
        Rep r;
        g_rep = &r;
        r.result = 0;
        t_spawn *s = spawn_new(
            nullptr,
            reinterpret_cast<method>(+[](void *, symbol *, int16_t, atom *) -> t_atom_long {
                g_rep->runs++;
                return 0;
            }),
            nullptr, gensym("rep"), 0, nullptr, 0);
        s->s_front = front;
        Other o{&log};
        qelem *a = qelem_new(&o, reinterpret_cast<method>(+[](Other *x) { x->log->push_back(1); }));
        qelem *b = qelem_new(&o, reinterpret_cast<method>(+[](Other *x) { x->log->push_back(2); }));
        qelem_set(a);
        qelem_set(b);
        sched_dequeue(); // the count is fixed at 3 when the run begins
        EXPECT_EQ(r.runs, front ? 3 : 1);
        EXPECT_EQ(log.size(), front ? 0u : 2u);
        spawn_kill(s);
        drain_queue();
        qelem_free(a);
        qelem_free(b);
    }
}

TEST_F(Schedule, RepeaterWithADelayWaitsForItsClock)
{
    Rep r;
    g_rep = &r;
    r.result = 100;
    atom av[1];
    atom_setlong(av, 9);
    t_spawn *s = spawn_new(nullptr, reinterpret_cast<method>(rep_fn),
                           reinterpret_cast<method>(rep_free), gensym("slow"), 1, av, 0);
    sched_dequeue();
    EXPECT_EQ(r.runs, 1);
    EXPECT_EQ(s->s_last, 100);
    poll_at(50);
    sched_dequeue();
    EXPECT_EQ(r.runs, 1);
    poll_at(100); // the clock queues the element
    sched_dequeue();
    EXPECT_EQ(r.runs, 2);
    // Killed while it waits for its clock: it ends when the clock fires.
    spawn_kill(s);
    EXPECT_EQ(r.freed, 0);
    poll_at(200);
    sched_dequeue();
    EXPECT_EQ(r.runs, 2);
    EXPECT_EQ(r.freed, 1);
    EXPECT_EQ(r.freed_record, s);
    EXPECT_EQ(r.freed_sel, gensym("slow"));
    EXPECT_EQ(r.freed_argc, 1);
    EXPECT_EQ(r.freed_arg, 9);
}

TEST_F(Schedule, RepeaterEndsOnANegativeResultOrAFreedReceiver)
{
    Rep r;
    g_rep = &r;
    r.result = 0;
    r.stop_after = 2;
    spawn_new(nullptr, reinterpret_cast<method>(rep_fn), reinterpret_cast<method>(rep_free),
              gensym("r"), 0, nullptr, 0);
    sched_dequeue();
    sched_dequeue();
    EXPECT_EQ(r.runs, 2);
    EXPECT_EQ(r.freed, 1);
    sched_dequeue();
    EXPECT_EQ(r.runs, 2);

    struct Counter {
        int runs = 0;
    } cnt;
    object *receiver = new_owner();
    static Counter *g_cnt;
    g_cnt = &cnt;
    spawn_new(receiver,
              reinterpret_cast<method>(+[](object *, symbol *, int16_t, atom *) -> t_atom_long {
                  g_cnt->runs++;
                  return 0;
              }),
              nullptr, gensym("obj"), 0, nullptr, 0);
    sched_dequeue();
    EXPECT_EQ(cnt.runs, 1);
    freeobject(receiver);
    sched_dequeue(); // the receiver is gone: the repeater ends
    sched_dequeue();
    EXPECT_EQ(cnt.runs, 1);
}

TEST_F(Schedule, SchedulerObjectsKeepTheirOwnListAndTime)
{
    systimer_settime(10);
    sched_settime();
    t_scheduler *s = scheduler_new();
    ASSERT_NE(s, nullptr);
    scheduler_settime(s, 1000);
    EXPECT_EQ(scheduler_set(s), nullptr);
    EXPECT_DOUBLE_EQ(clock_getlogicaltime(), 1000);
    int fired = 0;
    t_clock *c = clock_new(&fired, reinterpret_cast<method>(+[](int *f) { (*f)++; }));
    EXPECT_EQ(c->c_sched, s);
    clock_fdelay(c, 5); // at the scheduler's time plus the delay
    EXPECT_DOUBLE_EQ(c->c_time, 1005);
    EXPECT_EQ(s->s_head, c);
    EXPECT_EQ(scheduler_set(nullptr), s);
    poll_at(5000); // the polls never run a private list
    EXPECT_EQ(fired, 0);
    double t = 0;
    scheduler_gettime(s, &t);
    EXPECT_DOUBLE_EQ(t, 1000);
    scheduler_run(s, 2000); // recorded only
    EXPECT_EQ(fired, 0);
    // Freed while current: the global time is reported again, its clocks unset.
    scheduler_set(s);
    freeobject(s);
    EXPECT_EQ(scheduler_get(), nullptr);
    EXPECT_DOUBLE_EQ(clock_getlogicaltime(), 5000);
    EXPECT_EQ(c->c_state, CLOCK_STATE_UNSET);
    clock_free(c);
    // A null scheduler sets the global logical time.
    scheduler_settime(nullptr, 42);
    EXPECT_DOUBLE_EQ(clock_getlogicaltime(), 42);
}

TEST_F(Schedule, IgnoreCancelHoldsOffTheStopKeyUntilASecondAfterTheAlert)
{
    EXPECT_EQ(sched_ignorecancel(1), 0);
    sched_setcmdperiod(1);
    poll_at(10);
    EXPECT_FALSE(sched_isstopped());
    EXPECT_EQ(sched_ignorecancel(0), 1);
    poll_at(500); // the flag is cleared 1000 ms later
    EXPECT_FALSE(sched_isstopped());
    poll_at(1011);
    poll_at(1012);
    EXPECT_TRUE(sched_isstopped());
    sched_setcmdperiod(0);
    sched_restart();
}

} // namespace
