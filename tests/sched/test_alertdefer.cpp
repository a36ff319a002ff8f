// Alerts raised while timer-level code runs wait for the main thread, one at
// a time: a second one raised before the first is shown is dropped. The
// stack-overflow report shows its alerts.
#include "sched_support.h"
#include "sched/deferredalert_internal.h"
#include "sched/recovery_internal.h"
#include "support/alerts.h"
#include "support/threads.h"
#include "tyx/alerts.h"

using schedtest::Sched;
using tyxtest::AlertRecorder;

class AlertDefer : public Sched {};

TEST_F(AlertDefer, TwoFromTheTimerThreadShowOnceOnTheMainThread)
{
    AlertRecorder rec;
    tyxtest::on_other_thread([] {
        int was = isr_set(1);
        ouchstring("first %d", 1);
        ouchstring("second %d", 2);
        isr_set(was);
    });
    EXPECT_TRUE(rec.shown.empty()) << "nothing shows off the main thread";
    EXPECT_TRUE(deferredalert_pending());
    sched_dequeue(); // the main loop's queue step
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].message, "first 1");
    EXPECT_EQ(rec.shown[0].kind, ALERT_NOTE);
    EXPECT_FALSE(deferredalert_pending());

    // Once shown, the next one waits again.
    tyxtest::on_other_thread([] {
        int was = isr_set(1);
        ouchstring("third");
        isr_set(was);
    });
    sched_dequeue();
    ASSERT_EQ(rec.shown.size(), 2u);
    EXPECT_EQ(rec.shown[1].message, "third");
}

// The waiting text is shown as text, never read as a format again.
TEST_F(AlertDefer, TheWaitingTextIsNoFormat)
{
    AlertRecorder rec;
    tyxtest::on_other_thread([] {
        int was = isr_set(1);
        ouchstring("%s", "%s%s%n file");
        isr_set(was);
    });
    sched_dequeue();
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].message, "%s%s%n file");
}

// Outside timer-level code the alert shows at once, on whatever thread asks.
TEST_F(AlertDefer, WithoutTimerLevelItShowsAtOnce)
{
    AlertRecorder rec;
    ouchstring("now");
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].message, "now");
    EXPECT_FALSE(deferredalert_pending());
}

TEST_F(AlertDefer, StackOverflowReportShowsTheTwoPartAlertThenTheShortOne)
{
    AlertRecorder rec;
    object *owner = schedtest::new_owner();
    __atomic_store_n(&g_tyx_overflow_owner, owner, __ATOMIC_RELEASE);
    stackouch();
    EXPECT_TRUE(sched_isstopped());
    stackouch();
    ASSERT_EQ(rec.shown.size(), 2u);
    EXPECT_EQ(rec.shown[0].message, "Stack overflow.");
    EXPECT_EQ(rec.shown[0].explanation,
              "Objects are probably connected in a loop. Choose Resume to restart the scheduler.");
    EXPECT_EQ(rec.shown[1].message, "Stack overflow. Choose Resume to restart the scheduler");
    EXPECT_EQ(rec.shown[1].explanation, "");
    EXPECT_TRUE(tyxtest::posted(1, "this object was involved in a stack overflow"));
    sched_restart();
    freeobject(owner);
}

// While a question is up the stop key does not stop the scheduler; after it
// the earlier setting is back.
TEST_F(AlertDefer, AQuestionHoldsOffTheStopKey)
{
    int during = -1;
    static int *seen;
    seen = &during;
    alert_presenter previous = alert_setpresenter([](const alert_request *r) -> int16_t {
        *seen = sched_ignorecancel(1); // reads the setting, keeps it on
        return r->defaultresult;
    });
    EXPECT_EQ(advise("Go on?"), 1);
    alert_setpresenter(previous);
    EXPECT_EQ(during, 1);
    EXPECT_EQ(sched_ignorecancel(0), 0) << "restored after the question";
}
