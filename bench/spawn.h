// Running a program from outside, as a user would: launched with standard
// output on a pipe and without DISPLAY (so that the application runs
// headless), timed on the monotonic clock, reaped with its resource usage.
#pragma once

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace spawn {

inline double now_s()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// This benchmark's own folder (build*/bin).
inline std::string bin_dir()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string("./x");
    return dir.substr(0, dir.rfind('/'));
}

// TYX_RUNTIME when set, else TyxRuntime beside this benchmark.
inline std::string runtime_path()
{
    if (const char *p = std::getenv("TYX_RUNTIME"))
        return p;
    return bin_dir() + "/TyxRuntime";
}

// The environment without DISPLAY.
inline std::vector<char *> headless_env()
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
    int out = -1; // its standard output
};

inline Child launch(const std::vector<std::string> &args)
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
    // The child starts with the signals a terminal's user would give it: a
    // benchmark run in the background inherits SIGINT ignored, which a plain
    // program keeps through exec.
    posix_spawnattr_t sa;
    posix_spawnattr_init(&sa);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&sa, &none);
    posix_spawnattr_setsigdefault(&sa, &defaults);
    posix_spawnattr_setflags(&sa, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    Child c;
    if (posix_spawn(&c.pid, argv[0], &fa, &sa, argv.data(), env.data()) != 0)
        c.pid = -1;
    posix_spawnattr_destroy(&sa);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    c.out = fds[0];
    return c;
}

// Reads until a newline arrives; false on end of file.
inline bool first_line(int fd)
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
inline void drain(int fd)
{
    char buf[4096];
    while (read(fd, buf, sizeof buf) > 0) {
    }
}

struct Exit {
    bool ok = false;    // ran and exited with status 0
    double seconds = 0; // launch to reaped exit
    long maxrss_kb = 0; // its peak resident set
};

// Runs a program to its own end.
inline Exit run_to_exit(const std::vector<std::string> &args)
{
    Exit e;
    double t0 = now_s();
    Child c = launch(args);
    if (c.pid < 0)
        return e;
    drain(c.out);
    close(c.out);
    int status = 0;
    rusage ru{};
    if (wait4(c.pid, &status, 0, &ru) != c.pid)
        return e;
    e.seconds = now_s() - t0;
    e.maxrss_kb = ru.ru_maxrss;
    e.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return e;
}

} // namespace spawn
