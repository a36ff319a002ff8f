// The application from outside: TyxRuntime started headless on
// examples/empty.tyxpat, timed from the launch to its first console line on
// standard output, then from SIGINT to its exit. Baselines in the same run:
// a program that prints one line (/bin/echo) for the start-up, and a process
// that SIGINT ends at once (/bin/sleep) for the exit.
//
// The program run is TYX_RUNTIME when set, else TyxRuntime beside this
// benchmark (build*/bin/TyxRuntime).
#include <benchmark/benchmark.h>

#include "spawn.h"

namespace {

using spawn::Child;
using spawn::drain;
using spawn::first_line;
using spawn::launch;
using spawn::now_s;
using spawn::runtime_path;

void measure(benchmark::State &state, const std::vector<std::string> &args, bool interrupt)
{
    double startup = 0, quit = 0;
    for (auto _ : state) {
        double t0 = now_s();
        Child c = launch(args);
        if (c.pid < 0 || !first_line(c.out)) {
            state.SkipWithError(("cannot run " + args[0]).c_str());
            return;
        }
        double t1 = now_s();
        int status = 0;
        double t2 = t1;
        if (interrupt)
            usleep(100000); // past start-up, waiting in its loop
        t2 = now_s();
        kill(c.pid, SIGINT); // echo has ended already

        waitpid(c.pid, &status, 0);
        double t3 = now_s();
        drain(c.out);
        close(c.out);
        startup += t1 - t0;
        quit += t3 - t2;
        state.SetIterationTime(interrupt ? t3 - t2 : t1 - t0);
    }
    double n = double(state.iterations());
    state.counters["startup_ms"] = startup / n * 1e3;
    if (interrupt)
        state.counters["sigint_to_exit_ms"] = quit / n * 1e3;
}

std::string example() { return std::string(TYX_SOURCE_DIR) + "/examples/empty.tyxpat"; }

void BM_RuntimeStartup(benchmark::State &state)
{
    measure(state, {runtime_path(), example()}, false);
}

void BM_EchoStartup(benchmark::State &state) { measure(state, {"/bin/echo", "hello"}, false); }

void BM_RuntimeSigintToExit(benchmark::State &state)
{
    measure(state, {runtime_path(), example()}, true);
}

// A process that prints a line and then waits to be interrupted.
void BM_ShellSigintToExit(benchmark::State &state)
{
    measure(state, {"/bin/sh", "-c", "echo ready; exec sleep 10"}, true);
}

BENCHMARK(BM_RuntimeStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_EchoStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_RuntimeSigintToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ShellSigintToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
