// Clock costs against the number of pending clocks. Setting a clock walks the
// list past every clock due at or before it, so a clock set behind N pending
// clocks costs O(N); a clock due now among later ones costs the same for any
// N. The N = 10 rows are the baseline of each curve.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "sched/clocks_internal.h"
#include "sched/systimer_internal.h"
#include "tyx/systimer.h"

namespace {

void count(int *n) { ++*n; }

struct Pending {
    std::vector<t_clock *> clocks;
    Pending(int64_t n, double from)
    {
        clocks.reserve(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; i++) {
            t_clock *c = clock_new(nullptr, nullptr);
            clock_fset(c, from + double(i));
            clocks.push_back(c);
        }
    }
    ~Pending()
    {
        for (t_clock *c : clocks) {
            clock_free(c);
        }
    }
};

// A clock due now, set and fired by a poll, with N clocks waiting later.
void BM_SetAndFire(benchmark::State &state)
{
    bench_start_sched();
    Pending pending(state.range(0), 1e12);
    int fired = 0;
    t_clock *c = clock_new(&fired, reinterpret_cast<method>(count));
    double t = 0;
    for (auto _ : state) {
        clock_fset(c, t);
        systimer_settime(t);
        sched_poll();
        t += 1;
    }
    benchmark::DoNotOptimize(fired);
    clock_free(c);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SetAndFire)->Arg(10)->Arg(1000)->Arg(100000)->Complexity();

// A clock set behind N clocks due earlier, then unset: the linear walk.
void BM_SetBehindPending(benchmark::State &state)
{
    bench_start_sched();
    Pending pending(state.range(0), 0);
    t_clock *c = clock_new(nullptr, nullptr);
    const double behind = double(state.range(0)) + 1;
    for (auto _ : state) {
        clock_fset(c, behind);
        clock_unset(c);
    }
    clock_free(c);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SetBehindPending)->Arg(10)->Arg(1000)->Arg(100000)->Complexity(benchmark::oN);

} // namespace
