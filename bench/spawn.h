// Running a program from outside, as a user would: launched with standard
// output on a pipe and without DISPLAY (so that the application runs
// headless), timed on the monotonic clock, reaped with its resource usage.
#pragma once

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/perf_event.h>
#include <spawn.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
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

// A fresh folder of this benchmark's named after the prefix (its generated
// files, copied bundles), gone at exit.
inline const std::filesystem::path &scratch_folder(const char *prefix)
{
    static struct Dir {
        std::filesystem::path p;
        explicit Dir(const char *prefix)
        {
            std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
            p = mkdtemp(tmpl.data()) ? std::filesystem::path(tmpl)
                                     : std::filesystem::temp_directory_path();
        }
        ~Dir()
        {
            std::error_code ec;
            std::filesystem::remove_all(p, ec);
        }
    } d(prefix);
    return d.p;
}

// The runtime's bundle (the folder three levels above its executable)
// copied into the folder given; the copy's executable, empty when it could
// not be made. A copy runs as an installed application does, away from the
// build tree's folders.
inline std::string copied_runtime(const std::filesystem::path &into)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path real = fs::canonical(runtime_path(), ec);
    if (ec)
        return {};
    fs::path from = real.parent_path().parent_path().parent_path();
    fs::path to = into / from.filename();
    fs::create_directories(into, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    return ec ? std::string() : (to / "Contents" / "Linux" / "TyxRuntime").string();
}

// The environment without DISPLAY, or with the one given and the settings
// of the given folder (a shown window keeps its place there).
inline std::vector<char *> child_env(const std::string &display = {},
                                     const std::string &config = {})
{
    static std::vector<std::string> extra;
    extra.clear();
    if (!display.empty())
        extra.push_back("DISPLAY=" + display);
    if (!config.empty())
        extra.push_back("XDG_CONFIG_HOME=" + config);
    std::vector<char *> env;
    for (char **e = environ; *e; ++e) {
        std::string v(*e);
        if (v.rfind("DISPLAY=", 0) != 0 && (config.empty() || v.rfind("XDG_CONFIG_HOME=", 0) != 0))
            env.push_back(*e);
    }
    for (std::string &v : extra)
        env.push_back(v.data());
    env.push_back(nullptr);
    return env;
}
inline std::vector<char *> headless_env() { return child_env(); }

struct Child {
    pid_t pid = -1;
    int out = -1; // its standard output
};

inline Child launch(const std::vector<std::string> &args, const std::string &display = {},
                    const std::string &config = {})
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
    std::vector<char *> env = child_env(display, config);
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
    bool ok = false;             // ran and exited with status 0
    double seconds = 0;          // launch to reaped exit
    long maxrss_kb = 0;          // its peak resident set
    long faults = 0;             // its page faults, minor and major
    long long instructions = -1; // its user-space instructions; -1 where not counted
};

// Counts the user-space instructions of the children started while it
// lives (the counter is inherited at fork and summed as they exit), with
// the few of this process's own while it waits on their output; on a
// machine without the counter (most virtual ones) value() is -1.
class ChildInstructions {
public:
    ChildInstructions()
    {
        perf_event_attr a;
        std::memset(&a, 0, sizeof a);
        a.type = PERF_TYPE_HARDWARE;
        a.size = sizeof a;
        a.config = PERF_COUNT_HW_INSTRUCTIONS;
        a.disabled = 1;
        a.inherit = 1;
        a.exclude_kernel = 1;
        a.exclude_hv = 1;
        fd_ = static_cast<int>(syscall(SYS_perf_event_open, &a, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
        if (fd_ >= 0) {
            ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
            ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
        }
    }
    ~ChildInstructions()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    ChildInstructions(const ChildInstructions &) = delete;
    ChildInstructions &operator=(const ChildInstructions &) = delete;
    long long value() const
    {
        long long n = -1;
        if (fd_ < 0 || read(fd_, &n, sizeof n) != sizeof n)
            return -1;
        return n;
    }

private:
    int fd_ = -1;
};

// Runs a program to its own end.
inline Exit run_to_exit(const std::vector<std::string> &args)
{
    Exit e;
    ChildInstructions counted;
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
    e.faults = ru.ru_minflt + ru.ru_majflt;
    e.instructions = counted.value();
    e.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return e;
}

} // namespace spawn
