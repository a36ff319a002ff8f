// Transports and tick clocks: the position at a tempo, regular and permanent
// tasks, seeks, pauses, the time signature, event lists, clock sources and
// the host sync record.
#include <algorithm>
#include <cstring>

#include "itm_support.h"

namespace {

using itmtest::Run;
using itmtest::runs;
using itmtest::Transport;
using schedtest::posted;

// A tick clock that records its name and the position when it runs.
struct Task {
    std::string name;
    t_itm *x;
    t_itmclock *c;
    // The clock keeps the address of this Task as the argument for fire, so a Task must stay where
    // it was built while its clock exists.
    Task(const char *n, t_itm *itm, bool permanent = false)
        : name(n), x(itm), c(itmclock_new(this, nullptr, TYX_METHOD(fire), nullptr, permanent))
    {}
    // Freeing the clock here keeps it from firing into a dead Task. Tasks are locals of the test
    // body, so they go before the fixture's transport is torn down.
    ~Task() { object_free(c); }
    static void fire(Task *t) { runs().push_back({t->name, itm_getticks(t->x)}); }
};

// Reduces the recorded runs to their names, in the order they ran, for tests that don't check
// positions.
std::vector<std::string> names()
{
    std::vector<std::string> n;
    for (const Run &r : runs())
        n.push_back(r.name);
    return n;
}

TEST_F(Transport, CountsTicksAtItsTempoOnlyWhileRunning)
{
    poll_at(500);
    EXPECT_DOUBLE_EQ(itm_getticks(x), 0);
    EXPECT_EQ(itm_getstate(x), 0);
    play();
    EXPECT_EQ(itm_getstate(x), 1);
    poll_at(1500);
    // At tempo 120 a beat lasts 500 ms and has 480 ticks, so 1000 ms of play gives 960 ticks, or
    // 0.96 ticks per ms. The 500 ms before play add nothing.
    EXPECT_DOUBLE_EQ(itm_getticks(x), 960);
    itm_pause(x);
    poll_at(2500);
    EXPECT_DOUBLE_EQ(itm_getticks(x), 960);
    itm_resume(x);
    poll_at(3000);
    EXPECT_DOUBLE_EQ(itm_getticks(x), 1440);
    // A tempo change keeps the position and changes the rate from then on.
    object_attr_setfloat(x, gensym("tempo"), 60);
    // At tempo 60 the next 1000 ms hold one beat, so the position goes from 1440 to 1920.
    poll_at(4000);
    EXPECT_DOUBLE_EQ(itm_getticks(x), 1920);
}

TEST_F(Transport, RefusesATempoOfZeroOrLess)
{
    // Earlier console rows are taken away first, so the error looked for below comes from this
    // test.
    console_takerows();
    for (float bad : {0.0f, -10.0f}) {
        object_attr_setfloat(x, gensym("tempo"), bad);
        EXPECT_TRUE(posted(tyxtest::ERROR, "cannot set master clock tempo negative or zero"));
        EXPECT_DOUBLE_EQ(x->it_tempo, 120);
    }
    EXPECT_FLOAT_EQ(object_attr_getfloat(x, gensym("tempo")), 120);
}

TEST_F(Transport, RunsRegularTasksAtTheirTicksInOrder)
{
    Task a("a", x), b("b", x), c("c", x), late("late", x);
    // The clocks are set out of tick order on purpose: the list sorts them by tick, and clocks
    // with equal ticks keep the order in which they were set.
    itmclock_set(c.c, x, nullptr, 960);
    itmclock_set(a.c, x, nullptr, 480);
    itmclock_set(b.c, x, nullptr, 480); // after a: same tick, set later
    itmclock_set(late.c, x, nullptr, 2000);
    play();
    // 499 ms is tick 479.04, just short of the first two tasks at 480.
    poll_at(499);
    EXPECT_TRUE(runs().empty());
    poll_at(500);
    ASSERT_EQ(names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_DOUBLE_EQ(runs()[0].ticks, 480);
    poll_at(1000);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
    // A task runs once: it has left the list.
    EXPECT_EQ(a.c->ic_itm, nullptr);
    // 3000 ms is tick 2880, past the last task at 2000. A total of 4 also shows that a, b and c
    // did not run again.
    poll_at(3000);
    EXPECT_EQ(runs().size(), 4u);
}

TEST_F(Transport, RunsTasksDueWithinThreeTicksInTheSameTick)
{
    Task a("a", x), near("near", x), far("far", x);
    itmclock_set(a.c, x, nullptr, 480);
    // The task at 482 is 2 ticks after the one at 480 and runs with it, while the one at 484 is 4
    // ticks after and waits.
    itmclock_set(near.c, x, nullptr, 482);
    itmclock_set(far.c, x, nullptr, 484);
    play();
    poll_at(500);
    ASSERT_EQ(names(), (std::vector<std::string>{"a", "near"}));
    // The near one saw its own tick as the position.
    EXPECT_DOUBLE_EQ(runs()[1].ticks, 482);
    // 504 ms is tick 483.84, still before 484, and 505 ms is tick 484.8, just after it.
    poll_at(504);
    EXPECT_EQ(runs().size(), 2u);
    poll_at(505);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "near", "far"}));
}

TEST_F(Transport, SettingASetClockMovesIt)
{
    Task a("a", x);
    itmclock_set(a.c, x, nullptr, 480);
    itmclock_set(a.c, x, nullptr, 960);
    // The second set replaced the first entry instead of adding another, so nothing is left at
    // 480.
    EXPECT_EQ(linklist_getsize(x->it_tasks), 1);
    play();
    poll_at(500);
    EXPECT_TRUE(runs().empty());
    poll_at(1000);
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
    itmclock_unset(a.c); // unset: nothing
    itmclock_unset(a.c);
    // A delay counts from the current position, here 960, where a set takes an absolute tick.
    itmclock_delay(a.c, x, nullptr, 96, 0);
    EXPECT_DOUBLE_EQ(a.c->ic_tick, 960 + 96);
    itmclock_unset(a.c);
    EXPECT_EQ(linklist_getsize(x->it_tasks), 0);
    // The position is now 1920, well past 1056, so the unset clock would have run by now if it
    // were still listed.
    poll_at(2000);
    EXPECT_EQ(runs().size(), 1u);
}

TEST_F(Transport, APermanentTaskRunsEachTimeThePositionPassesIt)
{
    Task p("perm", x, true);
    itmclock_set(p.c, x, nullptr, 960);
    play();
    poll_at(999);
    EXPECT_TRUE(runs().empty());
    poll_at(1000);
    ASSERT_EQ(runs().size(), 1u);
    EXPECT_DOUBLE_EQ(runs()[0].ticks, 960);
    poll_at(1500);
    EXPECT_EQ(runs().size(), 1u);
    // Back to 0: it runs again when the transport plays through 960.
    itm_seek(x, itm_getticks(x), 0);
    // The seek happened at 1500 ms, so 2499 ms is 999 ms of play from 0, or tick 959.04. One ms
    // later the position reaches 960.
    poll_at(2499);
    EXPECT_EQ(runs().size(), 1u);
    poll_at(2500);
    EXPECT_EQ(runs().size(), 2u);
    // It stays in its list.
    EXPECT_EQ(linklist_getsize(x->it_permtasks), 1);
    EXPECT_EQ(p.c->ic_itm, x);
}

TEST_F(Transport, ThePermanentMachineryPostsWhatItDoesInDebugMode)
{
    Task p("perm", x, true), later("later", x, true);
    itmclock_set(p.c, x, nullptr, 960);
    itmclock_set(later.c, x, nullptr, 1920);
    // The debug method takes its on or off value in the pointer argument itself, not through an
    // address.
    object_method(x, gensym("debug"), reinterpret_cast<void *>(1));
    play();
    // Drops the rows posted so far, so the lines searched below come from the poll.
    console_takerows();
    poll_at(1000);
    auto lines = tyxtest::row_texts(tyxtest::POST);
    auto has = [&](const std::string &t) {
        return std::find(lines.begin(), lines.end(), t) != lines.end();
    };
    // The four lines follow one pass at tick 960: the task at 960 is due and runs, the one at 1920
    // is still ahead and ends the pass, and its tick becomes the next one to wait for.
    EXPECT_TRUE(has("permtick cur 960.00 sched 960.00\n"));
    EXPECT_TRUE(has("-> executing task at 960.00"));
    EXPECT_TRUE(has("task too late (1920.00) > 960.00"));
    EXPECT_TRUE(has("poking nextperm 1920.00"));
    object_method(x, gensym("debug"), reinterpret_cast<void *>(0));
    poll_at(2000);
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::POST).empty());
    // Turning debug off silences the posts but not the tasks: "later" still ran at 1920.
    EXPECT_EQ(names(), (std::vector<std::string>{"perm", "later"}));
}

TEST_F(Transport, SeeksMoveRegularTasksWithThePosition)
{
    // The transport is stopped during the seek, so the ticks checked below come from the seek
    // alone and no task runs in between.
    Task keep("keep", x), rep("repeat", x), passed("passed", x);
    itmclock_set(keep.c, x, nullptr, 600);       // 100 after A
    itmclock_delay(rep.c, x, nullptr, 700, 480); // with an interval of 480
    itmclock_set(passed.c, x, nullptr, 100);     // before A
    itm_seek(x, 500, 1000);
    EXPECT_DOUBLE_EQ(keep.c->ic_tick, 1100);
    EXPECT_DOUBLE_EQ(rep.c->ic_tick, 1440); // the first multiple of 480 at or after 1000
    EXPECT_EQ(passed.c->ic_itm, nullptr);   // B is beyond it: dropped
    EXPECT_EQ(linklist_getsize(x->it_tasks), 2);
    // The list stays in tick order.
    EXPECT_EQ(linklist_getindex(x->it_tasks, 0), keep.c);
    play();
    // The position is 1000 and "keep" is at 1100, so it is due after 100 / 0.96 = 104.17 ms. The
    // extra 0.01 ms keeps rounding from landing just before the tick.
    poll_at(1000 * 100.0 / 960.0 + 0.01);
    EXPECT_EQ(names(), std::vector<std::string>{"keep"});
}

TEST_F(Transport, ATaskThatSeeksEndsTheRegularTick)
{
    struct Seeker {
        t_itm *x;
        static void fire(Seeker *s)
        {
            // The position is recorded before the seek changes it.
            runs().push_back({"seeker", itm_getticks(s->x)});
            itm_seek(s->x, itm_getticks(s->x), 0);
        }
    } seeker{x};
    t_itmclock *c = itmclock_new(&seeker, nullptr, TYX_METHOD(Seeker::fire), nullptr, 0);
    Task after("after", x);
    itmclock_set(c, x, nullptr, 480);
    // At 481 this task is within three ticks of the seeker and would run in the same tick if the
    // seek did not end it.
    itmclock_set(after.c, x, nullptr, 481);
    play();
    poll_at(500);
    // The seek to 0 moved "after" to 1 tick; it runs on its own, later.
    EXPECT_EQ(names(), std::vector<std::string>{"seeker"});
    EXPECT_DOUBLE_EQ(after.c->ic_tick, 1);
    // 2 ms is 1.92 ticks, past the moved task at 1. The seeker had left the list when it ran, so
    // it does not fire again.
    poll_at(502);
    EXPECT_EQ(names(), (std::vector<std::string>{"seeker", "after"}));
    // This clock was made without a Task, so no destructor frees it. It must go while seeker is
    // still in scope.
    object_free(c);
}

TEST_F(Transport, StoresTheTimeSignatureAndMovesTheBarOrigin)
{
    // A denominator of 0 is stored as 1. The result is 0 when the signature was taken and 1 when
    // it was already the current one.
    EXPECT_EQ(itm_settimesignature(x, 3, 0), 0);
    t_atom_long n = 0, d = 0;
    itm_gettimesignature(x, &n, &d);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(itm_settimesignature(x, 3, 1), 1); // unchanged
    EXPECT_EQ(itm_settimesignature(x, 6, 8), 0);
    double t = 0;
    // Bars and beats count from 1, so bar 2, beat 1 lies one full bar after the origin. A bar of
    // 6/8 has 6 eighths of 240 ticks, which makes 1440.
    itm_barbeatunitstoticks(x, 2, 1, 0, &t, 1);
    EXPECT_DOUBLE_EQ(t, 6 * 240);
}

TEST_F(Transport, EventListsRunOnlyWhileCurrent)
{
    Task e("evlist", x, true), perm("perm", x, true);
    itmclock_set(e.c, x, gensym("verse"), 480);
    itmclock_set(perm.c, x, nullptr, 960);
    EXPECT_EQ(e.c->ic_eventlist, gensym("verse"));
    t_atom_long count = 0;
    symbol **keys = nullptr;
    itm_geteventlistnames(x, &count, &keys);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(keys[0], gensym("verse"));
    // The name array belongs to the caller, which must free it; the symbols in it are not freed.
    sysmem_freeptr(keys);

    play();
    // The position passes both 480 and 960 here, but "verse" is not the current list, so its task
    // is skipped.
    poll_at(1000);
    poll_at(1100);
    EXPECT_EQ(names(), std::vector<std::string>{"perm"});
    itm_switcheventlist(x, gensym("verse"));
    // The switch came after tick 480 had gone by, so the position goes back to 0 to let the list's
    // task come up. From 1100 ms on, 500 ms reaches 480 and 1000 ms reaches 960.
    itm_seek(x, itm_getticks(x), 0);
    poll_at(1100 + 500);
    poll_at(1100 + 1000);
    EXPECT_EQ(names(), (std::vector<std::string>{"perm", "evlist", "perm"}));

    // Deleting the current list also clears it as current and detaches its clocks. The clock
    // objects themselves live on, and the Task still frees its own.
    itm_deleteeventlist(x, gensym("verse"));
    EXPECT_EQ(x->it_curevlist, nullptr);
    EXPECT_EQ(e.c->ic_itm, nullptr);
    itm_geteventlistnames(x, &count, &keys);
    EXPECT_EQ(count, 0);
    if (keys)
        sysmem_freeptr(keys);
    itmclock_unset(e.c); // its list is gone: nothing
}

TEST_F(Transport, DumpsItsLists)
{
    object *owner = schedtest::new_owner();
    // These clocks have no function because they are just listed, not run. One has an owner and
    // one has none, to show both forms of a dump line.
    t_itmclock *c = itmclock_new(owner, nullptr, nullptr, nullptr, 0);
    t_itmclock *p = itmclock_new(nullptr, nullptr, nullptr, nullptr, 1);
    itmclock_set(c, x, nullptr, 240);
    itmclock_set(p, x, nullptr, 480);
    console_takerows();
    itm_dump(x);
    const std::string n = name->s_name;
    // The rows are compared as a whole, so their order counts too. No event list is current, so
    // the last heading has nothing under it.
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST),
              (std::vector<std::string>{n + " regular list:", "schedtest_owner 240.00",
                                        n + " permanent list:", "<no owner> 480.00",
                                        n + " current eventlist:"}));
    object_free(c);
    object_free(p);
    object_free(owner);
}

TEST_F(Transport, FollowsANamedClockSource)
{
    // The last argument says whether to create a missing source: 1 makes it, while 0 just looks it
    // up and gives null for an unknown name.
    t_itm_clocksource *cs = itm_clocksource_getnamed(gensym("itmtest_source"), 1);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(itm_clocksource_getnamed(gensym("itmtest_source"), 0), cs);
    EXPECT_EQ(itm_clocksource_getnamed(gensym("itmtest_nosource"), 0), nullptr);
    EXPECT_EQ(object_attr_getchar(x, gensym("externalsync")), 0);
    object_attr_setsym(x, gensym("clocksource"), gensym("itmtest_source"));
    EXPECT_EQ(x->it_source, cs);
    EXPECT_EQ(object_attr_getchar(x, gensym("externalsync")), 1);
    // Until its owner fills in the functions the source reads 0.
    EXPECT_DOUBLE_EQ(itm_getticks(x), 0);
    EXPECT_EQ(itm_getstate(x), 0);

    double tempo = 90;
    // The source's notices drive the transport. For the tempo and the signature the data argument
    // points to the values, while for updatestate the pointer itself is the state, with null for
    // stopped.
    object_notify(cs, gensym("tempo"), &tempo);
    EXPECT_DOUBLE_EQ(x->it_tempo, 90);
    t_atom_long sig[2] = {5, 4};
    object_notify(cs, gensym("timesigchanged"), sig);
    EXPECT_EQ(x->it_tsnum, 5);
    object_notify(cs, gensym("updatestate"), reinterpret_cast<void *>(1));
    EXPECT_EQ(x->it_running, 1);
    object_notify(cs, gensym("updatestate"), nullptr);
    EXPECT_EQ(x->it_running, 0);
    // Pausing and resuming belong to the internal source.
    itm_resume(x);
    EXPECT_EQ(x->it_running, 0);

    t_atom_long count = 0;
    symbol **names = nullptr;
    itm_getclocksources(&count, &names);
    bool found = false;
    for (t_atom_long i = 0; i < count; i++)
        found = found || names[i] == gensym("itmtest_source");
    EXPECT_TRUE(found);
    sysmem_freeptr(names);

    object_attr_setsym(x, gensym("clocksource"), gensym("default"));
    // The name "default" is stored as "internal", the transport's own source.
    EXPECT_EQ(x->it_sourcename, gensym("internal"));
    EXPECT_EQ(object_attr_getchar(x, gensym("externalsync")), 0);
    object_notify(cs, gensym("tempo"), &tempo); // no longer followed
    // The transport already holds 90, so a notice with a different value is what shows that it has
    // stopped listening.
    tempo = 30;
    object_notify(cs, gensym("tempo"), &tempo);
    EXPECT_DOUBLE_EQ(x->it_tempo, 90);
}

TEST(Transports, AreFoundByNameWithTheGlobalOneAsDefault)
{
    // This test has no fixture, so it starts the runtime itself before asking for a transport.
    tyx_test_start();
    t_itm *g = itm_getglobal();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(itm_getname(g), gensym("__masterclock__"));
    for (symbol *s : {static_cast<symbol *>(nullptr), gensym(""), gensym("<default>")})
        EXPECT_EQ(itm_getnamed(s, 0), g);
    // With 0 an unknown name is not created, unlike itm_getfromarg below, which makes the
    // transport.
    EXPECT_EQ(itm_getnamed(gensym("itmtest_missing"), 0), nullptr);
    t_itm *made = itm_getfromarg(nullptr, gensym("itmtest_made"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(itm_getnamed(gensym("itmtest_made"), 0), made);
    // Registered, so that clients can attach to it.
    symbol *ns = nullptr, *regname = nullptr;
    // A result of 0 means the pointer was found, and the two symbols then hold its namespace and
    // name.
    EXPECT_EQ(object_findregisteredbyptr(&ns, &regname, made), 0);
    EXPECT_EQ(ns, gensym("nobox"));
    EXPECT_GE(g->it_users, 2);
    const int32_t users = made->it_users;
    itm_reference(made);
    // There is one more release than the count can cover, to show that it stops at zero. Starting
    // from 1, it goes 2, 1, 0 and stays 0.
    itm_dereference(made);
    itm_dereference(made);
    itm_dereference(made);
    EXPECT_EQ(made->it_users, users > 0 ? users - 1 : 0);
}

TEST(Transports, PublishTheGlobalHostSyncRecord)
{
    tyx_test_start();
    // The record is found through the symbol's s_thing pointer, so a host needs just the name to
    // reach it.
    auto *hs = reinterpret_cast<t_itm_hostsync *>(gensym("##plugsync_host##")->s_thing);
    ASSERT_NE(hs, nullptr);
    EXPECT_EQ(hs->hs_itm, itm_getglobal());
    ASSERT_NE(hs->hs_sync, nullptr);
    // A nonzero value is put in first, so the 0 checked after the call must have been written by
    // hs_sync.
    hs->hs_reserved1 = 7;
    hs->hs_sync(hs);
    EXPECT_EQ(hs->hs_reserved1, 0);
    EXPECT_EQ(hs->hs_numerator, 4);
    EXPECT_EQ(hs->hs_denominator, 4);
    EXPECT_FLOAT_EQ(hs->hs_quarterratio, 1.0f);
    EXPECT_EQ(hs->hs_bar, 1);
    EXPECT_EQ(hs->hs_beat, 1);
    // The value falls as the tempo rises; at 120 it would be 22050.
    EXPECT_DOUBLE_EQ(hs->hs_samplesperbeat, 2646000.0 / itm_getglobal()->it_tempo);
    EXPECT_EQ(hs->hs_flags, 0x1e);
    // The field order is the contract with the host.
    static_assert(offsetof(t_itm_hostsync, hs_quarters) == 24);
    // These checks run at compile time, so a field that moves or changes size stops the build.
    // hs_sync at 80 and hs_itm at 88 also fix the pointer size at 8 bytes.
    static_assert(offsetof(t_itm_hostsync, hs_numerator) == 32);
    static_assert(offsetof(t_itm_hostsync, hs_beat) == 44);
    static_assert(offsetof(t_itm_hostsync, hs_beatunits) == 56);
    static_assert(offsetof(t_itm_hostsync, hs_sync) == 80);
    static_assert(offsetof(t_itm_hostsync, hs_itm) == 88);
}

} // namespace
