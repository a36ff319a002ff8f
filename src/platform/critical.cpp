// Critical regions: recursive mutexes, with the timer and clock regions made
// once for the whole process.
#include "platform/critical_internal.h"
#include "tyx/critical.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<critical> g_timer_region{nullptr};
std::atomic<critical> g_clock_region{nullptr};
std::once_flag g_regions_once;

// The timer region is needed by anything that connects or frees objects, so
// it is made on first use as well as at start-up.
critical timer_region()
{
    critical r = g_timer_region.load(std::memory_order_acquire);
    if (!r) {
        critical_init();
        r = g_timer_region.load(std::memory_order_acquire);
    }
    return r;
}

critical resolve(critical region)
{
    if (!region || region == reinterpret_cast<critical>(intptr_t(-1)))
        return timer_region();
    return region;
}

} // namespace

extern "C" {

void critical_init(void)
{
    std::call_once(g_regions_once, [] {
        critical t = nullptr, c = nullptr;
        critical_new(&t);
        critical_new(&c);
        g_timer_region.store(t, std::memory_order_release);
        g_clock_region.store(c, std::memory_order_release);
    });
}

critical critical_clockregion(void)
{
    critical r = g_clock_region.load(std::memory_order_acquire);
    if (!r) {
        critical_init();
        r = g_clock_region.load(std::memory_order_acquire);
    }
    return r;
}

t_max_err critical_new(critical *out)
{
    if (!out)
        return 0;
    return systhread_mutex_new(out, SYSTHREAD_MUTEX_RECURSIVE);
}

void critical_enter(critical region) { systhread_mutex_lock(resolve(region)); }

void critical_exit(critical region) { systhread_mutex_unlock(resolve(region)); }

t_max_err critical_tryenter(critical region) { return systhread_mutex_trylock(resolve(region)); }

// The two global regions live as long as the process; freeing one by its
// name would leave every later enter with a dangling mutex.
void critical_free(critical region)
{
    if (!region || region == reinterpret_cast<critical>(intptr_t(-1)))
        return;
    if (region == g_timer_region.load() || region == g_clock_region.load())
        return;
    systhread_mutex_free(region);
}

} // extern "C"
