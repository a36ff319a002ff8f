// The unique tick count over the monotonic clock.
#include "platform/tickcount.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<uint32_t> s_last{0};

uint32_t ticks_now()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    auto elapsed = duration_cast<microseconds>(steady_clock::now() - start).count();
    return static_cast<uint32_t>(elapsed * 60 / 1000000);
}

} // namespace

uint32_t UniqueTickCount()
{
    uint32_t now = ticks_now();
    uint32_t last = s_last.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        // A tick that has been handed out already gives way to the next one.
        next = (now > last) ? now : last + 1;
    } while (!s_last.compare_exchange_weak(last, next, std::memory_order_relaxed));
    return next;
}
