// Host time and wall-clock functions. Host time is the monotonic clock in
// milliseconds since it was first read; wall-clock seconds count from
// 1 January 1904 in local time.

#include <atomic>
#include <ctime>
#include <mutex>

#include "platform/putback.h"
#include "sched/hosttime.h"
#include "sched/putback.h"
#include "tyx/systimer.h"

namespace {

constexpr int64_t kSeconds1904To1970 = 2082844800;

// Host time counts from its first reading in the process, across restarts.
std::once_flag g_source_once;
int64_t g_start_ns = 0;
// What a test put in place of the host clock; the scheduler's shut-down puts
// it back.
std::atomic<double (*)()> g_override{nullptr};

int64_t monotonic_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

namespace tyx::sched {

double host_ms()
{
    if (double (*fn)() = g_override.load(std::memory_order_acquire)) {
        return fn();
    }
    std::call_once(g_source_once, [] { g_start_ns = monotonic_ns(); });
    return double(monotonic_ns() - g_start_ns) * 0.000001;
}

void set_hostclock(double (*fn)()) { g_override.store(fn, std::memory_order_release); }

// The product passes 32 bits after 24.8 days of ticks; going through 64 bits
// keeps its low 32 bits instead of an undefined conversion.
uint32_t ticks_to_ms(uint32_t ticks)
{
    return static_cast<uint32_t>(static_cast<int64_t>(double(ticks) * 16.666666666666668));
}

} // namespace tyx::sched

extern "C" {

double systimer_gettime(void) { return tyx::sched::host_ms(); }

uint32_t systime_ticks(void) { return static_cast<uint32_t>(monotonic_ns() * 60 / 1000000000); }

uint32_t systime_ms(void) { return tyx::sched::ticks_to_ms(systime_ticks()); }

uint32_t systime_seconds(void)
{
    time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    return static_cast<uint32_t>(int64_t(now) + local.tm_gmtoff + kSeconds1904To1970);
}

void systime_datetime(t_datetime *d)
{
    if (!d) {
        return;
    }
    time_t now = time(nullptr);
    tm t;
    localtime_r(&now, &t);
    *d = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0};
}

void systime_secondstodate(uint32_t seconds, t_datetime *d)
{
    if (!d) {
        return;
    }
    // The seconds are local already: break them down without a zone.
    time_t s = static_cast<time_t>(int64_t(seconds) - kSeconds1904To1970);
    tm t;
    gmtime_r(&s, &t);
    *d = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0};
}

uint32_t systime_datetoseconds(const t_datetime *d)
{
    if (!d) {
        return 0;
    }
    tm t = {};
    t.tm_year = d->year - 1900;
    t.tm_mon = d->month - 1;
    t.tm_mday = d->day;
    t.tm_hour = d->hour;
    t.tm_min = d->minute;
    t.tm_sec = d->second;
    return static_cast<uint32_t>(int64_t(timegm(&t)) + kSeconds1904To1970);
}

} // extern "C"

void hosttime_putback() { tyx::putback(g_override); }
