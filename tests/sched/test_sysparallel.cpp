// Worker pools: worker counts, where the workers run, one task at a time per
// pool (a second caller is refused, never given a share), benchmarks, the
// messages, and a slot whose thread cannot start.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "sched/sysparallel_internal.h"
#include "sched_support.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"
#include "tyx/sysparallel.h"

namespace {


// Filled by the workers of one or more tasks and read by the test once execute has returned. The
// multiset keeps one entry per run, so count(id) tells how often a worker ran, while the set keeps
// each thread once however many workers it ran.
struct Record {
    std::mutex m;
    std::multiset<int> ids;
    std::set<std::thread::id> threads;
    std::thread::id last_thread; // of the worker with the highest id
};

// Expects the task's data to point to a Record. Workers run at the same time on several threads,
// so both containers change only under the lock.
void record(t_sysparallel_worker *w)
{
    auto *r = static_cast<Record *>(w->data);
    std::lock_guard<std::mutex> lock(r->m);
    r->ids.insert(w->id);
    r->threads.insert(std::this_thread::get_id());
    if (w->id == w->task->workercount - 1)
        r->last_thread = std::this_thread::get_id();
}

void nothing(t_sysparallel_worker *) {}

// Owns a task for one scope. Declare it after the Record or Gate it points to, so that the task is
// freed before its data goes. A failed creation leaves t null, and the constructor and destructor
// then leave it alone.
struct Task {
    t_sysparallel_task *t;
    Task(void *data, method fn, t_atom_long n, char priority = 0)
        : t(sysparallel_task_new(data, fn, n))
    {
        if (t)
            t->priority = priority;
    }
    ~Task()
    {
        if (t)
            object_free(t);
    }
};

// Zero takes the processor count and a negative number its magnitude, both held to 64: -3 gives 3
// workers, -100 gives 64.
TEST(WorkerPools, SizeTasksFromTheCountOrTheProcessors)
{
    tyx_test_start();
    const t_atom_long cpus = sysparallel_processorcount();
    ASSERT_GE(cpus, 1);
    const struct {
        t_atom_long asked, made;
    } cases[] = {{0, cpus > 64 ? 64 : cpus},
                 {100, 64},
                 {-3, 3},
                 {1, 1},
                 {63, 63},
                 {64, 64},
                 {-63, 63},
                 {-100, 64}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        Task task(nullptr, TYX_METHOD(nothing), c.asked);
        ASSERT_NE(task.t, nullptr);
        EXPECT_EQ(task.t->workercount, c.made);
        for (int32_t i = 0; i < c.made; i++) {
            ASSERT_NE(task.t->workers[i], nullptr);
            EXPECT_EQ(task.t->workers[i]->id, i);
            EXPECT_EQ(task.t->workers[i]->task, task.t);
        }
        // The entry after the last worker must be null. With 64 workers the check is skipped, so
        // index 64 is never read.
        if (c.made < 64) {
            EXPECT_EQ(task.t->workers[c.made], nullptr);
        }
    }
    EXPECT_EQ(sysparallel_task_new(nullptr, nullptr, 4), nullptr);
    EXPECT_EQ(sysparallel_worker_new(nullptr, TYX_METHOD(nothing), nullptr), nullptr);
}

TEST(WorkerPools, RunEveryWorkerOnceWithTheLastOnTheCallingThread)
{
    tyx_test_start();
    for (char priority :
         {char(0), char(SYSPARALLEL_PRIORITY_MEDIUM), char(SYSPARALLEL_PRIORITY_HIGH)}) {
        SCOPED_TRACE(int(priority));
        Record r;
        Task task(&r, TYX_METHOD(record), 8, priority);
        // The same task runs three times: 24 runs in all, 3 for each id, yet still 8 thread ids,
        // so the later rounds must not bring in new threads.
        for (int round = 0; round < 3; round++)
            ASSERT_EQ(sysparallel_task_execute(task.t), 0);
        for (int id = 0; id < 8; id++)
            EXPECT_EQ(r.ids.count(id), 3u) << id;
        EXPECT_EQ(r.last_thread, std::this_thread::get_id());
        EXPECT_EQ(r.threads.size(), 8u); // seven slot threads and this one
    }
}

TEST(WorkerPools, OneWorkerRunsOnTheCallingThreadOnly)
{
    tyx_test_start();
    Record r;
    Task task(&r, TYX_METHOD(record), 1);
    ASSERT_EQ(sysparallel_task_execute(task.t), 0);
    ASSERT_EQ(r.threads.size(), 1u);
    EXPECT_EQ(*r.threads.begin(), std::this_thread::get_id());
}

// A task whose workers wait until they are let go.
struct Gate {
    // Guards entered and open, and goes with cv for both waits: the test's for the workers to
    // arrive, and the workers' for the gate to open.
    std::mutex m;
    std::condition_variable cv;
    int entered = 0;
    bool open = false;
    static void work(t_sysparallel_worker *w)
    {
        auto *g = static_cast<Gate *>(w->data);
        std::unique_lock<std::mutex> lock(g->m);
        g->entered++;
        // The test and the workers already inside wait on the same condition variable, so all are
        // woken. Those workers find open still false and sleep on.
        g->cv.notify_all();
        g->cv.wait(lock, [g] { return g->open; });
    }
};

TEST(WorkerPools, ASecondTaskOnABusyPoolIsRefused)
{
    tyx_test_start();
    // With 1 the only worker runs on the runner's thread and needs no slot thread, yet the pool
    // must count as busy just as with 3.
    for (t_atom_long first : {1, 3}) {
        SCOPED_TRACE(first);
        Gate gate;
        Task busy(&gate, TYX_METHOD(Gate::work), first, SYSPARALLEL_PRIORITY_MEDIUM);
        // 99 is neither success nor refusal, so a result that was never stored can't pass for one.
        std::atomic<t_max_err> result{99};
        // Execute doesn't return while its workers wait at the gate, so it needs a thread of its
        // own.
        std::thread runner([&] { result = sysparallel_task_execute(busy.t); });
        {
            std::unique_lock<std::mutex> lock(gate.m);
            // Without this wait the tasks below could reach the pool before the busy one and run.
            gate.cv.wait(lock, [&] { return gate.entered == first; });
        }
        Record r;
        Task second(&r, TYX_METHOD(record), 2, SYSPARALLEL_PRIORITY_MEDIUM);
        Task single(&r, TYX_METHOD(record), 1, SYSPARALLEL_PRIORITY_MEDIUM);
        EXPECT_EQ(sysparallel_task_execute(second.t), -1);
        EXPECT_EQ(sysparallel_task_execute(single.t), -1);
        EXPECT_TRUE(r.ids.empty()); // nothing of theirs ran
        // Another pool is free meanwhile.
        Task other(&r, TYX_METHOD(record), 2, 0);
        EXPECT_EQ(sysparallel_task_execute(other.t), 0);
        {
            // Set under the mutex, so that a worker between testing open and falling asleep can't
            // miss the notification.
            std::lock_guard<std::mutex> lock(gate.m);
            gate.open = true;
        }
        gate.cv.notify_all();
        runner.join();
        EXPECT_EQ(result.load(), 0);
        // The other pool's task left two ids here; cleared, the two expected below come from the
        // second task alone.
        r.ids.clear();
        EXPECT_EQ(sysparallel_task_execute(second.t), 0);
        EXPECT_EQ(r.ids.size(), 2u);
    }
}

// Two threads execute tasks on one pool as fast as they can: a task either
// runs whole while the other waits out, or is refused; their workers never
// run at the same time.
struct Shared {
    std::atomic<int> active[2] = {0, 0};
    std::atomic<int> overlaps{0};
};
struct Side {
    Shared *shared;
    int me;
};

// Raises its own side's counter before reading the other's, so when two sides overlap, the one
// that counts itself later sees the other. Workers of one task may overlap freely, hence a counter
// per side.
void exclusive(t_sysparallel_worker *w)
{
    auto *s = static_cast<Side *>(w->data);
    s->shared->active[s->me]++;
    if (s->shared->active[1 - s->me].load() != 0)
        s->shared->overlaps++;
    // Gives the other caller a chance to run while this side still counts as active.
    std::this_thread::yield();
    s->shared->active[s->me]--;
}

TEST(WorkerPools, TwoCallersNeverShareAPool)
{
    tyx_test_start();
    Shared shared;
    Side sides[2] = {{&shared, 0}, {&shared, 1}};
    std::atomic<int> ran{0}, refused{0};
    // Each caller has a task of its own, so the pool is all they compete for. Every attempt adds
    // to exactly one counter: 2 times 400 makes 800.
    auto caller = [&](int me) {
        Task t(&sides[me], TYX_METHOD(exclusive), 4, SYSPARALLEL_PRIORITY_HIGH);
        for (int i = 0; i < 400; i++)
            (sysparallel_task_execute(t.t) == 0 ? ran : refused)++;
    };
    std::thread a(caller, 0), b(caller, 1);
    a.join();
    b.join();
    EXPECT_EQ(shared.overlaps.load(), 0);
    EXPECT_EQ(ran + refused, 800);
    EXPECT_GT(ran.load(), 0);
}

TEST(WorkerPools, BenchmarkTimesLieWithinTheTasks)
{
    tyx_test_start();
    auto sleepy = [](t_sysparallel_worker *) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    // The plus turns the captureless lambda into a plain function pointer.
    Task task(nullptr, TYX_METHOD(+sleepy), 4);
    object_attr_setchar(task.t, gensym("benchmark"), 1);
    ASSERT_EQ(sysparallel_task_execute(task.t), 0);
    EXPECT_GT(task.t->endtime, task.t->begintime);
    for (int i = 0; i < 4; i++) {
        const t_sysparallel_worker *w = task.t->workers[i];
        EXPECT_GE(w->begintime, task.t->begintime) << i;
        EXPECT_LE(w->endtime, task.t->endtime) << i;
        // The worker sleeps for 2 ms; the lower bound of 1.0 leaves room for timer differences.
        EXPECT_GE(w->endtime - w->begintime, 1.0) << i;
    }
    console_takerows();
    sysparallel_task_benchprint(task.t);
    auto lines = tyxtest::row_texts(tyxtest::POST);
    // Four heading lines, one line for each of the 4 workers and the average: 4 + 4 + 1 = 9.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "SYSPARALLEL BENCH");
    EXPECT_EQ(lines[2], "WORKER COUNT: 4");
    EXPECT_EQ(lines[3].rfind("TOTAL TASK TIME:  ", 0), 0u);
    EXPECT_EQ(lines[4].rfind("WORKER[0] TIME:  ", 0), 0u);
    EXPECT_EQ(lines[8].rfind("AVERAGE WORKER TIME: ", 0), 0u);
    // A missing worker is reported, not read.
    t_sysparallel_worker *keep = task.t->workers[1];
    task.t->workers[1] = nullptr;
    sysparallel_task_benchprint(task.t);
    EXPECT_TRUE(tyxtest::posted(tyxtest::POST, "error trying to print worker[1]"));
    // Put back so that the task is whole again when its wrapper frees it.
    task.t->workers[1] = keep;
}

TEST(WorkerPools, AnswerTheirMessages)
{
    tyx_test_start();
    Record r, other;
    Task task(&r, TYX_METHOD(nothing), 3);
    object_method(task.t, gensym("data"), &other);
    object_method(task.t, gensym("workerproc"), TYX_METHOD(record));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(task.t->workers[i]->data, &other);
        EXPECT_EQ(task.t->workers[i]->workerproc, TYX_METHOD(record));
    }
    object_method(task.t, gensym("execute"));
    EXPECT_EQ(other.ids.size(), 3u);
    EXPECT_TRUE(r.ids.empty());
    object_method(task.t, gensym("cancel"));
    EXPECT_EQ(task.t->cancel, 1);
    // Sent to a worker, execute runs that one alone: id 0 now counts 2. The cancel flag set above
    // doesn't hold it back.
    object_method(task.t->workers[0], gensym("execute"));
    EXPECT_EQ(other.ids.count(0), 2u);
    object_attr_setlong(task.t, gensym("iteration"), 12);
    EXPECT_EQ(task.t->iteration, 12);
    EXPECT_EQ(object_attr_getlong(task.t->workers[2], gensym("id")), 2);
}

// Takes the place of the thread creation call and fails every time, without starting anything or
// writing to the thread pointer.
t_max_err no_thread(void *(*)(void *), void *, t_ptr_size, t_atom_long, t_atom_long, systhread *)
{
    return -1;
}

TEST(WorkerPools, AWorkerWhoseThreadCannotStartRunsOnTheCaller)
{
    tyx_test_start();
    auto old = tyx::sched::sysparallel_setthreadcreate(no_thread);
    Record r;
    // The high pool's slots beyond the first few have never started.
    Task task(&r, TYX_METHOD(record), 64, SYSPARALLEL_PRIORITY_HIGH);
    EXPECT_EQ(sysparallel_task_execute(task.t), 0);
    // The earlier function goes back before the checks, so the second execute below can start
    // threads again.
    tyx::sched::sysparallel_setthreadcreate(old);
    EXPECT_EQ(r.ids.size(), 64u);
    for (int id = 0; id < 64; id++)
        EXPECT_EQ(r.ids.count(id), 1u) << id;
    // And the pool is free again.
    EXPECT_EQ(sysparallel_task_execute(task.t), 0);
    // 64 ids from each of the two runs.
    EXPECT_EQ(r.ids.size(), 128u);
}

} // namespace
