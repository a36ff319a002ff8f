// Tick clocks against plain clocks: a clock set for the next millisecond and
// fired by a poll (the baseline), and a tick clock set on a running transport
// for a tick the next poll passes, which the transport's own clock then fires
// and runs through its regular tick.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "sched/itm_internal.h"
#include "sched/systimer_internal.h"
#include "tyx/itm.h"
#include "tyx/systimer.h"

namespace {

void count(int *n) { ++*n; }

void start()
{
    bench_start_sched();
    itm_initclass();
}

void BM_ClockSetAndFire(benchmark::State &state)
{
    start();
    int fired = 0;
    t_clock *c = clock_new(&fired, reinterpret_cast<method>(count));
    double t = 0;
    systimer_settime(t);
    sched_poll();
    for (auto _ : state) {
        t += 1;
        clock_fset(c, t);
        systimer_settime(t);
        sched_poll();
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations());
    clock_free(c);
}
BENCHMARK(BM_ClockSetAndFire);

void BM_TickClockSetAndFire(benchmark::State &state)
{
    start();
    int fired = 0;
    double t = 1e6;
    systimer_settime(t);
    sched_poll();
    t_itm *x = itm_getnamed(gensym("bench_itmclock"), 1);
    itm_resume(x);
    t_itmclock *c = itmclock_new(&fired, nullptr, reinterpret_cast<method>(count), nullptr, 0);
    // Half a millisecond ahead, so that rounding never leaves it for the next
    // poll.
    const double ahead = itm_mstoticks(x, 0.5);
    for (auto _ : state) {
        itmclock_delay(c, x, nullptr, ahead, 0);
        t += 1;
        systimer_settime(t);
        sched_poll();
    }
    if (fired < static_cast<int>(state.iterations()))
        state.SkipWithError("a tick clock did not fire");
    state.SetItemsProcessed(state.iterations());
    itm_pause(x);
    object_free(c);
}
BENCHMARK(BM_TickClockSetAndFire);

} // namespace
