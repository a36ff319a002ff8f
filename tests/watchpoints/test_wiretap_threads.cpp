// Recording on the timer thread while the window reads on the main thread:
// a clock, run by the system timer with overdrive on, sends 10,000 messages
// through a watched cord in bursts while the main thread reads the row's
// cells and menu over and over. Clean under ThreadSanitizer; the count and
// the texts come out whole.
#include "watchpoints/watchpoints_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "sched/clocks_internal.h"
#include "sched/systimer_internal.h"
#include "tyx/clocks.h"
#include "tyx/jdataview.h"
#include "tyx/systimer.h"
#include "tyx/threads.h"

using namespace wptest;

namespace {

constexpr int kMessages = 10000;
constexpr int kBurst = 50;

struct Sender {
    outlet *out = nullptr;
    t_clock *clock = nullptr;
    std::atomic<int> sent{0};
    std::atomic<int> offtimer{0};
};

void sender_tick(Sender *s)
{
    if (!systhread_istimerthread())
        s->offtimer++;
    const int from = s->sent.load();
    for (int i = from; i < from + kBurst && i < kMessages; i++)
        outlet_int(s->out, i);
    s->sent = from + kBurst < kMessages ? from + kBurst : kMessages;
    if (s->sent < kMessages)
        clock_delay(s->clock, 1);
}

} // namespace

TEST_F(Watchpoints, RecordingOnTheTimerThreadWhileTheWindowReads)
{
    t_jpatchline *quiet = connect(p, "t b", "t b");
    ASSERT_NE(quiet, nullptr);
    t_wiretap *w = add(quiet);
    ASSERT_NE(w, nullptr);
    tapcontroller_show();
    object *dv = tapviewer_dataview(tapcontroller_viewer());
    void *row = tapviewer_row(tapcontroller_viewer(), 0);
    ASSERT_TRUE(dv && row);

    Sender s;
    s.out = quiet->outlet_;
    s.clock = clock_new(&s, reinterpret_cast<method>(sender_tick));
    sched_setoverdrive(1, nullptr);
    systimer_start();
    clock_delay(s.clock, 1);
    char text[2048];
    int reads = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (s.sent < kMessages && std::chrono::steady_clock::now() < until) {
        for (const char *column : {"value", "count", "history"})
            jdataview_getcelltext(dv, gensym(column), row, text, sizeof text);
        atom items[8];
        t_atom_long n = 8;
        char *on = nullptr;
        jdataview_getcellmenu(dv, gensym("number"), row, &n, items, &on);
        if (on)
            sysmem_freeptr(on);
        reads++;
    }
    systimer_stop();
    sched_setoverdrive(0, nullptr);
    clock_free(s.clock);
    ASSERT_EQ(s.sent.load(), kMessages) << "the clock ran to the end";
    EXPECT_EQ(s.offtimer.load(), 0) << "every burst came from the timer thread";
    EXPECT_GT(reads, 0);
    EXPECT_EQ(wiretap_getcount(w), kMessages);
    jdataview_getcelltext(dv, gensym("value"), row, text, sizeof text);
    EXPECT_STREQ(text, "9999");
    jdataview_getcelltext(dv, gensym("history"), row, text, sizeof text);
    EXPECT_STREQ(text, "9998 9997 9996");
    EXPECT_EQ(wiretap_historycount(w), 2048);
    run_queues();
}
