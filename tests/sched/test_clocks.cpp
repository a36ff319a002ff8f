// Clocks and the scheduler poll: order, slop, throttle, unsetting from a
// callback, owners freed, stopping and resuming, settings, published hooks
// and the MIDI packet dispatch.
#include <cstring>

#include "kernel/messages/lockout_internal.h"
#include "kernel/objects/hooks.h"
#include "sched/clocks_internal.h"
#include "sched/hooks.h"
#include "sched/recovery_internal.h"
#include "sched/sched_internal.h"
#include "sched/sysmidi.h"
#include "sched/systimer_internal.h"
#include "sched_support.h"
#include "tyx/lockout.h"
#include "tyx/recovery.h"
#include "tyx/symbols.h"

using namespace schedtest;

namespace {

using Clocks = Sched;

// The two lists grow together: entry i of each belongs to the same run.
struct Log {
    std::vector<int> order;
    std::vector<double> times;
};

// The clock keeps the address of this record as its argument, so a record must not move or die
// while its clock can still fire.
struct Tagged {
    Log *log;
    int tag;
    t_clock *clock = nullptr;
};

void log_fire(Tagged *t)
{
    t->log->order.push_back(t->tag);
    // Inside a callback this is the logical time the scheduler gave the clock, which can lie
    // before the time of the poll.
    t->log->times.push_back(clock_getlogicaltime());
}

// The clock comes back unset, and the test that asked for it has to free it.
t_clock *tagged_clock(Tagged &t)
{
    t.clock = clock_new(&t, reinterpret_cast<method>(log_fire));
    return t.clock;
}

TEST_F(Clocks, EqualTimesFireInTheOrderSet)
{
    Log log;
    std::vector<Tagged> tags;
    for (int i = 0; i < 5; i++) {
        tags.push_back({&log, i});
    }
    // The clocks are made in a second loop because push_back may move the records, which would
    // leave clocks with stale addresses.
    for (auto &t : tags) {
        tagged_clock(t);
    }
    // Set order 0..4; 1, 2 and 3 share a time.
    clock_fset(tags[1].clock, 10);
    clock_fset(tags[2].clock, 10);
    clock_fset(tags[4].clock, 15);
    // Clock 3 is set after clock 4 and still runs before it, since time decides first (10 against
    // 15) and the order of setting only breaks ties.
    clock_fset(tags[3].clock, 10);
    clock_fset(tags[0].clock, 5);
    poll_at(20);
    EXPECT_EQ(log.order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (auto &t : tags) {
        EXPECT_EQ(t.clock->c_state, CLOCK_STATE_UNSET);
        clock_free(t.clock);
    }
}

TEST_F(Clocks, LateClocksRunAtTheirOwnTimeWithinTheSlop)
{
    struct Case {
        // Lateness is pollat - (time + offset), held against the fixture's slop of 25. Below 25
        // the callback sees time without the offset, from 25 on it sees pollat. For {100, 5, 140}
        // that is 140 - 105 = 35, so 140.
        double time, offset, pollat, expect;
    } cases[] = {
        {100, 0, 100, 100}, // on time
        {100, 0, 110, 100}, // 10 ms late: its own logical time
        {100, 0, 124, 100}, // just inside the slop
        {100, 0, 125, 125}, // at the slop: the present time
        {100, 0, 130, 130}, // 30 ms late: the present time
        {100, 5, 105, 100}, // set with an offset, on time: the time it was set for
        {100, 5, 140, 140}, // 35 ms past its firing time
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "time " << c.time << " offset " << c.offset << " poll " << c.pollat);
        // Each case starts from 0 again, as the one before left the timer and the logical time at
        // its own poll time.
        systimer_settime(0);
        sched_settime();
        Log log;
        Tagged t{&log, 1};
        tagged_clock(t);
        clock_fset2(t.clock, c.time, c.offset);
        EXPECT_EQ(t.clock->c_time, c.time + c.offset);
        // One millisecond before the firing time, for example at 99 in the first case, nothing may
        // run yet.
        poll_at(c.time + c.offset - 1);
        EXPECT_TRUE(log.times.empty()); // not before its firing time
        poll_at(c.pollat);
        ASSERT_EQ(log.times.size(), 1u);
        EXPECT_DOUBLE_EQ(log.times[0], c.expect);
        EXPECT_DOUBLE_EQ(clock_getlogicaltime(), c.pollat); // the poll leaves the present time
        clock_free(t.clock);
    }
}

TEST_F(Clocks, PollThrottleLimitsClocksPerPoll)
{
    Log log;
    // The vector gets its full size at once, so the addresses handed to the clocks stay valid.
    std::vector<Tagged> tags(30, Tagged{&log, 0});
    for (int i = 0; i < 30; i++) {
        tags[i].tag = i;
        tagged_clock(tags[i]);
        clock_fset(tags[i].clock, i);
    }
    // The times 0 to 29 are all due at 100. The throttle of 20 lets the first poll run the
    // earliest 20, and the second poll at the same time runs the last 10.
    poll_at(100);
    EXPECT_EQ(log.order.size(), 20u);
    poll_at(100);
    ASSERT_EQ(log.order.size(), 30u);
    for (int i = 0; i < 30; i++) {
        EXPECT_EQ(log.order[i], i);
    }
    for (auto &t : tags) {
        clock_free(t.clock);
    }
}

struct Again {
    t_clock *clock;
    int runs = 0;
    double delay;
};

void fire_again(Again *a)
{
    a->runs++;
    // The clock is set again from within its own callback, so with delay 0 it is due at once.
    clock_fdelay(a->clock, a->delay);
}

TEST_F(Clocks, ClockSettingItselfAgain)
{
    // Delay 0 runs again in the next pass until the passes are used up; a
    // later time waits for a later poll.
    struct Case {
        double delay;
        // The fixture's throttle allows 20 passes, and delay 0 uses one run in each. Delay 50 sets
        // the clock for 1050, out of reach of the poll at 1000, so it runs once.
        int runs_first_poll;
    } cases[] = {{0, 20}, {50, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delay);
        sched_stop();
        sched_restart();
        // The clock field is filled in afterwards, because clock_new needs the address of a first.
        Again a{nullptr, 0, c.delay};
        a.clock = clock_new(&a, reinterpret_cast<method>(fire_again));
        systimer_settime(1000);
        // The delay counts from the logical time, so that has to reach 1000 along with the timer.
        sched_settime();
        clock_fdelay(a.clock, 0);
        poll_at(1000);
        EXPECT_EQ(a.runs, c.runs_first_poll);
        // The last run has set the clock again, so the free has to take it out of the schedule
        // before a goes out of scope.
        clock_free(a.clock);
    }
}

struct Unsetter {
    t_clock *other;
    bool ran = false;
};

void unset_other(Unsetter *u)
{
    u->ran = true;
    clock_unset(u->other);
}

TEST_F(Clocks, ClockUnsetFromAnotherCallbackDoesNotFire)
{
    Log log;
    Tagged victim{&log, 7};
    tagged_clock(victim);
    Unsetter u{victim.clock};
    t_clock *first = clock_new(&u, reinterpret_cast<method>(unset_other));
    clock_fset(first, 10);
    // Both clocks are due at 10 and this one is set second, so the other callback runs first and
    // unsets it while the same poll is under way.
    clock_fset(victim.clock, 10);
    poll_at(50);
    // This shows that the poll did run callbacks, without which the empty log would prove nothing.
    EXPECT_TRUE(u.ran);
    EXPECT_TRUE(log.order.empty());
    EXPECT_EQ(victim.clock->c_state, CLOCK_STATE_UNSET);
    clock_free(first);
    clock_free(victim.clock);
}

TEST_F(Clocks, ClockOfAFreedOwnerNeverFires)
{
    Log log;
    Tagged t{&log, 1}, keep{&log, 2};
    tagged_clock(t);
    tagged_clock(keep);
    object *owner = new_owner();
    object *other = new_owner();
    clock_setowner(t.clock, owner);
    clock_setowner(keep.clock, other);
    // Giving the clock an owner sets the owner's purge bit.
    EXPECT_EQ(sched_purge_get(owner), 1);
    clock_fdelay(t.clock, 5);
    clock_fdelay(keep.clock, 5);
    // Freeing the owner drops only clocks set for it: tag 1 never runs while tag 2, with another
    // owner, does. The clock itself remains and is freed by the test below.
    freeobject(owner);
    poll_at(100);
    EXPECT_EQ(log.order, std::vector<int>{2});
    freeobject(other);
    clock_free(t.clock);
    clock_free(keep.clock);
}

TEST_F(Clocks, FreeingASetClockUnsetsIt)
{
    Log log;
    Tagged a{&log, 1}, b{&log, 2};
    tagged_clock(a);
    tagged_clock(b);
    clock_fset(a.clock, 10);
    clock_fset(b.clock, 10);
    // The clock is freed while set and due together with b, so b's run shows that the rest of the
    // schedule is intact.
    clock_free(a.clock);
    poll_at(20);
    EXPECT_EQ(log.order, std::vector<int>{2});
    clock_free(b.clock);
}

TEST_F(Clocks, SettingASetClockMovesIt)
{
    Log log;
    Tagged a{&log, 1}, b{&log, 2};
    tagged_clock(a);
    tagged_clock(b);
    clock_fset(a.clock, 10);
    clock_fset(b.clock, 20);
    // The new time replaces the old one and adds no second entry. At 25 only b, due at 20, has
    // run, and a follows once at 30.
    clock_fset(a.clock, 30);
    poll_at(25);
    EXPECT_EQ(log.order, std::vector<int>{2});
    poll_at(30);
    EXPECT_EQ(log.order, (std::vector<int>{2, 1}));
    clock_free(a.clock);
    clock_free(b.clock);
}

TEST_F(Clocks, NegativeDelayCountsAsZero)
{
    Log log;
    Tagged t{&log, 1};
    tagged_clock(t);
    systimer_settime(500);
    sched_settime();
    // Without the limit the clock would be set for 460, before the present 500.
    clock_delay(t.clock, -40);
    EXPECT_EQ(t.clock->c_time, 500);
    clock_free(t.clock);
}

namespace {
// The hooks are plain function pointers without a context argument, so what they record goes into
// globals, cleared by the test that uses them.
std::vector<std::string> g_alerts;
void record_alert(const char *text) { g_alerts.push_back(text); }

std::vector<std::pair<void *, t_clock *>> g_setclock_unsets;
void record_setclock_unset(void *setclock, t_clock *c)
{
    g_setclock_unsets.push_back({setclock, c});
}
} // namespace

// With the alerts registered the stop is announced by the alert, not posted.
TEST_F(Clocks, CommandPeriodAlertGoesToTheRegisteredAlert)
{
    post_alertfun previous = post_setalert(record_alert);
    // The list is global and may hold entries from an earlier run, so it is emptied before the
    // stop.
    g_alerts.clear();
    sched_setcmdperiod(1);
    // The flag set above does nothing by itself. The poll reads it, stops the scheduler and gives
    // the alert.
    poll_at(20);
    sched_setcmdperiod(0);
    post_setalert(previous);
    EXPECT_TRUE(sched_isstopped());
    EXPECT_EQ(g_alerts, std::vector<std::string>{"Choose Resume to restart the scheduler."});
    EXPECT_TRUE(console_takerows().empty());
    sched_restart();
}

// A clock held in a setclock box's own list is dropped by the box; without
// the box registered it is left as it is.
TEST_F(Clocks, ClockOfASetclockIsUnsetByTheRegisteredBox)
{
    Log log;
    Tagged t{&log, 1};
    tagged_clock(t);
    // Only the address of this variable matters, as a value for c_state that differs from the
    // state constants.
    int setclock = 0;
    // c_state has two uses: a state constant, or the address of the setclock that holds the clock.
    t.clock->c_state = reinterpret_cast<intptr_t>(&setclock);
    clock_unset(t.clock);
    EXPECT_EQ(t.clock->c_state, reinterpret_cast<intptr_t>(&setclock));

    clock_setclockunsetfun previous = clock_setsetclockunset(record_setclock_unset);
    g_setclock_unsets.clear();
    clock_unset(t.clock);
    // The earlier function is put back before the checks so that later tests do not reach the
    // recorder.
    clock_setsetclockunset(previous);
    ASSERT_EQ(g_setclock_unsets.size(), 1u);
    EXPECT_EQ(g_setclock_unsets[0].first, &setclock);
    EXPECT_EQ(g_setclock_unsets[0].second, t.clock);
    // The recorder only notes the call and leaves c_state alone, so the state is reset by hand
    // before the clock is freed.
    t.clock->c_state = CLOCK_STATE_UNSET;
    clock_free(t.clock);
}

TEST_F(Clocks, CommandPeriodStopsUntilResume)
{
    Log log;
    Tagged before{&log, 1}, after{&log, 2};
    tagged_clock(before);
    tagged_clock(after);
    clock_fset(before.clock, 10);
    sched_setcmdperiod(1);
    // The clock due at 10 is overdue here, but the stop is acted on before any clock runs, so tag
    // 1 is missing from the log.
    poll_at(20);
    sched_setcmdperiod(0);
    EXPECT_TRUE(sched_isstopped());
    EXPECT_TRUE(posted(1, "Choose Resume to restart the scheduler."));
    poll_at(30); // stopped: nothing runs
    sched_restart();
    // Setting this clock only after the restart matters, because a stop drops the clocks that are
    // set.
    clock_fset(after.clock, 40);
    poll_at(50);
    EXPECT_EQ(log.order, std::vector<int>{2}); // the clock set before the stop stays dropped
    clock_free(before.clock);
    clock_free(after.clock);
}

TEST_F(Clocks, CommandPeriodIgnoredWhileSuspendedOrDisabled)
{
    Log log;
    Tagged t{&log, 1};
    tagged_clock(t);
    sched_setcmdperiod(1);
    sched_suspend();
    clock_fset(t.clock, 1);
    poll_at(2);
    sched_resume();
    // The stop flag is still set, so the disabling must follow the resume with no poll between
    // them, or that poll would stop the scheduler.
    sched_setdisablestop(1, nullptr);
    clock_fset(t.clock, 3);
    poll_at(4);
    sched_setdisablestop(0, nullptr);
    // The flag is cleared before any further poll, now that stopping is allowed again.
    sched_setcmdperiod(0);
    EXPECT_FALSE(sched_isstopped());
    EXPECT_EQ(log.order, (std::vector<int>{1, 1}));
    clock_free(t.clock);
}

TEST_F(Clocks, SettingsKeepOnMinusOneAndReportThePreviousValue)
{
    t_atom_long old = 0;
    // An argument of -1 only asks. The return value is the setting now in force and old receives
    // the one before the call, here both the fixture's 20.
    EXPECT_EQ(sched_setpollthrottle(-1, &old), 20);
    EXPECT_EQ(old, 20);
    EXPECT_EQ(sched_setpollthrottle(5, &old), 5);
    EXPECT_EQ(old, 20);
    EXPECT_EQ(sched_setpollthrottle(-1, nullptr), 5);
    EXPECT_EQ(sched_setqueuethrottle(3, &old), 3);
    EXPECT_EQ(old, 10);
    EXPECT_EQ(sched_setqueuethrottle(-1, &old), 3);
    EXPECT_EQ(old, 3);
    double oldslop = 0;
    EXPECT_EQ(sched_setslop(-1, &oldslop), 25);
    EXPECT_EQ(oldslop, 25);
    EXPECT_EQ(sched_setslop(7.5, &oldslop), 7.5);
    EXPECT_EQ(oldslop, 25);
    EXPECT_EQ(sched_setoverdrive(-1, &old), 0);
    EXPECT_EQ(sched_setdisablestop(1, &old), 1);
    EXPECT_EQ(old, 0);
    // The fixture does not reset this setting, so the test has to leave it at 0 for those that
    // follow. The throttles and the slop are reset before each test.
    EXPECT_EQ(sched_setdisablestop(0, &old), 0);
    EXPECT_EQ(old, 1);
}

TEST_F(Clocks, StoppedSchedulerDropsSetClocks)
{
    Log log;
    Tagged t{&log, 1};
    tagged_clock(t);
    clock_fset(t.clock, 10);
    sched_stop();
    // CLOCK_STATE_SET therefore does not prove that a clock is still scheduled.
    EXPECT_EQ(t.clock->c_state, CLOCK_STATE_SET); // dropped clocks keep their state
    sched_restart();
    poll_at(20);
    EXPECT_TRUE(log.order.empty());
    // Setting the clock has to cope with the state left over from before the stop, when it is no
    // longer in the schedule.
    clock_fset(t.clock, 30); // a dropped clock can be set again
    poll_at(30);
    EXPECT_EQ(log.order, std::vector<int>{1});
    clock_free(t.clock);
}

TEST_F(Clocks, InPollAndTimeQueriesInsideAClock)
{
    struct Seen {
        // The fields start at -1, a value that none of the expected results has, so a callback
        // that never ran is noticed.
        int inpoll = -1, isr = -1;
        t_atom_long gettime = -1;
    } seen;
    t_clock *c = clock_new(&seen, reinterpret_cast<method>(+[](Seen *s) {
        s->inpoll = sched_isinpoll();
        s->isr = isr();
        s->gettime = gettime();
    }));
    clock_fset(c, 1234.9);
    // The poll comes at the clock's exact time, so the callback sees 1234.9 and gettime cuts it to
    // 1234.
    poll_at(1234.9);
    EXPECT_EQ(seen.inpoll, 1);
    EXPECT_EQ(seen.isr, 0); // overdrive off
    EXPECT_EQ(seen.gettime, 1234);
    EXPECT_EQ(sched_isinpoll(), 0);
    clock_free(c);
}

TEST_F(Clocks, HooksArePublished)
{
    t_clock *c = clock_new(nullptr, nullptr); // the clock class publishes its hook
    // The symbol's s_thing holds the address of a record and not an object, hence the cast.
    auto *to = reinterpret_cast<t_sched_takeover *>(gensym("__takeover")->s_thing);
    ASSERT_EQ(to, sched_gettakeover());
    EXPECT_EQ(to->to_takepoll, &systimer_takeaction);
    EXPECT_EQ(to->to_settakeover, &sched_set_takeover);
    EXPECT_DOUBLE_EQ(to->to_samplesperms, 44.1);
    // The two rates are reciprocals: 44.1 samples per millisecond make about 0.0227 milliseconds
    // per sample.
    EXPECT_DOUBLE_EQ(to->to_mspersample, 1 / 44.1);
    EXPECT_DOUBLE_EQ(to->to_samplesperms2, 44.1);
    EXPECT_DOUBLE_EQ(to->to_mspersample2, 1 / 44.1);
    ASSERT_NE(to->to_spare, nullptr);
    EXPECT_EQ(*to->to_spare, 0u);
    // The flags are the live ones.
    int prev = isr_set(1);
    EXPECT_EQ(*to->to_timerlevel, 1);
    // The flag is process-wide state that this test borrows, so the earlier level goes back at
    // once.
    isr_set(prev);
    sched_setoverdrive(1, nullptr);
    EXPECT_EQ(*to->to_overdrive, 1);
    sched_setoverdrive(0, nullptr);
    // The logical time lives in the record.
    scheduler_settime(nullptr, 77.5);
    // Unlike the flags above, which are read through pointers, this value is a field of the record
    // itself.
    EXPECT_EQ(to->to_logicaltime, 77.5);
    EXPECT_EQ(reinterpret_cast<void *>(gensym("sched_start")->s_thing),
              reinterpret_cast<void *>(&systimer_start));
    // Here s_thing holds the number 1 itself and must not be followed as an address.
    EXPECT_EQ(reinterpret_cast<intptr_t>(gensym("initialenable")->s_thing), 1);
    ASSERT_NE(gensym("##suspend##")->s_thing, nullptr);
    // This symbol holds the address of a pointer. The address is there, and the pointer it leads
    // to is null.
    EXPECT_EQ(*reinterpret_cast<void **>(gensym("##suspend##")->s_thing), nullptr);
    EXPECT_EQ(reinterpret_cast<void *>(gensym("clock_setowner")->s_thing),
              reinterpret_cast<void *>(&clock_setowner));
    clock_free(c);
}

TEST_F(Clocks, PurgeBitOnNonObjects)
{
    EXPECT_EQ(sched_purge_get(nullptr), 0);
    // The record has a null first field, so the purge calls cannot take it for an object. Each
    // posts its own message, and the read gives 0.
    short_object notanobject = {nullptr, 0};
    sched_purge_set(reinterpret_cast<object *>(&notanobject));
    EXPECT_TRUE(posted(1, "trying to set purgebit on non object"));
    EXPECT_EQ(sched_purge_get(reinterpret_cast<object *>(&notanobject)), 0);
    EXPECT_TRUE(posted(1, "trying to get purgebit on non object"));
}

int g_unwinds = 0;
void count_unwind(sysexception *) { g_unwinds++; }

// Control leaves the callback here and goes to the unwind point in force, with count_unwind called
// on the way.
void unwind_now(void *) { sysexception_restore(count_unwind); }

// Two clocks due at 10: one that unwinds, then a tagged one set after it.
struct UnwindThenTagged {
    Log log;
    // It has to be declared after log, whose address it takes.
    Tagged after{&log, 2};
    t_clock *bad = nullptr;

    UnwindThenTagged()
    {
        // The counter is global and shared by the tests that use this record, so each starts it
        // from 0.
        g_unwinds = 0;
        tagged_clock(after);
        bad = clock_new(nullptr, reinterpret_cast<method>(unwind_now));
        // This clock is set first, so at the shared time 10 it unwinds before the tagged one has
        // its turn.
        clock_fset(bad, 10);
        clock_fset(after.clock, 10);
    }
    // The clocks are freed here, so they go even when a failed assertion ends a test early.
    ~UnwindThenTagged()
    {
        clock_free(bad);
        clock_free(after.clock);
    }
};

TEST_F(Clocks, UnwindOffTheMainThreadAbandonsOnlyTheClockInHand)
{
    UnwindThenTagged c;
    int16_t lockout_there = -1;
    on_thread([&] {
        sysexception_set(0);
        systimer_settime(20);
        // The poll deals with the unwind itself and returns normally, so the next line is reached.
        // Its first pass loses the unwinding clock and a later one runs tag 2.
        sched_poll();
        // The lockout is read on the polling thread as well as on the main thread below. Neither
        // may find it left on.
        lockout_there = lockout_get();
    });
    EXPECT_EQ(g_unwinds, 1);
    EXPECT_EQ(c.log.order, std::vector<int>{2}); // the poll went on with its next pass
    EXPECT_EQ(sched_isinpoll(), 0);
    EXPECT_EQ(lockout_there, 0);
    EXPECT_EQ(lockout_get(), 0);
}

TEST_F(Clocks, UnwindOnTheMainThreadLeavesThePollToTheTicksPoint)
{
    UnwindThenTagged c;
    sysexception_set(1);
    systimer_settime(20);
    // The call supplies the point that the unwind goes back to, outside sched_poll. A nonzero
    // result says that the function did not finish.
    t_ptr_size r = sysexception_call(
        0, [](void *) { sched_poll(); }, nullptr);
    EXPECT_NE(r, 0);
    EXPECT_EQ(g_unwinds, 1);
    EXPECT_TRUE(c.log.order.empty()); // the whole poll step was abandoned
    EXPECT_EQ(sched_isinpoll(), 0);   // but its state was put back
    EXPECT_EQ(lockout_get(), 0);
    // The unwinding clock ran at logical time 10, so 20 shows that the poll's own time was put
    // back.
    EXPECT_DOUBLE_EQ(clock_getlogicaltime(), 20);
    // The tagged clock is still in the schedule, so a second poll at the same time runs it.
    poll_at(20); // the next tick runs the rest
    EXPECT_EQ(c.log.order, std::vector<int>{2});
}

TEST_F(Clocks, AbortClearsLockoutAndStopsTheScheduler)
{
    // The lockout is turned on by hand, so that the 0 below can only come from sched_abort
    // clearing it.
    lockout_set(1);
    sched_abort(); // on the main thread the report runs at once
    EXPECT_EQ(lockout_get(), 0);
    EXPECT_TRUE(sched_isstopped());
    EXPECT_TRUE(posted(1, "Stack overflow. Choose Resume to restart the scheduler"));
    sched_restart();
    EXPECT_FALSE(sched_isstopped());
}

// MIDI dispatch: what each input list receives for a packet, through a
// manager that records the calls.
struct Got {
    std::string list;
    // For calls that pass bytes v1 holds their count, and v2 and chan stay 0. Calls with a single
    // value leave v2 at 0.
    int v1, v2, chan;
};
std::vector<Got> g_got;
bool g_sysexlist = false;

const char *list_name(sched_midilist l)
{
    // The names are indexed by the list constant, so they have to stand in the order of
    // sched_midilist.
    static const char *const names[] = {"realtime", "raw",     "sysex",    "note", "poly",
                                        "control",  "program", "pressure", "bend"};
    return names[l];
}

// The entries are matched to the fields of sched_midi by position. The last three record the
// shapes a call can have: bytes, one value with a channel, and two values with a channel.
const sched_midi k_recorder = {
    [] {},
    [] {},
    [] { return 0; },
    [](t_midiportinfo **, unsigned char **, double *, int32_t *) { return -1; },
    [](sched_midilist l) { return l != MIDILIST_RAW && (l != MIDILIST_SYSEX || g_sysexlist); },
    [](sched_midilist l, t_midiportinfo *, unsigned char *, int32_t len) {
        // Only the length is kept, so no byte pointer outlives the call.
        g_got.push_back({list_name(l), len, 0, 0});
    },
    [](sched_midilist l, t_midiportinfo *, int32_t v, int32_t chan) {
        g_got.push_back({list_name(l), v, 0, chan});
    },
    [](sched_midilist l, t_midiportinfo *, int32_t v1, int32_t v2, int32_t chan) {
        g_got.push_back({list_name(l), v1, v2, chan});
    },
};

TEST_F(Clocks, MidiPacketsReachTheirInputLists)
{
    const sched_midi *saved = sched_setmidi(&k_recorder);
    struct Case {
        // The low four bits of the status byte plus one give the channel, so 0x83 arrives on
        // channel 4 and 0xB2 on channel 3.
        std::vector<unsigned char> bytes;
        std::vector<Got> expect;
    } cases[] = {
        {{0x90, 60, 100}, {{"note", 60, 100, 1}}},
        {{0x90, 60, 0}, {{"note", 60, 0, 1}}},
        {{0x83, 60, 64}, {{"note", 60, 0, 4}}},       // note-off always velocity 0
        {{0xE0, 0x11, 0x40}, {{"bend", 0x40, 0, 1}}}, // pitch bend: second byte only
        {{0xB2, 7, 99}, {{"control", 7, 99, 3}}},
        {{0xC0, 5}, {{"program", 5, 0, 1}}},
        {{0xF8}, {{"realtime", 1, 0, 0}}}, // one byte to the real-time list
        {{0x90, 60}, {}},                  // short packet: nothing read past it
        {{61, 90}, {{"note", 61, 90, 1}}}, // running status from the last note-on
    };
    // All cases share this port, and their order counts: {61, 90} has no status byte and relies on
    // the status left by the packets before it.
    t_midiportinfo port = {};
    for (auto &c : cases) {
        g_got.clear();
        sched_mididispatch(&port, c.bytes.data(), 12.0, static_cast<int32_t>(c.bytes.size()));
        // A differing count ends the test, since the loop below indexes both lists together.
        ASSERT_EQ(g_got.size(), c.expect.size()) << int(c.bytes[0]);
        for (size_t i = 0; i < g_got.size(); i++) {
            EXPECT_EQ(g_got[i].list, c.expect[i].list);
            EXPECT_EQ(g_got[i].v1, c.expect[i].v1);
            EXPECT_EQ(g_got[i].v2, c.expect[i].v2);
            EXPECT_EQ(g_got[i].chan, c.expect[i].chan);
        }
        // The port records the full packet length even when no list receives anything, as with the
        // short note-on.
        EXPECT_EQ(port.p_length, static_cast<int32_t>(c.bytes.size()));
    }
    port.p_chanoffset = 16; // the second port's channels follow the first's
    g_got.clear();
    // The status 0x91 means channel 2, and the port's offset of 16 makes it 18.
    unsigned char on[] = {0x91, 1, 2};
    sched_mididispatch(&port, on, 0, 3);
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].chan, 18);

    // A system-exclusive message in two packets reaches the sysex list whole;
    // its end byte clears the flag, and no channel list hears its data.
    g_sysexlist = true;
    g_got.clear();
    // The first packet opens the message and leaves p_insysex at 1. The second has no status byte
    // at its start and still goes to the sysex list, until 0xF7 sets the flag back to 0.
    unsigned char first[] = {0xF0, 0x7E, 1}, rest[] = {2, 3, 0xF7}, after[] = {4, 5};
    sched_mididispatch(&port, first, 0, 3);
    EXPECT_EQ(port.p_insysex, 1);
    sched_mididispatch(&port, rest, 0, 3);
    EXPECT_EQ(port.p_insysex, 0);
    // These two bytes carry no status, and the note-on status from before the message no longer
    // applies. Otherwise they would arrive as a note and make a third entry.
    sched_mididispatch(&port, after, 0, 2);
    ASSERT_EQ(g_got.size(), 2u);
    EXPECT_EQ(g_got[0].list, "sysex");
    EXPECT_EQ(g_got[1].list, "sysex");
    g_sysexlist = false;
    sched_setmidi(saved);
}

} // namespace

TEST_F(Clocks, GettimeTruncatesAndWrapsAtThirtyTwoBits)
{
    struct Case {
        double logical;
        t_atom_long expected;
    } cases[] = {
        {1234.9, 1234},
        {2147483647.0, 2147483647},
        {2147483648.0, INT32_MIN}, // past 24.8 days the 32-bit count wraps
        {4294967296.0 + 5.5, 5},
    };
    for (const Case &c : cases) {
        systimer_settime(c.logical);
        // Both queries read the logical time, which follows the timer only through this call or a
        // poll.
        sched_settime();
        EXPECT_EQ(gettime(), c.expected) << c.logical;
        EXPECT_EQ(getschedtime(), c.expected) << c.logical;
    }
}

TEST_F(Clocks, OldInterfaceClockCallsForwardToTheirNewNames)
{
    Log log;
    Tagged at{&log, 1}, after{&log, 2}, dropped{&log, 3};
    tagged_clock(at);
    tagged_clock(after);
    tagged_clock(dropped);
    // The poll brings the logical time to 100, from which the two delays count, giving 110 and
    // 105.
    poll_at(100);
    clock_xset(at.clock, 130);     // an absolute time
    clock_xdelay(after.clock, 10); // relative to now: 110
    clock_xdelay(dropped.clock, 5);
    clock_xunset(dropped.clock);
    EXPECT_EQ(dropped.clock->c_state, CLOCK_STATE_UNSET);
    // Two polls keep each clock within the slop of 25. The one at 110 is 10 late here and the one
    // at 130 is 10 late at 140, so both log their own times. A single poll at 140 would run the
    // first 30 late and log 140.
    poll_at(120);
    poll_at(140);
    EXPECT_EQ(log.order, (std::vector<int>{2, 1}));
    EXPECT_EQ(log.times, (std::vector<double>{110, 130}));
    for (Tagged *t : {&at, &after, &dropped})
        clock_free(t->clock);
}
