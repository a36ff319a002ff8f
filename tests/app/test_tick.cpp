// The tick: its steps in order for each state of the debugger and overdrive,
// the re-entry guard, recovery from an unwinding step, and the serial number.
#include "app/tick_internal.h"
#include "tyx/recovery.h"
#include "tyx/tick.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Drives tick_run with a table of hooks that do no work of their own: a step appends its name to
// one shared log, and a test compares the log with the exact sequence it expects. The hooks
// capture nothing, so the state they report and the faults they raise are set through these
// globals before the run. An unwinding step goes through the tick's own recovery point, while the
// abort that may follow is only logged. The last test needs no log and judges the serial number by
// a child process's exit status.
std::vector<std::string> g_log;
bool g_held = false; // the debugger holds execution
bool g_overdrive = false;
bool g_hold_after_poll = false;
int g_unwind_in = 0;                          // 1: dequeue unwinds, 2: poll unwinds
// Read only when dequeue unwinds; poll passes nullptr whatever is set here.
sysexception_handler g_unwind_with = nullptr; // what the unwind carries
void (*g_inner)() = nullptr;

void rec(const char *s) { g_log.push_back(s); }

tick_hooks recording_hooks()
{
    tick_hooks h = {};
    // The two state queries log nothing, so the expected lists hold steps alone, however often the
    // tick asks.
    h.debugger_holds = [] { return int(g_held); };
    h.overdrive = [] { return int(g_overdrive); };
    h.settime = [] { rec("settime"); };
    h.arm = [] { rec("arm"); };
    h.dequeue = [] {
        rec("dequeue");
        // Runs while the outer tick is still inside its dequeue step, and before any unwind, which
        // would leave the hook.
        if (g_inner)
            g_inner();
        if (g_unwind_in == 1)
            sysexception_restore(g_unwind_with);
    };
    h.sysdequeue = [] { rec("sysdequeue"); };
    h.memory = [] { rec("memory"); };
    h.poll = [] {
        // Logged before the unwind, so an abandoned step still shows in the log ahead of "abort".
        rec("poll");
        // Changes the state in mid-tick: settime and dequeue have already run as not held, yet
        // autostep is expected after the poll.
        if (g_hold_after_poll)
            g_held = true;
        if (g_unwind_in == 2)
            sysexception_restore(nullptr);
    };
    h.autostep = [] { rec("autostep"); };
    h.console = [] { rec("console"); };
    h.guarded = tick_default_hooks().guarded; // the real recovery point
    h.abort = [] { rec("abort"); };
    return h;
}

struct TickTest : testing::Test {
    // The globals outlive a test; a g_inner or g_unwind_in left set would alter the ticks of the
    // next one.
    void SetUp() override
    {
        sysexception_set(1);
        g_log.clear();
        g_held = g_overdrive = g_hold_after_poll = false;
        g_unwind_in = 0;
        g_unwind_with = nullptr;
        g_inner = nullptr;
    }
};

} // namespace

TEST_F(TickTest, StepsInOrderForEachState)
{
    struct {
        const char *state;
        bool held, overdrive, hold_after_poll;
        std::vector<std::string> steps;
    } cases[] = {
        {"plain",
         false,
         false,
         false,
         {"settime", "arm", "dequeue", "sysdequeue", "memory", "poll", "console"}},
        {"overdrive: the timer thread runs clocks",
         false,
         true,
         false,
         {"settime", "arm", "dequeue", "sysdequeue", "memory", "console"}},
        {"debugger holds: no time, no queue, auto step",
         true,
         false,
         false,
         {"arm", "sysdequeue", "memory", "autostep", "console"}},
        {"debugger holds, overdrive on",
         true,
         true,
         false,
         {"arm", "sysdequeue", "memory", "autostep", "console"}},
        {"debugger starts holding in the poll",
         false,
         false,
         true,
         {"settime", "arm", "dequeue", "sysdequeue", "memory", "poll", "autostep", "console"}},
    };
    tick_hooks h = recording_hooks();
    for (const auto &c : cases) {
        g_log.clear();
        // Must be set anew for each case, since a poll with g_hold_after_poll leaves it true.
        g_held = c.held;
        g_overdrive = c.overdrive;
        g_hold_after_poll = c.hold_after_poll;
        tick_run(h);
        EXPECT_EQ(g_log, c.steps) << c.state;
    }
}

TEST_F(TickTest, ATickStartedInsideATickDoesNothing)
{
    tick_setserial(1);
    // The inner tick uses the same hooks, so without the guard its dequeue would call g_inner
    // again and recurse without end.
    g_inner = [] { tick_run(recording_hooks()); };
    tick_run(recording_hooks());
    EXPECT_EQ(g_log, (std::vector<std::string>{"settime", "arm", "dequeue", "sysdequeue", "memory",
                                               "poll", "console"}));
    // From 1, the outer tick alone counts; an inner tick that counted too would give 3.
    EXPECT_EQ(serialno(), 2);
    // The guard is down again afterwards.
    g_inner = nullptr;
    g_log.clear();
    tick_run(recording_hooks());
    EXPECT_EQ(g_log.size(), 7u);
}

TEST_F(TickTest, AnUnwindingStepIsAbandonedAndTheTickGoesOn)
{
    // g_unwind_with is still null from SetUp, so "abort" is expected in both halves of this test.
    g_unwind_in = 1;
    tick_run(recording_hooks());
    EXPECT_EQ(g_log, (std::vector<std::string>{"settime", "arm", "dequeue", "abort", "sysdequeue",
                                               "memory", "poll", "console"}));
    g_log.clear();
    g_unwind_in = 2;
    tick_run(recording_hooks());
    EXPECT_EQ(g_log, (std::vector<std::string>{"settime", "arm", "dequeue", "sysdequeue", "memory",
                                               "poll", "abort", "console"}));
}

// The stack guard unwinds with sched_abort as its handler, which runs at the
// point: the tick must not abort a second time (a second report). Without a
// handler the tick aborts itself; -1 abandons the step with no abort at all.
TEST_F(TickTest, AnUnwindAbortsTheSchedulerOnce)
{
    // Only what lies between dequeue and sysdequeue differs by case: "abort" makes 3 + 1 + 4 = 8
    // entries, while -1 leaves the 7 of a plain tick.
    const std::vector<std::string> before = {"settime", "arm", "dequeue"};
    const std::vector<std::string> after = {"sysdequeue", "memory", "poll", "console"};
    struct {
        const char *unwind;
        sysexception_handler with;
        std::vector<std::string> between;
    } cases[] = {
        {"no handler", nullptr, {"abort"}},
        {"a handler", [](sysexception *) { rec("handler"); }, {"handler"}},
        {"-1", reinterpret_cast<sysexception_handler>(intptr_t(-1)), {}},
    };
    for (const auto &c : cases) {
        g_log.clear();
        g_unwind_in = 1;
        g_unwind_with = c.with;
        tick_run(recording_hooks());
        std::vector<std::string> expected = before;
        expected.insert(expected.end(), c.between.begin(), c.between.end());
        expected.insert(expected.end(), after.begin(), after.end());
        EXPECT_EQ(g_log, expected) << c.unwind;
    }
}

TEST(Tick, SerialNumberAfterNTicksIsNPlusOne)
{
    // In a fresh process, so that no earlier tick counts.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test binary again for the child, so the count starts
    // untouched. The child's variables don't reach the parent, hence the exit status: 0 only if
    // the number is 1 at first and 26 after 25 ticks.
    EXPECT_EXIT(
        {
            tick_hooks h = {};
            h.debugger_holds = h.overdrive = [] { return 0; };
            h.settime = h.arm = h.dequeue = h.sysdequeue = h.memory = h.poll = h.autostep =
                h.console = h.abort = [] {};
            h.guarded = [](void (*step)()) -> t_ptr_size {
                // A direct call is enough here, as none of these empty steps unwinds.
                step();
                return 0;
            };
            t_atom_long first = serialno();
            for (int i = 0; i < 25; i++)
                tick_run(h);
            std::exit(first == 1 && serialno() == 26 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
