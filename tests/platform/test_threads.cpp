// Threads, mutexes, conditions, critical regions and task stacks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pthread.h>

#include "platform/critical_internal.h"
#include "platform/threads_internal.h"
#include "support/start.h"
#include "support/threads.h"
#include "tyx/critical.h"
#include "tyx/threads.h"

using tyxtest::on_other_thread;

namespace {

// Nothing lives in the fixture: each test makes and frees its own handles, and SetUp only has the
// application running first. Critical derives from it to get the same start.
class Threads : public ::testing::Test {
protected:
    void SetUp() override { tyx_test_start(); }
};

TEST_F(Threads, CreateJoinPassesArgumentAndResult)
{
    int value = 41;
    systhread t = nullptr;
    auto fn = [](void *p) -> void * {
        int *v = static_cast<int *>(p);
        ++*v;
        return p;
    };
    // The unary plus turns the captureless lambda into the plain function pointer that the call
    // takes.
    ASSERT_EQ(systhread_create(+fn, &value, 0, 0, 0, &t), 0);
    void *result = nullptr;
    // The join must come before value is read: value is a plain int, and only the end of the
    // thread orders its increment ahead of the check.
    ASSERT_EQ(systhread_join(t, &result), 0);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(result, &value);
    EXPECT_EQ(systhread_join(nullptr, nullptr), -1);
}

TEST_F(Threads, MainAndTimerIdentity)
{
    EXPECT_TRUE(systhread_ismainthread());
    EXPECT_FALSE(systhread_istimerthread());
    // Both flags start as the opposite of what is expected, so a body that never ran would fail
    // the test.
    bool main_there = true, timer_there = false;
    on_other_thread([&] {
        main_there = systhread_ismainthread();
        // This marks the calling thread as the timer thread, so it is done on a helper thread and
        // leaves the main thread's identity alone.
        systhread_timerstacksetup();
        timer_there = systhread_istimerthread();
    });
    EXPECT_FALSE(main_there);
    EXPECT_TRUE(timer_there);
    EXPECT_FALSE(systhread_istimerthread()); // the main thread is not the timer thread
}

TEST_F(Threads, TaskIdsDifferPerThreadAndStayStable)
{
    uint32_t here = systhread_taskid();
    EXPECT_NE(here, 0u);
    EXPECT_EQ(systhread_taskid(), here);
    uint32_t there = 0;
    on_other_thread([&] { there = systhread_taskid(); });
    EXPECT_NE(there, 0u);
    EXPECT_NE(there, here);
}

TEST_F(Threads, SleepSignsAndZero)
{
    using clk = std::chrono::steady_clock;
    auto t0 = clk::now();
    systhread_sleep(0);
    auto t1 = clk::now();
    // A positive argument counts milliseconds and a negative one microseconds, so -500 must last
    // at least 500 microseconds and 2 at least 2 milliseconds.
    systhread_sleep(-500); // half a millisecond
    auto t2 = clk::now();
    systhread_sleep(2);
    auto t3 = clk::now();
    // Only the zero sleep has an upper bound. The others are checked from below, since a busy
    // machine may stretch a sleep.
    EXPECT_LT(t1 - t0, std::chrono::milliseconds(5));
    EXPECT_GE(t2 - t1, std::chrono::microseconds(500));
    EXPECT_GE(t3 - t2, std::chrono::milliseconds(2));
}

TEST_F(Threads, MutexKinds)
{
    systhread_mutex plain = nullptr, rec = nullptr, check = nullptr;
    ASSERT_EQ(systhread_mutex_new(&plain, 0), 0);
    ASSERT_EQ(systhread_mutex_new(&rec, SYSTHREAD_MUTEX_RECURSIVE), 0);
    ASSERT_EQ(systhread_mutex_new(&check, SYSTHREAD_MUTEX_ERRORCHECK), 0);

    EXPECT_EQ(systhread_mutex_lock(plain), 0);
    EXPECT_NE(systhread_mutex_trylock(plain), 0); // busy, not a deadlock
    EXPECT_EQ(systhread_mutex_unlock(plain), 0);

    EXPECT_EQ(systhread_mutex_lock(rec), 0);
    EXPECT_EQ(systhread_mutex_trylock(rec), 0); // the owner may enter again
    // Each entry needs its own unlock: the lock and the successful trylock make two, so two
    // unlocks follow.
    EXPECT_EQ(systhread_mutex_unlock(rec), 0);
    EXPECT_EQ(systhread_mutex_unlock(rec), 0);

    EXPECT_EQ(systhread_mutex_lock(check), 0);
    EXPECT_NE(systhread_mutex_lock(check), 0); // error-checking refuses a relock
    EXPECT_EQ(systhread_mutex_unlock(check), 0);
    EXPECT_NE(systhread_mutex_unlock(check), 0); // and an unlock it does not hold

    // Every lock above has been matched by an unlock, so no mutex is freed while held.
    systhread_mutex_free(plain);
    systhread_mutex_free(rec);
    systhread_mutex_free(check);
}

TEST_F(Threads, NewlockMakesOnceThenLocks)
{
    systhread_mutex m = nullptr;
    // With a null handle the call makes the mutex and returns holding it, hence the unlock below.
    // With a handle already there it only locks, so the pointer stays the same.
    ASSERT_EQ(systhread_mutex_newlock(&m, 0), 0);
    ASSERT_NE(m, nullptr);
    systhread_mutex first = m;
    EXPECT_EQ(systhread_mutex_unlock(m), 0);
    ASSERT_EQ(systhread_mutex_newlock(&m, 0), 0);
    EXPECT_EQ(m, first);
    systhread_mutex_unlock(m);
    systhread_mutex_free(m);
}

TEST_F(Threads, ConditionHandsOverAValue)
{
    systhread_mutex m = nullptr;
    systhread_cond c = nullptr;
    ASSERT_EQ(systhread_mutex_new(&m, 0), 0);
    ASSERT_EQ(systhread_cond_new(&c, 0), 0);
    struct Shared {
        systhread_mutex m;
        systhread_cond c;
        // ready is the condition itself and is read and written only under m while both threads
        // run.
        int ready;
    } sh{m, c, 0};
    systhread t = nullptr;
    auto producer = [](void *p) -> void * {
        auto *s = static_cast<Shared *>(p);
        systhread_mutex_lock(s->m);
        s->ready = 7;
        systhread_cond_signal(s->c);
        systhread_mutex_unlock(s->m);
        return nullptr;
    };
    // Locking before the producer exists holds it at its own lock until the wait below releases m,
    // so ready is still 0 at the first test of the loop.
    systhread_mutex_lock(m);
    ASSERT_EQ(systhread_create(+producer, &sh, 0, 0, 0, &t), 0);
    // A wait may return without a signal, so the value decides: 0 waits again, 7 ends the loop
    // with m held once more.
    while (!sh.ready)
        systhread_cond_wait(c, m);
    systhread_mutex_unlock(m);
    // The producer may still be inside its unlock when the loop ends. Joining it first keeps the
    // mutex, the condition and sh in existence until it is done.
    systhread_join(t, nullptr);
    EXPECT_EQ(sh.ready, 7);
    EXPECT_EQ(systhread_cond_free(c), 0);
    systhread_mutex_free(m);
}

TEST_F(Threads, KeysRefuseDestructors)
{
    systhread_key key = 0;
    auto dtor = [](void *) {};
    // Both refusals leave nothing to delete, so the same variable serves for the creation that
    // succeeds.
    EXPECT_EQ(systhread_key_create(&key, +dtor), -1);
    EXPECT_EQ(systhread_key_create(nullptr, nullptr), -1);
    ASSERT_EQ(systhread_key_create(&key, nullptr), 0);
    int here = 1;
    EXPECT_EQ(systhread_setspecific(key, &here), 0);
    EXPECT_EQ(systhread_getspecific(key), &here);
    // It starts non-null so that the null read on the other thread proves that the slot is per
    // thread.
    void *there = &here;
    on_other_thread([&] { there = systhread_getspecific(key); });
    EXPECT_EQ(there, nullptr);
    EXPECT_EQ(systhread_key_delete(key), 0);
}

// ---- critical regions

class Critical : public Threads {};

TEST_F(Critical, TimerRegionIsRecursiveAndNamedByNullAndMinusOne)
{
    critical minus_one = reinterpret_cast<critical>(intptr_t(-1));
    // The hold count goes 1, 2 with the two enters, 3 with the tryenter, back to 1 after two exits
    // and to 0 after the last. The other thread gets in only at 0.
    critical_enter(nullptr);
    critical_enter(minus_one); // the same region, entered twice
    int other_try = 0;
    on_other_thread([&] { other_try = critical_tryenter(nullptr); });
    EXPECT_NE(other_try, 0);
    EXPECT_EQ(critical_tryenter(nullptr), 0); // the holder succeeds
    critical_exit(nullptr);
    critical_exit(minus_one);
    on_other_thread([&] { other_try = critical_tryenter(nullptr); });
    EXPECT_NE(other_try, 0); // still held once
    critical_exit(nullptr);
    on_other_thread([&] {
        other_try = critical_tryenter(nullptr);
        // Zero means that the region was entered, so only then is there something to leave, and
        // the thread that entered has to do it.
        if (other_try == 0)
            critical_exit(nullptr);
    });
    EXPECT_EQ(other_try, 0);
}

TEST_F(Critical, ClockRegionIsSeparateFromTimerRegion)
{
    critical clock = critical_clockregion();
    ASSERT_NE(clock, nullptr);
    // The main thread keeps the timer region while the other one tries the clock region. Were they
    // one region, the try would fail.
    critical_enter(nullptr);
    int other_try = -1;
    on_other_thread([&] {
        other_try = critical_tryenter(clock);
        if (other_try == 0)
            critical_exit(clock);
    });
    critical_exit(nullptr);
    EXPECT_EQ(other_try, 0);
    critical_free(clock); // the global region outlives such a call
    critical_enter(clock);
    critical_exit(clock);
}

TEST_F(Critical, OwnRegionsExcludeOtherThreads)
{
    critical r = nullptr;
    // A null pointer also yields 0, so this result alone does not show that a region was made.
    EXPECT_EQ(critical_new(nullptr), 0);
    ASSERT_EQ(critical_new(&r), 0);
    int total = 0;
    struct Ctx {
        critical r;
        int *total;
    } ctx{r, &total};
    auto work = [](void *p) -> void * {
        auto *c = static_cast<Ctx *>(p);
        for (int i = 0; i < 10000; ++i) {
            critical_enter(c->r);
            // The increment reads, adds and writes in separate steps. Without the region two
            // threads could lose counts and end below 20000.
            ++*c->total;
            critical_exit(c->r);
        }
        return nullptr;
    };
    systhread a = nullptr, b = nullptr;
    ASSERT_EQ(systhread_create(+work, &ctx, 0, 0, 0, &a), 0);
    ASSERT_EQ(systhread_create(+work, &ctx, 0, 0, 0, &b), 0);
    // Both joins come before total is read and r is freed, since the workers use both through ctx.
    systhread_join(a, nullptr);
    systhread_join(b, nullptr);
    EXPECT_EQ(total, 20000);
    critical_free(r);
    critical_free(nullptr);
}

// ---- task stacks

TEST_F(Threads, TaskStackPushPopTop)
{
    threadstack *s = threadstack_new(8);
    uint32_t id = 0;
    // The result is the depth, and the top id goes through the pointer. An empty stack gives 0.
    EXPECT_EQ(threadstack_top(s, &id), 0);
    threadstack_push(s);
    threadstack_push(s);
    EXPECT_EQ(threadstack_top(s, &id), 2);
    EXPECT_EQ(id, systhread_taskid());

    // A thread whose id is not on the stack changes nothing by popping.
    on_other_thread([&] { threadstack_pop(s); });
    EXPECT_EQ(threadstack_top(s, &id), 2);

    // Popping removes the topmost entry of the caller, moving later ones down.
    uint32_t other = 0;
    // A push records the calling thread's id, so the stack becomes main, main, other.
    on_other_thread([&] {
        threadstack_push(s);
        other = systhread_taskid();
    });
    EXPECT_EQ(threadstack_top(s, &id), 3);
    EXPECT_EQ(id, other);
    // The top entry belongs to the other thread, so the pop takes the main entry in slot 1 and the
    // other id moves from slot 2 to slot 1.
    threadstack_pop(s);
    uint32_t *slots = nullptr;
    ASSERT_EQ(threadstack_stack(s, &slots), 2);
    EXPECT_EQ(slots[0], systhread_taskid());
    EXPECT_EQ(slots[1], other);
    threadstack_pop(s);
    on_other_thread([&] { threadstack_pop(s); }); // yet another thread: not its entry
    ASSERT_EQ(threadstack_stack(s, &slots), 1);
    EXPECT_EQ(slots[0], other);
    threadstack_free(s);

    s = threadstack_new(8);
    threadstack_pop(s); // empty: nothing
    EXPECT_EQ(threadstack_top(s, &id), 0);
    threadstack_free(s);
}

TEST_F(Threads, TaskStackGrowsPastItsCapacity)
{
    threadstack *s = threadstack_new(8);
    for (int i = 0; i < 40; ++i)
        threadstack_push(s);
    uint32_t *slots = nullptr;
    // The slots are fetched after the last push, so the pointer belongs to the stack grown from 8
    // to 40 entries.
    ASSERT_EQ(threadstack_stack(s, &slots), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(slots[i], systhread_taskid());
    for (int i = 0; i < 40; ++i)
        threadstack_pop(s);
    EXPECT_EQ(threadstack_stack(s, &slots), 0);
    threadstack_free(s);
}

} // namespace
