// setclock boxes as clock sources: clocks set on them fire as their time
// passes, in whole milliseconds, first set first among equal times; the
// modes that follow numbers or run at a multiple of the scheduler's speed;
// shadows of one name; the scheduler's clocks and time values reaching them.
#include <cstddef>
#include <memory>

#include "support/console.h"
#include "support/perstart.h"
#include "timing_fixture.h"
#include "tyx/attr.h"
#include "tyx/itm.h"

namespace {

using boxtest::Box;
using boxtest::Log;
using boxtest::Noting;
using boxtest::run_ms;

class SetClock : public boxtest::BoxesTest {};

TEST_F(SetClock, APassSourceFiresWhatItsTimeReachesInWholeMilliseconds)
{
    struct Case {
        double input;
        std::vector<double> clocks; // firing times set on the source
        Log fired;                  // "firing time at the source's time"
        double time_after;
    };
    const Case cases[] = {
        {100, {50, 100, 101}, {"50 at 50", "100 at 100"}, 100},
        // 12.9 is 12 in whole milliseconds, within 12.7; 13 is not.
        {12.7, {12.9, 13}, {"12.9 at 12.9"}, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        Box sc("setclock src");
        ASSERT_TRUE(sc);
        Log log;
        std::vector<std::unique_ptr<Noting>> clocks;
        for (double t : c.clocks) {
            clocks.push_back(std::make_unique<Noting>(log, boxtest::num(t).c_str(), sc.get()));
            setclock_fdelay(sc.get(), clocks.back()->clock(), t);
        }
        sc.send_float(c.input);
        EXPECT_EQ(log, c.fired);
        EXPECT_EQ(setclock_fgettime(sc.get()), c.time_after);
        sc.send("bang");
        EXPECT_EQ(sc.take(), (Log{"0: float " + boxtest::num(c.time_after)}));
    }
}

TEST_F(SetClock, AnAddSourceSumsItsInputsAndSetReplacesTheTime)
{
    Box sc("setclock src add");
    sc.send("50").send("50");
    EXPECT_EQ(setclock_gettime(sc.get()), 100);
    sc.send("set 7.");
    EXPECT_EQ(setclock_gettime(sc.get()), 7);
}

TEST_F(SetClock, EqualFiringTimesFireInTheOrderTheyWereSet)
{
    Box sc("setclock src");
    Log log;
    Noting a(log, "first", sc.get()), b(log, "second", sc.get()), c(log, "third", sc.get());
    setclock_delay(sc.get(), a.clock(), 10);
    setclock_delay(sc.get(), b.clock(), 10);
    setclock_delay(sc.get(), c.clock(), 5);
    sc.send("10");
    EXPECT_EQ(log, (Log{"third at 5", "first at 10", "second at 10"}));
}

TEST_F(SetClock, AMulSourceRunsAtTheSchedulersTimeDividedByItsMultiplier)
{
    Box sc("setclock m mul 2.");
    run_ms(1); // the first update, made at once
    const double start = setclock_fgettime(sc.get());
    std::vector<double> steps;
    double last = start;
    for (int i = 0; i < 40; ++i) {
        run_ms(5);
        double now = setclock_fgettime(sc.get());
        steps.push_back(now - last);
        last = now;
    }
    for (double s : steps)
        EXPECT_TRUE(s == 2 || s == 3) << s;
    // 200 ms of scheduler time: 100 ms of the source's.
    EXPECT_NEAR(last - start, 100, 3);

    // An update interval of 10 ms: 5 ms every 10 ms.
    sc.send_float(10, 1);
    run_ms(10);
    const double before = setclock_fgettime(sc.get());
    run_ms(100);
    EXPECT_EQ(setclock_fgettime(sc.get()) - before, 50);
}

TEST_F(SetClock, AMultiplierTooSmallToDivideByIsRefusedAndTheOldOneKept)
{
    Box sc("setclock m mul 0.5");
    const double start = setclock_fgettime(sc.get());
    console_takerows();
    for (double bad : {0.0005, -2.0}) {
        SCOPED_TRACE(bad);
        sc.send_float(bad);
        auto errors = tyxtest::rows_of_kind(tyxtest::ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find("setclock: multiplier"), std::string::npos);
    }
    run_ms(100);
    EXPECT_NEAR(setclock_fgettime(sc.get()) - start, 200, 10); // still at twice the speed

    // Made with one: the multiplier is 1.
    Box made("setclock n mul 0.0001");
    EXPECT_EQ(tyxtest::rows_of_kind(tyxtest::ERROR).size(), 1u);
    const double t0 = setclock_fgettime(made.get());
    run_ms(100);
    EXPECT_NEAR(setclock_fgettime(made.get()) - t0, 100, 6);
}

TEST_F(SetClock, ASecondSourceOfANameShadowsTheFirstAndTakesOverWhenItGoes)
{
    symbol *name = gensym("shared");
    auto *first = new Box("setclock shared");
    Box second("setclock shared");
    EXPECT_EQ(name->s_thing, first->get());
    // Time messages to the shadow act on the primary.
    second.send("40");
    EXPECT_EQ(setclock_gettime(first->get()), 40);
    second.send("bang");
    EXPECT_EQ(second.take(), (Log{"0: float 40"}));

    delete first;
    EXPECT_EQ(name->s_thing, second.get());
    Log log;
    Noting n(log, "late", second.get());
    setclock_fdelay(second.get(), n.clock(), 5);
    second.send("10");
    EXPECT_EQ(log, (Log{"late at 5"}));
}

TEST_F(SetClock, ThePrimarysNameIsClearedWhenItGoesWithoutAShadow)
{
    symbol *name = gensym("alone");
    {
        Box sc("setclock alone");
        EXPECT_EQ(name->s_thing, sc.get());
    }
    EXPECT_EQ(name->s_thing, nullptr);
}

TEST_F(SetClock, ANameOfAnotherObjectLeavesTheBoxInert)
{
    boxtest::Named other("taken");
    Box sc("setclock taken");
    ASSERT_TRUE(sc);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR), (std::vector<std::string>{"taken in use"}));
    sc.send("5").send("bang");
    EXPECT_TRUE(sc.take().empty());
    EXPECT_EQ(gensym("taken")->s_thing, other.object());
}

TEST_F(SetClock, CreationNeedsAName)
{
    EXPECT_FALSE(Box("setclock"));
    EXPECT_FALSE(Box("setclock 3"));
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              (std::vector<std::string>{"setclock: bad arguments", "setclock: bad arguments"}));
}

TEST_F(SetClock, AnUnknownModeAnswersSetButNotNumbers)
{
    Box sc("setclock odd sideways");
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              (std::vector<std::string>{"setclock: no mode sideways"}));
    sc.send("5").send("bang");
    EXPECT_TRUE(sc.take().empty());
    // Its time source is the scheduler's; "set" moves its own time, on
    // which clocks wait.
    Log log;
    Noting n(log, "n");
    setclock_fdelay(sc.get(), n.clock(), 7);
    sc.send("set 3.");
    EXPECT_TRUE(log.empty());
    sc.send("set 4.");
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SetClock, ClockRunsTheUpdatesOnAnotherSource)
{
    Box master("setclock boss");
    Box sc("setclock m mul 1.");
    sc.send("clock nobody");
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              (std::vector<std::string>{"nobody not a setclock"}));
    sc.send("clock boss");
    const double t0 = setclock_fgettime(sc.get());
    run_ms(50);
    EXPECT_EQ(setclock_fgettime(sc.get()), t0); // the boss has not moved
    master.send("20");
    EXPECT_GT(setclock_fgettime(sc.get()), t0);

    // Running on itself, or through another that runs on it, would make
    // its update wait on itself: refused.
    Box other("setclock m2 mul 1.");
    other.send("clock m");
    sc.send("clock m2");
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              (std::vector<std::string>{"setclock: m2 would run on itself"}));
}

TEST_F(SetClock, ASourceWhoseMasterGoesRunsOnTheSchedulerAgain)
{
    auto *master = new Box("setclock boss");
    Box sc("setclock m mul 1.");
    sc.send("clock boss");
    delete master;
    const double t0 = setclock_fgettime(sc.get());
    run_ms(50);
    EXPECT_NEAR(setclock_fgettime(sc.get()) - t0, 50, 5);
}

TEST_F(SetClock, TheSchedulersCallsTakeAClockOffASource)
{
    Log log;
    Noting n(log, "n");
    {
        Box sc("setclock src");
        setclock_fdelay(sc.get(), n.clock(), 10);
        clock_unset(n.clock());
        sc.send("20");
        EXPECT_TRUE(log.empty());
        // Set on the scheduler, then on the source: it leaves the scheduler.
        clock_delay(n.clock(), 5);
        setclock_fdelay(sc.get(), n.clock(), 30);
        run_ms(10);
        EXPECT_TRUE(log.empty());
        sc.send("50");
        EXPECT_EQ(log.size(), 1u);
        // A source that goes drops what waits on it unfired.
        setclock_fdelay(sc.get(), n.clock(), 30);
    }
    EXPECT_EQ(n.clock()->c_state, CLOCK_STATE_UNSET);
    setclock_fdelay(nullptr, n.clock(), 3); // the scheduler
    run_ms(5);
    EXPECT_EQ(log.size(), 2u);
}

struct Owner {
    object ob;
    void *obex;
    t_timeobject *tv;
    int runs;
};

void owner_free(Owner *o)
{
    if (o->tv)
        object_free(o->tv);
}
void owner_task(Owner *o) { o->runs++; }

mclass *owner_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *k = class_new("setclocktest_owner", nullptr, TYX_METHOD(owner_free), sizeof(Owner),
                              nullptr, 0);
        class_obexoffset_set(k, offsetof(Owner, obex));
        return k;
    });
}

TEST_F(SetClock, ATimeValueThatNamesASourceRunsOnIt)
{
    Box sc("setclock beat");
    auto *o = static_cast<Owner *>(object_alloc(owner_class()));
    o->runs = 0;
    o->tv = time_new(&o->ob, gensym("delaytime"), TYX_METHOD(owner_task), TIME_FLAGS_USECLOCK);
    atom a;
    atom_setlong(&a, 100);
    time_setvalue(o->tv, nullptr, 1, &a);
    time_setclock(o->tv, gensym("beat"));
    time_schedule(o->tv, nullptr);
    run_ms(200);
    EXPECT_EQ(o->runs, 0); // the scheduler's time does not move the source
    sc.send("99");
    EXPECT_EQ(o->runs, 0);
    sc.send("100");
    EXPECT_EQ(o->runs, 1);
    // Stopped while on the source: it does not run.
    time_schedule(o->tv, nullptr);
    time_stop(o->tv);
    sc.send("300");
    EXPECT_EQ(o->runs, 1);
    // A name bound to something else than a source means the scheduler.
    boxtest::Named other("notaclock");
    time_setclock(o->tv, gensym("notaclock"));
    time_schedule(o->tv, nullptr);
    run_ms(101);
    EXPECT_EQ(o->runs, 2);
    object_free(o);
}

TEST_F(SetClock, DoubleClickPostsTheSourceAndItsClocks)
{
    Box sc("setclock src");
    Log log;
    Noting n(log, "n", sc.get());
    setclock_fdelay(sc.get(), n.clock(), 12.5);
    console_takerows();
    object_method(sc.get(), gensym("dblclick"));
    auto texts = tyxtest::row_texts(tyxtest::POST);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "setclock src at 0.0000:");
    EXPECT_EQ(texts[1].rfind(" 0 time 12.5000 fun ", 0), 0u) << texts[1];
}

} // namespace
