// The console sink: rows made from the posts by their flags, the overflow
// report, the drain rate on logical time, posts from several threads while
// the main thread drains, rows of objects freed since, tracing, and copy,
// clear and save of the kept rows.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "kernel/messages/msgstack_internal.h"
#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "sched/systimer_internal.h"
#include "shell/console/sink_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/classes.h"
#include "tyx/clocks.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using tyx::console::Row;

namespace {

// A posting object whose console name is its "postname" answer.
struct poster {
    // The header stays the first member: object_alloc's result is cast straight to poster, and the
    // same pointer is passed to the object_ calls as a plain object.
    object p_ob;
    symbol *p_name;
};

void poster_postname(poster *x, symbol **name) { *name = x->p_name; }

mclass *poster_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("sinktest_poster", nullptr, nullptr, sizeof(poster), nullptr, 0);
        class_addmethod(c, TYX_METHOD(poster_postname), "postname", A_CANT, 0);
        return c;
    });
}

// The caller owns the result and frees it with object_free. The name is set before the object is
// handed out, because poster_postname answers with p_name as it finds it.
poster *new_poster(const char *name)
{
    auto *p = static_cast<poster *>(object_alloc(poster_class()));
    p->p_name = gensym(name);
    return p;
}

class ConsoleSink : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        systimer_settime(0);
        sched_poll();
        // The rows left by start-up and the poll are taken and dropped before the sink listens, so
        // that a test counts its own posts alone.
        console_takerows();
        tyx::console::sink_keeprows(true);
        tyx::console::sink_listen(true);
    }
    void TearDown() override
    {
        // One test turns tracing on, which moves the drain off the low-priority queue; the tests
        // after it need that way back.
        msg_debug_setholdsexecution(0);
        tyx::console::sink_listen(false);
        tyx::console::sink_keeprows(false);
    }

    // Logical time t: due clocks run, then the low-priority queue.
    static void run_at(double t)
    {
        // The order matters: a clock due at t asks for the drain during the poll, and the dequeue
        // after it runs that drain in the same call. With the last two swapped the rows would come
        // one call later.
        systimer_settime(t);
        sched_poll();
        sched_dequeue();
    }

    static std::vector<std::string> texts()
    {
        // Name and text are joined so that one comparison checks both. A post without an object
        // has an empty name and reads "|after".
        std::vector<std::string> out;
        for (const Row &r : tyx::console::sink_rows())
            out.push_back(r.name + "|" + r.text);
        return out;
    }
};

TEST_F(ConsoleSink, TenThousandAndOnePostsGiveTenThousandRowsAndOneReport)
{
    for (int i = 0; i < CONSOLE_MAXROWS + 1; i++)
        object_poststring(nullptr, 0, 7, ("line " + std::to_string(i)).c_str());
    tyx::console::sink_drain();
    std::vector<Row> rows = tyx::console::sink_rows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(CONSOLE_MAXROWS + 1));
    EXPECT_EQ(rows.front().text, "line 0");
    EXPECT_EQ(rows[CONSOLE_MAXROWS - 1].text, "line 9999");
    EXPECT_EQ(rows.back().kind, 1);
    EXPECT_EQ(rows.back().name, "");
    EXPECT_EQ(rows.back().text, "Too many lines (> 10000) were posted to the Tyx Window at once; "
                                "output truncated.");
    // Drained empty, the queue takes posts again and reports nothing more.
    tyx::console::sink_clear();
    post("after");
    tyx::console::sink_drain();
    EXPECT_EQ(texts(), (std::vector<std::string>{"|after"}));
}

TEST_F(ConsoleSink, FlagsMakeRowsOfTheBufferedText)
{
    poster *a = new_poster("A");
    poster *b = new_poster("B");
    struct post_step {
        poster *who;
        int flags;
        const char *text;
    };
    // The flags add up: 2 adds the text, 4 ends the row, and 1 starts a new one, so 7 is a whole
    // row by itself. In the first case flags 4 come without 2, hence "ignored" never shows. Flags
    // 6 lack the 1, so "y" from B joins the row of A, which keeps the name A. Texts that share a
    // row are joined by a space.
    struct {
        const char *what;
        std::vector<post_step> posts;
        std::vector<std::string> rows;
    } cases[] = {
        {"text, then end", {{a, 2, "first"}, {a, 4, "ignored"}}, {"A|first"}},
        {"two texts, then end", {{a, 2, "one"}, {a, 2, "two"}, {a, 4, ""}}, {"A|one two"}},
        {"text from A, then a whole row from B", {{a, 2, "a"}, {b, 7, "b"}}, {"A|a", "B|b"}},
        {"flags 6 extend the previous row", {{a, 7, "x"}, {b, 6, "y"}}, {"A|x y"}},
        {"flags 8 with the same object go on", {{a, 2, "a"}, {a, 10, "b"}, {a, 4, ""}}, {"A|a b"}},
        {"flags 8 with another object start a row",
         {{a, 2, "a"}, {b, 10, "b"}, {b, 4, ""}},
         {"A|a", "B|b"}},
        {"the front ends' flags: one row each", {{a, 7, "1"}, {a, 7, "2"}}, {"A|1", "A|2"}},
    };
    for (const auto &k : cases) {
        // Each case starts with no rows, as texts() gives back everything kept since the last
        // clear. The closing post with flags 1 does the same for the buffer, so half a row can't
        // run into the next case.
        tyx::console::sink_clear();
        for (const post_step &p : k.posts)
            object_poststring(p.who, 0, static_cast<int16_t>(p.flags), p.text);
        object_poststring(nullptr, 0, 1, ""); // finishes what is buffered
        tyx::console::sink_drain();
        EXPECT_EQ(texts(), k.rows) << k.what;
    }
    object_free(a);
    object_free(b);
}

TEST_F(ConsoleSink, ALongTextIsCutAtTheLineBuffer)
{
    // 3000 characters exceed both limits, so each of the two ways of posting has to cut.
    std::string text(3000, 'x');
    post("%s", text.c_str());
    tyx::console::sink_drain();
    std::vector<Row> rows = tyx::console::sink_rows();
    ASSERT_EQ(rows.size(), 1u);
    // The formatting front end keeps 2047 characters, the line buffer 2049.
    EXPECT_LE(rows[0].text.size(), tyx::console::kLineChars);
    // This way there is no formatting step: the whole text reaches the line buffer, and the cut
    // falls at exactly kLineChars. The first row was not cleared, so this one is at index 1.
    object_poststring(nullptr, 0, 7, text.c_str());
    tyx::console::sink_drain();
    rows = tyx::console::sink_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text, std::string(tyx::console::kLineChars, 'x'));
}

TEST_F(ConsoleSink, DrainsAtMostOnceEveryTwoHundredMilliseconds)
{
    run_at(1000);
    post("one"); // asks for a drain at once
    EXPECT_FALSE(tyx::console::sink_armed());
    // The time is the same as before the post: with no wait running, the drain needs only the
    // queue to be run, not a later clock.
    run_at(1000);
    EXPECT_EQ(texts(), (std::vector<std::string>{"|one"}));

    run_at(1010);
    post("two"); // within 200 ms of the last drain: the clock is armed
    EXPECT_TRUE(tyx::console::sink_armed());
    run_at(1020);
    post("three"); // nothing more
    // 10 ms short of 1000 + 200, so the posts of 1010 and 1020 are both still waiting; a single
    // drain then brings them together.
    run_at(1190);
    EXPECT_EQ(texts(), (std::vector<std::string>{"|one"}));
    run_at(1200); // the clock fires and the drain follows
    EXPECT_EQ(texts(), (std::vector<std::string>{"|one", "|two", "|three"}));
    EXPECT_FALSE(tyx::console::sink_armed());
    // Counted from the drain just made: 1200 + 200.
    EXPECT_DOUBLE_EQ(tyx::console::sink_nextdrain(), 1400);
}

TEST_F(ConsoleSink, PostsFromSeveralThreadsWhileTheMainThreadDrains)
{
    // 4 * 2000 = 8000 posts stay below CONSOLE_MAXROWS, so the overflow report can't appear among
    // the rows even if no drain comes before the threads are done.
    constexpr int kThreads = 4, kEach = 2000;
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([t, &done] {
            for (int i = 0; i < kEach; i++)
                post("%d %d", t, i);
            done.fetch_add(1);
        });
    }
    double now = 0;
    while (done.load() < kThreads) {
        // Logical time moves 50 a pass, so the 200 ms between two drains go by in four passes and
        // drains can fall while the threads are still posting.
        now += 50;
        run_at(now);
    }
    for (std::thread &t : threads)
        t.join();
    // Picks up what was posted after the last pass of the loop. It comes after the joins, when no
    // thread can add more.
    tyx::console::sink_drain();
    // The number expected next from each thread. Rows of different threads may mix in any order,
    // but those of one thread must count up without a gap.
    std::vector<int> next(kThreads, 0);
    size_t count = 0;
    for (const Row &r : tyx::console::sink_rows()) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(r.text.c_str(), "%d %d", &t, &i), 2) << r.text;
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(i, next[static_cast<size_t>(t)]) << "thread " << t << " out of order";
        next[static_cast<size_t>(t)] = i + 1;
        ++count;
    }
    // The order check alone would miss posts lost at the end: without "3 1999" the remaining rows
    // still count up correctly.
    EXPECT_EQ(count, static_cast<size_t>(kThreads * kEach));
}

// Rows hold no freed object: the name is the one at post time, the object
// is gone from the row whether it was freed before or after the drain.
TEST_F(ConsoleSink, RowsLetGoOfObjectsFreedSince)
{
    poster *before = new_poster("early");
    object_post(before, "posted");
    before->p_name = gensym("renamed"); // the name was taken when posted
    object_free(before);
    poster *after = new_poster("late");
    object_post(after, "kept");
    tyx::console::sink_drain();
    std::vector<Row> rows = tyx::console::sink_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "early");
    EXPECT_EQ(rows[0].object(), nullptr);
    EXPECT_EQ(rows[1].object(), after);
    object_free(after);
    rows = tyx::console::sink_rows();
    EXPECT_EQ(rows[1].name, "late");
    EXPECT_EQ(rows[1].object(), nullptr);
    // A new object at the freed one's address is not taken for it.
    poster *again = new_poster("again");
    EXPECT_EQ(tyx::console::sink_rows()[1].object(), nullptr);
    object_free(again);
}

TEST_F(ConsoleSink, WhileTracingTheSystemQueueElementDrains)
{
    run_at(1000);
    msg_debug_setholdsexecution(1);
    post("traced");
    run_at(1000); // the low-priority queue does not run the drain
    sched_dequeue();
    EXPECT_TRUE(texts().empty());
    // Only the time is set here, not run_at, which would also run the low-priority queue. The row
    // can therefore come from nothing but sysqelem_dequeue.
    systimer_settime(1100);
    sysqelem_dequeue();
    EXPECT_EQ(texts(), (std::vector<std::string>{"|traced"}));
}

TEST_F(ConsoleSink, RowsAreNotKeptWithoutAViewer)
{
    // The sink goes on listening, as SetUp left it. The drain must still empty the queue, which
    // console_pending shows, while adding no rows.
    tyx::console::sink_keeprows(false);
    for (int i = 0; i < 100; i++)
        post("dropped %d", i);
    tyx::console::sink_drain();
    EXPECT_EQ(tyx::console::sink_rowcount(), 0u);
    EXPECT_EQ(console_pending(), 0);
}

TEST_F(ConsoleSink, CopyClearAndSaveTheRows)
{
    poster *p = new_poster("printer");
    object_post(p, "hello");
    post("plain");
    object_error(p, "oops");
    tyx::console::sink_drain();
    // The indices pick rows: 0 and 1 are copied and the error at 2 is left out. A row without a
    // name gets no ": " in front.
    EXPECT_EQ(tyx::console::sink_copytext({0, 1}), "printer: hello\nplain\n");

    // A writable array, since mkdtemp puts the real name over the X's.
    char dir[] = "/tmp/sinktestXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char name[TYX_PATH_CHARS] = "";
    int16_t folder = 0;
    // The temporary stream closes at the end of the statement, so the '?' is in the file before
    // sink_saveto runs. It must be gone from the text read back.
    std::ofstream(std::string(dir) + "/console.txt").put('?'); // replaced whole
    ASSERT_EQ(path_frompathname((std::string(dir) + "/console.txt").c_str(), &folder, name), 0);
    ASSERT_EQ(tyx::console::sink_saveto("console.txt", folder), 0);
    std::ifstream in(std::string(dir) + "/console.txt");
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "printer: hello\nplain\nprinter: oops\n");

    // Takes out the middle row only; the rows around it stay in order.
    tyx::console::sink_clear({1});
    EXPECT_EQ(texts(), (std::vector<std::string>{"printer|hello", "printer|oops"}));
    tyx::console::sink_clear();
    EXPECT_EQ(tyx::console::sink_rowcount(), 0u);
    // No rows: nothing written.
    EXPECT_NE(tyx::console::sink_saveto("empty.txt", folder), 0);
    EXPECT_FALSE(std::ifstream(std::string(dir) + "/empty.txt").good());
    // rmdir removes only an empty folder, so the file goes first.
    std::remove((std::string(dir) + "/console.txt").c_str());
    rmdir(dir);
    object_free(p);
}

} // namespace
