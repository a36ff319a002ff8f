// The timer thread: a thread of our own that wakes every increment against the
// monotonic clock with absolute-time waits, keeps the timer's millisecond
// time against host time and, with overdrive on, runs the scheduler's polls.
// It asks for real-time priority and quietly goes without when refused. It
// waits on a condition that stopping it signals, so that it ends at once
// instead of at its next wake-up.

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/critical_internal.h"
#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "sched/hosttime.h"
#include "sched/putback.h"
#include "sched/sched_internal.h"
#include "sched/systimer_internal.h"
#include "tyx/critical.h"
#include "tyx/recovery.h"
#include "tyx/systimer.h"

using namespace tyx::sched;

namespace {

constexpr double kMinIncrement = 1.0;

// The timer's time, settings and flags; the scheduler's shut-down stops the
// timer and puts them back.
struct timer_state {
    double timertime = 0;
    double increment = 0;
    char started = 0;
    char acquired = 0;
    char isr = 0;   // raised while the timer thread or the framework polls
    char inisr = 0; // raised only through inisr_set
    std::atomic<bool> again{false};
    std::atomic<void (*)(double)> wakeobserver{nullptr};
};
timer_state s_timer;

std::mutex g_startstop; // start and stop may come from several threads
pthread_t g_thread;
bool g_thread_live = false;
std::atomic<bool> g_running{false};

// What the thread waits on between fires: the deadline, or the stop.
pthread_mutex_t g_waitlock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_wake;
std::once_flag g_wake_once;

void make_wake()
{
    std::call_once(g_wake_once, [] {
        pthread_condattr_t a;
        pthread_condattr_init(&a);
        pthread_condattr_setclock(&a, CLOCK_MONOTONIC);
        pthread_cond_init(&g_wake, &a);
        pthread_condattr_destroy(&a);
    });
}

// Waits until the deadline unless stopped first.
void wait_until(const timespec &deadline)
{
    pthread_mutex_lock(&g_waitlock);
    while (g_running.load(std::memory_order_acquire)) {
        int rc = pthread_cond_timedwait(&g_wake, &g_waitlock, &deadline);
        if (rc == ETIMEDOUT)
            break;
    }
    pthread_mutex_unlock(&g_waitlock);
}

void add_ms(timespec &ts, int64_t ms)
{
    ts.tv_sec += ms / 1000;
    ts.tv_nsec += (ms % 1000) * 1000000;
    if (ts.tv_nsec >= 1000000000) {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000;
    }
}

double diff_ms(const timespec &a, const timespec &b)
{
    return double(a.tv_sec - b.tv_sec) * 1000.0 + double(a.tv_nsec - b.tv_nsec) * 0.000001;
}

void *timer_main(void *)
{
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (g_running.load(std::memory_order_acquire)) {
        if (void (*obs)(double) = s_timer.wakeobserver.load(std::memory_order_relaxed)) {
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            obs(diff_ms(now, next));
        }
        if (mactimer_isr()) {
            clock_gettime(CLOCK_MONOTONIC, &next); // wake-up fields cleared
        }
        // Re-primed every fire with the increment in whole milliseconds.
        int64_t step = static_cast<int64_t>(load(s_timer.increment));
        add_ms(next, step < 1 ? 1 : step);
        wait_until(next);
    }
    return nullptr;
}

bool start_thread()
{
    make_wake();
    g_running.store(true, std::memory_order_release);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    sched_param param = {};
    param.sched_priority =
        sched_get_priority_max(SCHED_FIFO) > 10 ? sched_get_priority_max(SCHED_FIFO) - 10 : 1;
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
    pthread_attr_setschedparam(&attr, &param);
    int rc = pthread_create(&g_thread, &attr, timer_main, nullptr);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        // Real-time priority refused (no permission): an ordinary thread.
        rc = pthread_create(&g_thread, nullptr, timer_main, nullptr);
    }
    g_thread_live = rc == 0;
    if (!g_thread_live) {
        g_running.store(false, std::memory_order_release);
    }
    return g_thread_live;
}

void stop_thread()
{
    if (!g_thread_live) {
        return;
    }
    pthread_mutex_lock(&g_waitlock);
    g_running.store(false, std::memory_order_release);
    pthread_cond_signal(&g_wake);
    pthread_mutex_unlock(&g_waitlock);
    if (pthread_equal(g_thread, pthread_self())) {
        pthread_detach(g_thread); // stopped from one of its own polls
    } else {
        pthread_join(g_thread, nullptr);
    }
    g_thread_live = false;
}

void mactimer_start()
{
    if (load(s_timer.acquired)) {
        return;
    }
    host_ms(); // chooses the host-time source
    if (load(s_timer.increment) == 0) {
        systimer_setinterval(1);
    }
    if (start_thread()) {
        store(s_timer.acquired, char(1));
    }
}

void mactimer_stop()
{
    store(s_timer.acquired, char(0));
    stop_thread();
}

struct TimerLevel {
    TimerLevel() { store(s_timer.isr, char(1)); }
    ~TimerLevel() { store(s_timer.isr, char(0)); }
};

} // namespace

namespace tyx::sched {

char *timerlevel_flag() { return &s_timer.isr; }

bool mactimer_isr()
{
    const double now = host_ms();
    const double inc = load(s_timer.increment) > 0 ? load(s_timer.increment) : kMinIncrement;
    bool resync = false;
    const double drift = now - load(s_timer.timertime);
    if (drift > inc || drift < -inc) {
        store(s_timer.timertime, now);
        resync = true;
    }
    if (overdrive() && !load(s_timer.isr)) {
        systimer_pollaction();
    }
    store(s_timer.timertime, load(s_timer.timertime) + inc);
    return resync;
}

void timer_setwakeobserver(void (*fn)(double))
{
    s_timer.wakeobserver.store(fn, std::memory_order_relaxed);
}

} // namespace tyx::sched

extern "C" {

void systimer_start(void)
{
    std::lock_guard<std::mutex> g(g_startstop);
    if (load(s_timer.started)) {
        return;
    }
    store(s_timer.timertime, 0.0);
    mactimer_start();
    store(s_timer.started, char(1));
}

void systimer_stop(void)
{
    std::lock_guard<std::mutex> g(g_startstop);
    if (!load(s_timer.started)) {
        return;
    }
    mactimer_stop();
    store(s_timer.started, char(0));
}

int systimer_started(void) { return load(s_timer.started); }
void systimer_settime(double ms) { store(s_timer.timertime, ms); }
void systimer_reset(void) { store(s_timer.timertime, 0.0); }
double systimer_gettimertime(void) { return load(s_timer.timertime); }

void systimer_setinterval(double ms)
{
    store(s_timer.increment, ms > kMinIncrement ? ms : kMinIncrement);
}

double systimer_getinterval(void)
{
    double inc = load(s_timer.increment);
    return inc > 0 ? inc : kMinIncrement;
}

void systimer_pollaction(void)
{
    if (critical_tryenter(nullptr) != 0) {
        return; // the timer region is busy: this period is skipped
    }
    {
        TimerLevel level;
        sysexception_set(0);
        struct Leave {
            ~Leave() { critical_exit(nullptr); }
        } leave;
        sched_poll();
    }
}

void systimer_takeaction(void)
{
    char expected = 0;
    if (!std::atomic_ref<char>(s_timer.isr).compare_exchange_strong(expected, char(1))) {
        s_timer.again.store(true); // a poll runs: it polls once more
        return;
    }
    struct Lower {
        ~Lower() { store(s_timer.isr, char(0)); }
    } lower;
    do {
        s_timer.again.store(false);
        if (overdrive() && critical_tryenter(nullptr) == 0) {
            critical clocks = critical_clockregion();
            if (critical_tryenter(clocks) == 0) {
                sysexception_set(0);
                sched_takepoll();
                critical_exit(clocks);
            }
            critical_exit(nullptr);
        }
    } while (s_timer.again.load());
}

int isr_set(int value)
{
    return std::atomic_ref<char>(s_timer.isr).exchange(static_cast<char>(value ? 1 : 0));
}

int inisr_set(int value)
{
    return std::atomic_ref<char>(s_timer.inisr).exchange(static_cast<char>(value ? 1 : 0));
}

int systimer_attimerlevel(void) { return load(s_timer.isr) || load(s_timer.inisr); }

} // extern "C"

void systimer_putback()
{
    systimer_stop();
    std::lock_guard<std::mutex> g(g_startstop);
    tyx::putback(s_timer);
}
