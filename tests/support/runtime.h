// The application run as a child process of a test: started on a patcher
// file with or without a display, its standard output collected through a
// pipe, stopped by a signal, and never left behind: every wait is bounded,
// and a child still running when the object goes is killed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace tyxtest {

struct runtime_options {
    std::string program;
    std::string file;    // the patcher on the command line; none when empty
    std::string display; // headless when empty
    std::string config;  // XDG_CONFIG_HOME of the child; the test's own when empty
    // The MIDI driver classes: the loopback driver, so that what the run
    // prints does not depend on the machine's devices; null for the
    // application's own choice.
    const char *mididrivers = "loopback";
    const char *alsaconfig = nullptr; // the sequencer library's settings, if not the machine's
    bool quiet_stderr = false;        // standard error dropped rather than the test's
};

class runtime_child {
public:
    explicit runtime_child(const runtime_options &o)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            if (o.quiet_stderr) {
                int devnull = open("/dev/null", O_WRONLY);
                dup2(devnull, 2);
            }
            if (o.display.empty())
                unsetenv("DISPLAY");
            else
                setenv("DISPLAY", o.display.c_str(), 1);
            if (!o.config.empty())
                setenv("XDG_CONFIG_HOME", o.config.c_str(), 1);
            if (o.mididrivers)
                setenv("TYX_MIDIDRIVERS", o.mididrivers, 1);
            else
                unsetenv("TYX_MIDIDRIVERS");
            if (o.alsaconfig)
                setenv("ALSA_CONFIG_PATH", o.alsaconfig, 1);
            // Without a runtime folder a run with a display neither listens
            // nor hands over: runs side by side stay their own.
            unsetenv("XDG_RUNTIME_DIR");
            if (o.file.empty())
                execl(o.program.c_str(), o.program.c_str(), static_cast<char *>(nullptr));
            else
                execl(o.program.c_str(), o.program.c_str(), o.file.c_str(),
                      static_cast<char *>(nullptr));
            _exit(127);
        }
        close(out[1]);
        if (pid_ < 0)
            close(out[0]);
        else
            fd_ = out[0];
    }
    ~runtime_child()
    {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
        }
        if (fd_ >= 0)
            close(fd_);
    }
    runtime_child(const runtime_child &) = delete;
    runtime_child &operator=(const runtime_child &) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string &output() const { return output_; }
    bool killed() const { return killed_; }

    // Reads what the child has written, waiting at most ms for the first
    // bytes; false once its output has ended. A flood (more than a
    // megabyte) is not read for ever: the child is killed.
    bool read(int ms)
    {
        if (fd_ < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return false;
        }
        struct pollfd p = {fd_, POLLIN, 0};
        char buf[4096];
        while (poll(&p, 1, ms) > 0) {
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) {
                close(fd_);
                fd_ = -1;
                return false;
            }
            output_.append(buf, static_cast<size_t>(n));
            if (output_.size() > (1u << 20) && running()) {
                kill(pid_, SIGKILL);
                killed_ = true;
            }
            ms = 0;
        }
        return true;
    }

    // Until the output holds the text (at once for the empty text), at most
    // ms; whether it does.
    bool wait_output(const std::string &text, int ms)
    {
        return wait([&] { return output_.find(text) != std::string::npos; }, ms);
    }

    // Until the child catches the signal (it has installed its handler), at
    // most ms, as its process status says; whether it does.
    bool wait_catches(int sig, int ms)
    {
        return wait(
            [&] {
                std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
                for (std::string line; std::getline(in, line);)
                    if (line.rfind("SigCgt:", 0) == 0)
                        return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1) & 1) != 0;
                return false;
            },
            ms);
    }

    // Sends the signal (none for 0; a second time again_ms later when
    // given), reads the rest of the output and returns the exit status; a
    // child that has not ended ms after the signal is killed.
    int finish(int sig, int ms = 20000, int again_ms = -1)
    {
        if (!started())
            return -1;
        if (sig && running()) {
            kill(pid_, sig);
            if (again_ms >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(again_ms));
                kill(pid_, sig);
            }
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (running() || fd_ >= 0) {
            if (std::chrono::steady_clock::now() > end && running()) {
                kill(pid_, SIGKILL);
                killed_ = true;
            }
            if (!read(100) && !running())
                break;
        }
        return status_;
    }

private:
    bool running()
    {
        if (pid_ <= 0 || reaped_)
            return false;
        if (waitpid(pid_, &status_, WNOHANG) == pid_)
            reaped_ = true;
        return !reaped_;
    }
    template <class F> bool wait(F done, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end || (!read(50) && !running()))
                return done();
        }
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    int status_ = -1;
    bool reaped_ = false;
    bool killed_ = false;
    std::string output_;
};

} // namespace tyxtest
