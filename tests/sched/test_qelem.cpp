// Queue elements: coalescing, the head of the queue, the queue throttle,
// elements that set themselves again, owners freed, and the system queue.
#include <atomic>

#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "sched/sched_internal.h"
#include "sched/systimer_internal.h"
#include "sched_support.h"

using namespace schedtest;

namespace {

using Qelems = Sched;

struct Counted {
    std::vector<int> *log;
    int tag;
    qelem *q = nullptr;
};

void count_run(Counted *c) { c->log->push_back(c->tag); }

// n elements tagged 0..n-1 that log their tag when they run; freed with the test.
struct Elements {
    std::vector<int> log;
    std::vector<Counted> items;

    explicit Elements(int n) : items(static_cast<size_t>(n), Counted{&log, 0})
    {
        for (int i = 0; i < n; i++) {
            items[i].tag = i;
            items[i].q = qelem_new(&items[i], reinterpret_cast<method>(count_run));
        }
    }
    ~Elements()
    {
        for (auto &c : items) {
            qelem_free(c.q);
        }
    }
    Elements(const Elements &) = delete;
    Elements &operator=(const Elements &) = delete;

    qelem *operator[](int i) const { return items[i].q; }
};

TEST_F(Qelems, SetThreeTimesRunsOnce)
{
    Elements v(2);
    qelem_set(v[0]);
    qelem_set(v[1]);
    qelem_set(v[0]);
    qelem_set(v[0]);
    sched_dequeue();
    EXPECT_EQ(v.log, (std::vector<int>{0, 1}));
    EXPECT_EQ(v[0]->q_set, 0);
    sched_dequeue();
    EXPECT_EQ(v.log.size(), 2u);
    qelem_set(v[0]); // runs again once set after it ran
    sched_dequeue();
    EXPECT_EQ(v.log, (std::vector<int>{0, 1, 0}));
}

TEST_F(Qelems, FrontMovesAQueuedElementToTheHead)
{
    Elements v(4);
    qelem_set(v[0]);
    qelem_set(v[1]);
    qelem_set(v[2]);
    qelem_front(v[2]); // already queued: moved
    qelem_front(v[3]); // not queued: put at the head
    qelem_unset(v[0]);
    qelem_set(v[0]); // the tail followed the unlink
    sched_dequeue();
    EXPECT_EQ(v.log, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(Qelems, UnsetLastElementMovesTheTailBack)
{
    Elements v(3);
    qelem_set(v[0]);
    qelem_set(v[1]);
    qelem_unset(v[1]);
    qelem_set(v[2]);
    qelem_front(v[1]);
    qelem_unset(v[0]);
    qelem_unset(v[2]);
    qelem_set(v[0]);
    sched_dequeue();
    EXPECT_EQ(v.log, (std::vector<int>{1, 0}));
}

TEST_F(Qelems, ThrottleSpreadsTheQueueOverTicks)
{
    Elements v(15);
    for (auto &c : v.items) {
        qelem_set(c.q);
    }
    sched_dequeue();
    EXPECT_EQ(v.log.size(), 10u);
    sched_dequeue();
    ASSERT_EQ(v.log.size(), 15u);
    for (int i = 0; i < 15; i++) {
        EXPECT_EQ(v.log[i], i);
    }
}

struct Self {
    qelem *q;
    int runs = 0;
    bool front = false;
};

TEST_F(Qelems, ElementSettingItselfRunsOncePerTick)
{
    Self s{nullptr};
    s.q = qelem_new(&s, reinterpret_cast<method>(+[](Self *x) {
        x->runs++;
        qelem_set(x->q);
    }));
    qelem_set(s.q);
    sched_dequeue();
    EXPECT_EQ(s.runs, 1);
    sched_dequeue();
    EXPECT_EQ(s.runs, 2);
    // Put at the head during the run it counts against the tick's count.
    Self f{nullptr};
    f.q = qelem_new(&f, reinterpret_cast<method>(+[](Self *x) {
        x->runs++;
        qelem_front(x->q);
    }));
    qelem_unset(s.q);
    qelem_set(f.q);
    sched_dequeue();
    EXPECT_EQ(f.runs, 1); // the queue held one element when the run began
    qelem_free(s.q);
    qelem_free(f.q);
}

TEST_F(Qelems, ElementMayFreeItselfWhenItRuns)
{
    struct Box {
        qelem *q;
        bool ran = false;
    } b{nullptr};
    b.q = qelem_new(&b, reinterpret_cast<method>(+[](Box *x) {
        x->ran = true;
        qelem_free(x->q);
    }));
    qelem_set(b.q);
    sched_dequeue();
    EXPECT_TRUE(b.ran);
}

TEST_F(Qelems, ElementsOfAFreedOwnerAreRemoved)
{
    Elements v(3);
    object *owner = new_owner();
    qelem_setowner(v[1], owner);
    EXPECT_EQ(sched_purge_get(owner), 1);
    for (auto &c : v.items) {
        qelem_set(c.q);
    }
    freeobject(owner);
    EXPECT_EQ(v[1]->q_set, 0);
    qelem_set(v[2]); // tail intact
    sched_dequeue();
    EXPECT_EQ(v.log, (std::vector<int>{0, 2}));
}

TEST_F(Qelems, InQueueFlagWhileTheQueueRuns)
{
    int seen = -1;
    qelem *q = qelem_new(&seen, reinterpret_cast<method>(+[](int *s) { *s = sched_isinqueue(); }));
    qelem_set(q);
    sched_dequeue();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(sched_isinqueue(), 0);
    qelem_free(q);
}

struct SysRun {
    std::vector<int> *log;
    int tag;
};

TEST_F(Qelems, SystemQueueRunsTenPerServiceAtMostEveryThirtiethOfASecond)
{
    tyx::sched::sysqelem_settimes(0);
    std::vector<int> log;
    std::vector<SysRun> runs;
    runs.reserve(12);
    std::vector<sysqelem *> elems;
    for (int i = 0; i < 12; i++) {
        runs.push_back({&log, i});
        elems.push_back(sysqelem_new(
            &runs.back(),
            reinterpret_cast<method>(+[](SysRun *r, sysqelem *) { r->log->push_back(r->tag); }),
            nullptr, nullptr));
        ASSERT_NE(elems.back(), nullptr);
        sysqelem_set(elems.back());
    }
    sysqelem_set(elems[0]); // already set: nothing
    struct Step {
        double time;
        size_t total;
    } steps[] = {{10, 0}, {33.3, 0}, {40, 10}, {60, 10}, {73.3, 10}, {73.4, 12}};
    for (const Step &s : steps) {
        systimer_settime(s.time);
        sysqelem_dequeue();
        EXPECT_EQ(log.size(), s.total) << "at " << s.time;
    }
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(log[i], i);
    }
    // Unset before it runs: it never runs.
    sysqelem_set(elems[3]);
    sysqelem_unset(elems[3]);
    systimer_settime(200);
    sysqelem_dequeue();
    EXPECT_EQ(log.size(), 12u);
    for (auto *e : elems) {
        freeobject(e);
    }
}

// Two threads setting one system element at the same moment queue it once:
// the test of its set flag belongs under the queue's region with the append.
TEST_F(Qelems, SystemElementSetFromTwoThreadsAtOnceIsQueuedOnce)
{
    int runs = 0;
    sysqelem *e = sysqelem_new(&runs, reinterpret_cast<method>(+[](int *n, sysqelem *) { ++*n; }),
                               nullptr, nullptr);
    ASSERT_NE(e, nullptr);
    tyx::sched::sysqelem_settimes(0);
    double t = 0;
    int rounds = 0;
    for (; rounds < 300 && runs == rounds; rounds++) {
        std::atomic<int> ready{0};
        auto set = [&] {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            sysqelem_set(e);
        };
        std::thread a(set), b(set);
        a.join();
        b.join();
        systimer_settime(t += 100);
        sysqelem_dequeue();
    }
    EXPECT_EQ(runs, rounds) << "queued twice in round " << rounds;
    freeobject(e);
}

} // namespace
