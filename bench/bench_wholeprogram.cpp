// The whole program as a user runs it: TyxRuntime started headless on a
// patcher file that quits as it loads, timed from the launch to the reaped
// exit.
//
// - Load: chain patchers of N "+ 1" boxes in chains of ten, each box corded
//   to the next. The time a box is the launch-to-exit of the file less that
//   of the file that only quits (same run), over N; bench/ratios.py prints it
//   against bench_patcher_load's time a box at the same N, and N against
//   2,000. Each run's peak resident set less the quitting file's, over N, is
//   the memory a box and its cord hold.
// - Launch to exit of the file that only quits, from the build tree and from
//   a copy of the application bundle in a fresh folder, against a minimal
//   application of the same toolkit that quits in its initialisation
//   (juce_quitapp beside this benchmark).
//
// The program run is TYX_RUNTIME when set, else TyxRuntime beside this
// benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "spawn.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for the generated files and the copied bundle, gone at exit.
const fs::path &scratch() { return spawn::scratch_folder("tyxbench"); }

std::string box(long id, const char *text, int ins, int outs, double x, double y)
{
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "{\"box\":{\"id\":\"obj-%ld\",\"tyxclass\":\"newobj\",\"text\":\"%s\","
                  "\"numinlets\":%d,\"numoutlets\":%d,\"outlettype\":[%s],"
                  "\"patching_rect\":[%.1f,%.1f,40.0,22.0]}}",
                  id, text, ins, outs, outs ? "\"int\"" : "", x, y);
    return buf;
}

std::string line(long from, long to)
{
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "{\"patchline\":{\"source\":[\"obj-%ld\",0],\"destination\":[\"obj-%ld\",0]}}",
                  from, to);
    return buf;
}

// A patcher of n "+ 1" boxes in chains of ten and a "loadbang" that quits.
std::string chain_file(long n)
{
    fs::path p = scratch() / ("chain" + std::to_string(n) + ".tyxpat");
    if (fs::exists(p))
        return p;
    std::string boxes, lines;
    for (long i = 0; i < n; ++i) {
        if (i)
            boxes += ",\n";
        boxes += box(i + 1, "+ 1", 2, 1, double((i / 10) % 100) * 60,
                     double(i % 10) * 40 + double(i / 1000) * 400);
        if (i % 10 != 9 && i + 1 < n) {
            if (!lines.empty())
                lines += ",\n";
            lines += line(i + 1, i + 2);
        }
    }
    if (n)
        boxes += ",\n";
    boxes += box(n + 1, "loadbang", 1, 1, 0, -80) + ",\n" +
             box(n + 2, "if 1 then send tyx quit", 1, 1, 0, -40);
    if (!lines.empty())
        lines += ",\n";
    lines += line(n + 1, n + 2);
    std::ofstream(p) << "{\"patcher\":{\"fileversion\":1,\"rect\":[40.0,40.0,800.0,600.0],\n"
                        "\"boxes\":[\n"
                     << boxes << "],\n\"lines\":[\n"
                     << lines << "]}}\n";
    return p;
}

// The quitting file's launch to exit and peak, measured once a run.
const spawn::Exit &quit_only()
{
    static spawn::Exit e = [] {
        std::string f = chain_file(0);
        spawn::Exit best;
        for (int i = 0; i < 10; ++i) {
            spawn::Exit r = spawn::run_to_exit({spawn::runtime_path(), f});
            if (r.ok && (!best.ok || r.seconds < best.seconds))
                best = r;
        }
        return best;
    }();
    return e;
}

void BM_RuntimeLoad(benchmark::State &state)
{
    long n = long(state.range(0));
    std::string f = chain_file(n);
    const spawn::Exit &base = quit_only();
    if (!base.ok) {
        state.SkipWithError("the runtime does not run");
        return;
    }
    long rss = 0;
    for (auto _ : state) {
        spawn::Exit r = spawn::run_to_exit({spawn::runtime_path(), f});
        if (!r.ok) {
            state.SkipWithError("the runtime did not load and quit");
            return;
        }
        state.SetIterationTime(r.seconds > base.seconds ? r.seconds - base.seconds : 0);
        rss = std::max(rss, r.maxrss_kb);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["bytes_per_box"] = double(rss - base.maxrss_kb) * 1024.0 / double(n);
    state.counters["peak_rss_mb"] = double(rss) / 1024.0;
    state.counters["quit_only_ms"] = base.seconds * 1e3;
}
BENCHMARK(BM_RuntimeLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Arg(2000)
    ->Iterations(10);
BENCHMARK(BM_RuntimeLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Arg(10000)
    ->Iterations(5);
BENCHMARK(BM_RuntimeLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Arg(50000)
    ->Iterations(3);
BENCHMARK(BM_RuntimeLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Arg(200000)
    ->Iterations(1);

// The bundle copied into a folder of its own; its executable.
std::string copied_runtime()
{
    static std::string exe = spawn::copied_runtime(scratch() / "copy");
    return exe;
}

void launch_to_exit(benchmark::State &state, const std::vector<std::string> &args)
{
    if (args[0].empty()) {
        state.SkipWithError("no program to run");
        return;
    }
    double faults = 0, instructions = 0;
    bool counted = true;
    for (auto _ : state) {
        spawn::Exit r = spawn::run_to_exit(args);
        if (!r.ok) {
            state.SkipWithError(("cannot run " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(r.seconds);
        faults += double(r.faults);
        instructions += double(r.instructions);
        counted = counted && r.instructions >= 0;
    }
    // A launch's page faults and instructions (-1 where the machine does not
    // count them), the mean of the runs.
    double n = double(state.iterations());
    state.counters["page_faults"] = faults / n;
    state.counters["instructions"] = counted ? instructions / n : -1;
}

void BM_LaunchToExitBuildTree(benchmark::State &state)
{
    launch_to_exit(state, {spawn::runtime_path(), chain_file(0)});
}

void BM_LaunchToExitCopy(benchmark::State &state)
{
    launch_to_exit(state, {copied_runtime(), chain_file(0)});
}

void BM_LaunchToExitToolkitApp(benchmark::State &state)
{
    launch_to_exit(state, {spawn::bin_dir() + "/juce_quitapp"});
}

BENCHMARK(BM_LaunchToExitBuildTree)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_LaunchToExitCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_LaunchToExitToolkitApp)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

} // namespace
