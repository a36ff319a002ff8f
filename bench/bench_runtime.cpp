// The application from outside: TyxRuntime started headless on
// examples/empty.tyxpat, timed from the launch to its first console line on
// standard output, then from SIGINT to its exit. Baselines in the same run:
// a program that prints one line (/bin/echo) for the start-up, and a process
// that SIGINT ends at once (/bin/sleep) for the exit.
//
// The program run is TYX_RUNTIME when set, else TyxRuntime beside this
// benchmark (build*/bin/TyxRuntime).
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

double now_s()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::string runtime_path()
{
    if (const char *p = std::getenv("TYX_RUNTIME"))
        return p;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string("./x");
    return dir.substr(0, dir.rfind('/')) + "/TyxRuntime";
}

// The environment without DISPLAY, so that the application runs headless.
std::vector<char *> headless_env()
{
    std::vector<char *> env;
    for (char **e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0)
            env.push_back(*e);
    env.push_back(nullptr);
    return env;
}

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child launch(const std::vector<std::string> &args)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> env = headless_env();
    Child c;
    if (posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), env.data()) != 0)
        c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    c.out = fds[0];
    return c;
}

// Reads until a newline arrives; false on end of file.
bool first_line(int fd)
{
    char buf[256];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        for (ssize_t i = 0; i < n; ++i)
            if (buf[i] == '\n')
                return true;
    }
}

// Keeps reading so that the child never blocks on a full pipe; returns at
// its end of file.
void drain(int fd)
{
    char buf[256];
    while (read(fd, buf, sizeof buf) > 0) {
    }
}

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
