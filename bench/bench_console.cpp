// What posting costs: 100,000 console rows posted from four threads while
// the main thread drains them through the console sink (rows assembled and
// discarded, as in a run without a console window), against the same four
// threads writing the same lines with fprintf to /dev/null (the baseline).
// Each iteration is the whole 100,000 lines, start of the threads to the
// last line taken. The same posts into a shown console (its rows kept and
// handed to its data view's table, made without a peer) are measured against
// the rows discarded.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/startup_internal.h"
#include "kernel/console/console_internal.h"
#include "shell/console/sink_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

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

// A stand-in patcher view that owns the table it is given, as the box
// component of the patcher view will.
struct standin_view {
    object ob;
    juce::Component *table;
};
void *standin_setcontained(standin_view *x, object *, juce::Component *c)
{
    delete x->table;
    x->table = c;
    return nullptr;
}

object *show_console()
{
    static object *view = [] {
        juce::MessageManager::getInstance();
        tyx::tablewindows::console_show();
        mclass *c =
            class_new("bench_standinview", nullptr, nullptr, sizeof(standin_view), nullptr, 0);
        class_addmethod(c, TYX_METHOD(standin_setcontained), "setcontainedcomponent", A_CANT, 0);
        class_register(gensym("nobox"), c);
        auto *v = static_cast<standin_view *>(object_alloc(c));
        v->table = nullptr;
        object_method(tyx::tablewindows::viewer_get(), gensym("newpatcherview"), v);
        if (v->table)
            v->table->setBounds(0, 0, 475, 480);
        return &v->ob;
    }();
    return view;
}

void BM_PostRowsIntoShownConsole(benchmark::State &state)
{
    start_once();
    show_console();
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
        state.PauseTiming();
        tyx::console::sink_clear();
        state.ResumeTiming();
    }
    state.counters["dropped"] =
        benchmark::Counter(static_cast<double>(dropped), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PostRowsIntoShownConsole)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
