// The application from outside: TyxRuntime started headless on
// examples/empty.tyxpat, timed from the launch to its first console line on
// standard output, then from SIGINT to its exit. Baselines in the same run:
// a program that prints one line (/bin/echo) for the start-up, and a process
// that SIGINT ends at once (/bin/sleep) for the exit. SIGKILL to the reaped
// exit of the same program is the floor of its exit: what the system itself
// takes to end a process of its threads, files and mappings, with none of
// the shut-down run.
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

void measure(benchmark::State &state, const std::vector<std::string> &args, int sig)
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
        if (sig)
            usleep(100000); // past start-up, waiting in its loop
        t2 = now_s();
        kill(c.pid, sig ? sig : SIGINT); // echo has ended already

        waitpid(c.pid, &status, 0);
        double t3 = now_s();
        drain(c.out);
        close(c.out);
        startup += t1 - t0;
        quit += t3 - t2;
        state.SetIterationTime(sig ? t3 - t2 : t1 - t0);
    }
    double n = double(state.iterations());
    state.counters["startup_ms"] = startup / n * 1e3;
    if (sig)
        state.counters["signal_to_exit_ms"] = quit / n * 1e3;
}

std::string example() { return std::string(TYX_SOURCE_DIR) + "/examples/empty.tyxpat"; }

void BM_RuntimeStartup(benchmark::State &state) { measure(state, {runtime_path(), example()}, 0); }

void BM_EchoStartup(benchmark::State &state) { measure(state, {"/bin/echo", "hello"}, 0); }

void BM_RuntimeSigintToExit(benchmark::State &state)
{
    measure(state, {runtime_path(), example()}, SIGINT);
}

void BM_RuntimeKillToExit(benchmark::State &state)
{
    measure(state, {runtime_path(), example()}, SIGKILL);
}

// A process that prints a line and then waits to be interrupted.
void BM_ShellSigintToExit(benchmark::State &state)
{
    measure(state, {"/bin/sh", "-c", "echo ready; exec sleep 10"}, SIGINT);
}

BENCHMARK(BM_RuntimeStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_EchoStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_RuntimeSigintToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_RuntimeKillToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ShellSigintToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
