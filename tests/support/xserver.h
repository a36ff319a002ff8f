// A private X server for one test, when the machine has one (Xvfb, started
// with its own display number and stopped when the test ends).
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tyxtest {

struct xserver {
    pid_t pid = -1;
    std::string display;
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
            std::string name = ":" + std::to_string(n);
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
