// A private X server for one test, when the machine has one (Xvfb, started
// with its own display number and stopped when the test ends).
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace tyxtest {

// At most a few display tests of the machine run at once (a quarter of its
// processors, at least two; TYX_DISPLAY_TESTS sets another number): many
// servers and sanitized programs drawing side by side starve one another, and
// events the tests wait for then come too late. A test holds one of the
// numbered lock files while its server lives; one that waits past four
// minutes goes on without.
class displayslot {
public:
    displayslot()
    {
        long n = sysconf(_SC_NPROCESSORS_ONLN) / 4;
        if (const char *e = getenv("TYX_DISPLAY_TESTS"))
            n = atol(e);
        if (n < 2)
            n = 2;
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(4);
        while (fd_ < 0 && std::chrono::steady_clock::now() < until) {
            for (long i = 0; i < n && fd_ < 0; ++i) {
                std::string name = "/tmp/tyx-display-" + std::to_string(getuid()) + "-" +
                                   std::to_string(i) + ".lock";
                int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0)
                    fd_ = fd;
                else if (fd >= 0)
                    close(fd);
            }
            if (fd_ < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~displayslot()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    displayslot(const displayslot &) = delete;
    displayslot &operator=(const displayslot &) = delete;

private:
    int fd_ = -1;
};

struct xserver {
    pid_t pid = -1;
    std::string display;
    displayslot slot;
    xserver()
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0)
            return;
        // Never display 0: the toolkit, finding no DISPLAY, tries ":0.0",
        // so a program meant to run headless beside this one would connect
        // to a test server there and die when it stops. Numbers are spread
        // by process so that programs side by side seldom meet.
        int first = 100 + static_cast<int>(getpid() % 400) * 8;
        for (int n = first; n < first + 8 && display.empty(); n++)
            start(n);
    }
    // Starts a server on display n; an empty display when it did not start.
    void start(int n)
    {
        int fd[2];
        if (pipe(fd) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(fd[0]);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            std::string out = std::to_string(fd[1]);
            // Appended, not added to a literal: GCC 12 takes the latter for
            // an overlapping copy once inlined into some programs.
            std::string name(1, ':');
            name += std::to_string(n);
            execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-displayfd", out.c_str(), "-nolisten",
                  "tcp", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fd[1]);
        if (pid < 0) {
            close(fd[0]);
            return;
        }
        // Xvfb writes its display number once it accepts connections, and
        // closes the pipe when it fails to start.
        std::string number;
        char c;
        struct pollfd p = {fd[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(fd[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fd[0]);
        if (!number.empty()) {
            display = ":" + number;
            return;
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~xserver()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// A window manager (openbox) on a test's server, for the tests that need
// the requests of the window-manager conventions honoured; stopped when the
// test ends. ok() once it manages the screen (it says so on the root
// window), false where openbox is not installed.
class windowmanager {
public:
    explicit windowmanager(const std::string &display)
    {
        if (access("/usr/bin/openbox", X_OK) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            setenv("DISPLAY", display.c_str(), 1);
            execl("/usr/bin/openbox", "openbox", "--sm-disable", static_cast<char *>(nullptr));
            _exit(127);
        }
        if (pid_ < 0)
            return;
        ok_ = wait_managed(display);
    }
    ~windowmanager()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    windowmanager(const windowmanager &) = delete;
    windowmanager &operator=(const windowmanager &) = delete;
    bool ok() const { return ok_; }

private:
    // The manager sets _NET_SUPPORTING_WM_CHECK on the root window once it
    // runs; asked through the X library, loaded only here.
    static bool wait_managed(const std::string &display)
    {
        void *x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (!x11)
            return false;
        using open_fn = void *(*)(const char *);
        using close_fn = int (*)(void *);
        using intern_fn = unsigned long (*)(void *, const char *, int);
        using root_fn = unsigned long (*)(void *, int);
        using screen_fn = int (*)(void *);
        using prop_fn =
            int (*)(void *, unsigned long, unsigned long, long, long, int, unsigned long,
                    unsigned long *, int *, unsigned long *, unsigned long *, unsigned char **);
        using free_fn = int (*)(void *);
        auto xopen = reinterpret_cast<open_fn>(dlsym(x11, "XOpenDisplay"));
        auto xclose = reinterpret_cast<close_fn>(dlsym(x11, "XCloseDisplay"));
        auto xintern = reinterpret_cast<intern_fn>(dlsym(x11, "XInternAtom"));
        auto xroot = reinterpret_cast<root_fn>(dlsym(x11, "XRootWindow"));
        auto xscreen = reinterpret_cast<screen_fn>(dlsym(x11, "XDefaultScreen"));
        auto xprop = reinterpret_cast<prop_fn>(dlsym(x11, "XGetWindowProperty"));
        auto xfree = reinterpret_cast<free_fn>(dlsym(x11, "XFree"));
        if (!xopen || !xclose || !xintern || !xroot || !xscreen || !xprop || !xfree)
            return false;
        bool managed = false;
        for (int i = 0; i < 100 && !managed; i++) {
            if (void *d = xopen(display.c_str())) {
                unsigned long check = xintern(d, "_NET_SUPPORTING_WM_CHECK", 0);
                unsigned long type = 0, n = 0, left = 0;
                int format = 0;
                unsigned char *data = nullptr;
                if (xprop(d, xroot(d, xscreen(d)), check, 0, 1, 0, 0, &type, &format, &n, &left,
                          &data) == 0 &&
                    n == 1)
                    managed = true;
                if (data)
                    xfree(data);
                xclose(d);
            }
            if (!managed)
                usleep(50000);
        }
        return managed;
    }
    pid_t pid_ = -1;
    bool ok_ = false;
};

// A bare X server has no window manager, and so none of the atoms a window
// manager makes; the toolkit takes some of them as given. Makes them, and
// stays connected while it lives: the server forgets its atoms when its last
// client leaves.
class wmatoms {
public:
    explicit wmatoms(const std::string &display)
    {
        x11_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (!x11_)
            return;
        using open_fn = void *(*)(const char *);
        using intern_fn = unsigned long (*)(void *, const char *, int);
        auto open = reinterpret_cast<open_fn>(dlsym(x11_, "XOpenDisplay"));
        auto intern = reinterpret_cast<intern_fn>(dlsym(x11_, "XInternAtom"));
        close_ = reinterpret_cast<close_fn>(dlsym(x11_, "XCloseDisplay"));
        d_ = open && intern && close_ ? open(display.c_str()) : nullptr;
        if (!d_)
            return;
        for (const char *name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW",
                                 "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                                 "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
            intern(d_, name, 0);
    }
    ~wmatoms()
    {
        if (d_)
            close_(d_);
    }
    wmatoms(const wmatoms &) = delete;
    wmatoms &operator=(const wmatoms &) = delete;
    bool ok() const { return d_ != nullptr; }

private:
    using close_fn = int (*)(void *);
    void *x11_ = nullptr;
    void *d_ = nullptr;
    close_fn close_ = nullptr;
};

} // namespace tyxtest
