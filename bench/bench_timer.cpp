// Timer-thread jitter: how late the thread wakes against its absolute
// deadlines over 10 s, as median, 99th percentile and maximum. Whether the
// thread got real-time priority is printed too: without it the tail is the
// machine's ordinary scheduling latency.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "sched/systimer_internal.h"
#include "tyx/systimer.h"

namespace {

constexpr size_t kMaxSamples = 20000;
std::vector<double> g_samples(kMaxSamples);
std::atomic<size_t> g_count{0};
std::atomic<int> g_policy{-1};

void observe(double lateness)
{
    size_t i = g_count.fetch_add(1, std::memory_order_relaxed);
    if (i == 0) {
        g_policy.store(sched_getscheduler(0), std::memory_order_relaxed);
    }
    if (i < kMaxSamples) {
        g_samples[i] = lateness;
    }
}

void BM_TimerWakeLateness(benchmark::State &state)
{
    bench_start_sched();
    for (auto _ : state) {
        g_count = 0;
        tyx::sched::timer_setwakeobserver(observe);
        systimer_start();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        systimer_stop();
        tyx::sched::timer_setwakeobserver(nullptr);
    }
    size_t n = std::min(g_count.load(), kMaxSamples);
    // The first wake-up is the start, not a deadline.
    std::vector<double> v(g_samples.begin() + 1, g_samples.begin() + static_cast<long>(n));
    std::sort(v.begin(), v.end());
    if (v.empty()) {
        state.SkipWithError("no wake-ups");
        return;
    }
    double median = v[v.size() / 2];
    double p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    double max = v.back();
    state.counters["wakeups"] = double(v.size());
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = max;
    std::printf(
        "timer wake-up lateness over 10 s (%zu wake-ups, %s): median %.3f ms, p99 %.3f ms, max %.3f ms\n",
        v.size(), g_policy.load() == SCHED_FIFO ? "real-time priority" : "ordinary priority",
        median, p99, max);
}
BENCHMARK(BM_TimerWakeLateness)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
