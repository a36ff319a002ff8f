// What posting costs: 100,000 console rows posted from four threads while
// the main thread drains them through the console sink (rows assembled and
// discarded, as in a run without a console window), against the same four
// threads writing the same lines with fprintf to /dev/null (the baseline).
// Each iteration is the whole 100,000 lines, start of the threads to the
// last line taken.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/startup_internal.h"
#include "kernel/console/console_internal.h"
#include "shell/console/sink_internal.h"
#include "tyx/post.h"

namespace {

constexpr int kThreads = 4;
constexpr int kRows = 100000;

// The entries the drain took, so that rows dropped by a full queue show.
int64_t s_taken = 0;
void count_entry(const console_row *) { ++s_taken; }

void start_once()
{
    static bool up = [] {
        tyx_startup_subsystems();
        console_setmirror(0);
        tyx::console::sink_keeprows(false);
        tyx::console::sink_setecho(count_entry);
        return true;
    }();
    (void)up;
}

template <class Line> void run_threads(Line line)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([t, &line] {
            for (int i = 0; i < kRows / kThreads; i++)
                line(t, i);
        });
    for (std::thread &t : threads)
        t.join();
}

void BM_FprintfDevNull(benchmark::State &state)
{
    FILE *devnull = std::fopen("/dev/null", "w");
    for (auto _ : state)
        run_threads([devnull](int t, int i) { std::fprintf(devnull, "row %d of %d\n", i, t); });
    std::fclose(devnull);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FprintfDevNull)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PostRows(benchmark::State &state)
{
    start_once();
    int64_t dropped = 0;
    for (auto _ : state) {
        s_taken = 0;
        std::atomic<bool> done{false};
        std::thread posters([&done] {
            run_threads([](int t, int i) { post("row %d of %d", i, t); });
            done.store(true);
        });
        while (!done.load())
            tyx::console::sink_drain();
        posters.join();
        tyx::console::sink_drain();
        dropped += kRows - s_taken;
    }
    // Rows a full queue dropped, a run of 100,000 (when the drain does not
    // get a core of its own).
    state.counters["dropped"] =
        benchmark::Counter(static_cast<double>(dropped), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PostRows)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
