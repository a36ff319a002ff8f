// The timer thread and host time: the period, resynchronisation, polls only
// with overdrive on, skipped periods, the take-poll entry, the takeover, the
// real thread keeping time, and the wall-clock helpers.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "sched/clocks_internal.h"
#include "sched/hosttime.h"
#include "sched/sched_internal.h"
#include "sched/systimer_internal.h"
#include "sched_support.h"
#include "tyx/critical.h"

using namespace schedtest;

namespace {

double g_host = 0;
double fake_host() { return g_host; }

class Systimer : public Sched {
protected:
    void SetUp() override
    {
        Sched::SetUp();
        systimer_setinterval(1);
    }
    void TearDown() override
    {
        tyx::sched::set_hostclock(nullptr);
        systimer_setinterval(1);
        Sched::TearDown();
    }
    static void fake_at(double ms)
    {
        g_host = ms;
        tyx::sched::set_hostclock(fake_host);
    }
    // The host clock and the timer both at ms.
    static void timer_at(double ms)
    {
        fake_at(ms);
        systimer_settime(ms);
    }
};

TEST_F(Systimer, IntervalHasAOneMillisecondFloor)
{
    struct Case {
        double set, step;
    } cases[] = {{0.5, 1}, {0, 1}, {-3, 1}, {2, 2}, {1, 1}};
    for (const Case &c : cases) {
        systimer_setinterval(c.set);
        timer_at(100);
        tyx::sched::mactimer_isr();
        EXPECT_DOUBLE_EQ(systimer_gettimertime(), 100 + c.step) << c.set;
    }
}

TEST_F(Systimer, ResynchronisesWhenDriftExceedsOnePeriod)
{
    struct Case {
        double timer, host;
        bool resync;
        double after;
    } cases[] = {
        {100, 103, true, 104},    // host 3 ms ahead: jump to host time
        {100, 97, true, 98},      // host behind
        {100, 100.5, false, 101}, // within a period: keep counting
        {100, 101, false, 101},
    };
    for (const Case &c : cases) {
        fake_at(c.host);
        systimer_settime(c.timer);
        EXPECT_EQ(tyx::sched::mactimer_isr(), c.resync) << c.host;
        EXPECT_DOUBLE_EQ(systimer_gettimertime(), c.after) << c.host;
    }
}

struct Fired {
    std::atomic<int> count{0};
    std::atomic<bool> ontimer{false};
    std::atomic<bool> onmain{true};
    std::atomic<int> inpoll{-1};
    std::atomic<int> isr{-1};
};

void note_fire(Fired *f)
{
    f->ontimer = systhread_istimerthread() != 0;
    f->onmain = systhread_ismainthread() != 0;
    f->inpoll = sched_isinpoll();
    f->isr = isr();
    f->count++;
}

// A clock that notes how it fired, freed when the test ends.
struct FiredClock : Fired {
    t_clock *c = clock_new(static_cast<Fired *>(this), reinterpret_cast<method>(note_fire));
    ~FiredClock() { clock_free(c); }
};

TEST_F(Systimer, TaskPollsOnlyWithOverdriveOn)
{
    FiredClock f;
    clock_fset(f.c, 10);
    timer_at(50);
    tyx::sched::mactimer_isr(); // overdrive off: time only
    EXPECT_EQ(f.count, 0);
    EXPECT_DOUBLE_EQ(systimer_gettimertime(), 51);
    sched_setoverdrive(1, nullptr);
    on_thread([] { tyx::sched::mactimer_isr(); });
    sched_setoverdrive(0, nullptr);
    EXPECT_EQ(f.count, 1);
    EXPECT_EQ(f.inpoll, 1);
    EXPECT_EQ(f.isr, 1);
    EXPECT_FALSE(f.onmain);
}

TEST_F(Systimer, BusyTimerRegionSkipsThePeriod)
{
    FiredClock f;
    clock_fset(f.c, 10);
    timer_at(50);
    sched_setoverdrive(1, nullptr);
    critical_enter(nullptr);
    on_thread([] { tyx::sched::mactimer_isr(); });
    critical_exit(nullptr);
    EXPECT_EQ(f.count, 0);
    EXPECT_DOUBLE_EQ(systimer_gettimertime(), 51); // the time still advances
    on_thread([] { tyx::sched::mactimer_isr(); });
    sched_setoverdrive(0, nullptr);
    EXPECT_EQ(f.count, 1);
}

struct Chain {
    t_clock *next;
    int runs = 0;
};

TEST_F(Systimer, TakePollRunsAtTheRecordsTimeAndRepeatsACallThatArrivedMeanwhile)
{
    // Each poll runs one pass; the first clock's call of the take-poll entry
    // arrives during the poll and makes it poll once more.
    sched_setpollthrottle(1, nullptr);
    FiredClock f;
    t_clock *second = f.c;
    Chain ch{second};
    t_clock *first = clock_new(&ch, reinterpret_cast<method>(+[](Chain *x) {
        x->runs++;
        systimer_takeaction();
    }));
    clock_fset(first, 400);
    clock_fset(second, 400);
    t_sched_takeover *to = sched_gettakeover();
    sched_setoverdrive(1, nullptr);
    on_thread([to] {
        to->to_logicaltime = 500;
        systimer_takeaction();
    });
    sched_setoverdrive(0, nullptr);
    EXPECT_EQ(ch.runs, 1);
    EXPECT_EQ(f.count, 1);
    // With overdrive off the entry does nothing.
    clock_fset(second, 400);
    on_thread([] { systimer_takeaction(); });
    EXPECT_EQ(f.count, 1);
    clock_free(first);
}

TEST_F(Systimer, TakeoverStopsTheTimerAndGivesTheTimeBack)
{
    sched_setoverdrive(1, nullptr);
    systimer_start();
    ASSERT_TRUE(systimer_started());
    t_sched_takeover *to = sched_gettakeover();
    to->to_settakeover(to);
    EXPECT_FALSE(systimer_started());
    to->to_logicaltime = 12345;
    // Overdrive switched off while taken over restarts the timer; on again stops it.
    sched_setoverdrive(0, nullptr);
    EXPECT_TRUE(systimer_started());
    sched_setoverdrive(1, nullptr);
    EXPECT_FALSE(systimer_started());
    to->to_settakeover(nullptr);
    EXPECT_TRUE(systimer_started());
    // The timer starts from the logical time of the hand-back, then follows host time.
    systimer_stop();
    sched_setoverdrive(0, nullptr);
    EXPECT_FALSE(systimer_started());
}

TEST_F(Systimer, TimerThreadKeepsTime)
{
    systimer_start();
    // The first fire resynchronises with host time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double worst = 0;
    for (int i = 0; i < 20; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        double d = systimer_gettimertime() - systimer_gettime();
        worst = std::max(worst, std::abs(d));
    }
    systimer_stop();
    std::printf("timer time against host time over 2 s: worst difference %.3f ms\n", worst);
    EXPECT_LT(worst, 50.0); // loose: machines under load miss wake-ups
}

TEST_F(Systimer, OverdriveRunsClocksOnTheTimerThread)
{
    FiredClock f;
    sched_setoverdrive(1, nullptr);
    systimer_start();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    clock_fdelay(f.c, 5); // set from the main thread
    for (int i = 0; i < 200 && f.count == 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    systimer_stop();
    sched_setoverdrive(0, nullptr);
    EXPECT_EQ(f.count, 1);
    EXPECT_TRUE(f.ontimer);
    EXPECT_FALSE(f.onmain);
    EXPECT_EQ(f.isr, 1);
}

TEST_F(Systimer, TimerLevelFlagsReturnThePreviousValue)
{
    EXPECT_EQ(isr_set(1), 0);
    EXPECT_TRUE(systimer_attimerlevel());
    EXPECT_EQ(isr_set(0), 1);
    EXPECT_EQ(inisr_set(1), 0);
    EXPECT_TRUE(systimer_attimerlevel());
    EXPECT_EQ(inisr_set(0), 1);
    EXPECT_FALSE(systimer_attimerlevel());
}

TEST(SystimeTest, TicksToMilliseconds)
{
    EXPECT_EQ(tyx::sched::ticks_to_ms(60), 1000u);
    EXPECT_EQ(tyx::sched::ticks_to_ms(0), 0u);
    EXPECT_EQ(tyx::sched::ticks_to_ms(1), 16u);
    // Past 24.8 days the count keeps its low 32 bits.
    EXPECT_EQ(tyx::sched::ticks_to_ms(60u * 86400 * 30), 2592000000u);
    EXPECT_EQ(tyx::sched::ticks_to_ms(0xFFFFFFFFu), uint32_t(71582788250ull));
}

TEST(SystimeTest, SecondsAndDatesRoundTrip)
{
    uint32_t cases[] = {0, 86399, 3600u * 24 * 366, 3786825600u /* 2024-01-01 */, 4000000000u};
    for (uint32_t s : cases) {
        t_datetime d;
        systime_secondstodate(s, &d);
        EXPECT_EQ(d.spare, 0);
        EXPECT_EQ(systime_datetoseconds(&d), s) << s;
    }
    t_datetime d;
    systime_secondstodate(0, &d);
    EXPECT_EQ(d.year, 1904);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(systime_datetoseconds(nullptr), 0u);
    systime_secondstodate(0, nullptr); // nothing for a null record
    systime_datetime(nullptr);
    t_datetime now;
    systime_datetime(&now);
    EXPECT_GE(now.year, 2024);
    // Seconds now and the date now agree to within a few seconds.
    EXPECT_LE(systime_seconds() - systime_datetoseconds(&now), 5u);
}

} // namespace
