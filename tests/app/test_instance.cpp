// One application per desktop: with a display, a second TyxRuntime hands its
// file to the first, which opens it, and ends; a file that is not there comes
// back as the second's error and exit status. Without a display runs stay on
// their own.
#include "support/scratchdir.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// A run of the program with its standard output and error read together.
struct run {
    pid_t pid = -1;
    int out = -1;
    std::string output;

    run(const std::string &display, const std::string &runtime, const std::string &file)
    {
        int fd[2];
        if (pipe(fd) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(fd[1], 1);
            dup2(fd[1], 2);
            close(fd[0]);
            close(fd[1]);
            if (display.empty())
                unsetenv("DISPLAY");
            else
                setenv("DISPLAY", display.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("TYX_MIDIDRIVERS", "loopback", 1);
            execl(TYX_TEST_RUNTIME, TYX_TEST_RUNTIME, file.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fd[1]);
        out = fd[0];
    }
    // Reads until the output holds the text or the time is up.
    bool wait_for(const std::string &text, int seconds = 30)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd p = {out, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char buf[4096];
                ssize_t n = read(out, buf, sizeof buf);
                if (n <= 0)
                    return output.find(text) != std::string::npos;
                output.append(buf, static_cast<size_t>(n));
            }
        }
        return true;
    }
    // The exit status once it ended by itself (killed after the time).
    int finish(int seconds = 30)
    {
        wait_for("\x01never", seconds);
        int status = -1;
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        pid = -1;
        return status;
    }
    ~run()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            close(out);
    }
};

} // namespace

TEST(Instance, ASecondRunHandsItsFileToTheFirst)
{
    tyxtest::xserver x;
    if (x.display.empty())
        GTEST_SKIP() << "no X server to run against";
    ScratchDir runtime;
    run first(x.display, runtime.path(), TYX_TEST_EXAMPLES "/loadbang.tyxpat");
    ASSERT_TRUE(first.wait_for("bang\n")) << first.output;

    run second(x.display, runtime.path(), TYX_TEST_APP_DATA "/handed.tyxpat");
    int status = second.finish();
    ASSERT_TRUE(WIFEXITED(status)) << second.output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << second.output;
    EXPECT_TRUE(first.wait_for("handed", 20)) << "the first run opened it\n" << first.output;

    const std::string missing = runtime.path() + "/missing.tyxpat";
    run third(x.display, runtime.path(), missing);
    status = third.finish();
    ASSERT_TRUE(WIFEXITED(status)) << third.output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << third.output;
    EXPECT_NE(third.output.find("can't load patcher: error 2 opening " + missing),
              std::string::npos)
        << third.output;

    kill(first.pid, SIGINT);
    status = first.finish();
    ASSERT_TRUE(WIFEXITED(status)) << first.output;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(access((runtime.path() + "/tyxruntime/instance").c_str(), F_OK), 0)
        << "the socket went with the first run";
}

TEST(Instance, HeadlessRunsStayOnTheirOwn)
{
    ScratchDir runtime;
    run first("", runtime.path(), TYX_TEST_EXAMPLES "/loadbang.tyxpat");
    ASSERT_TRUE(first.wait_for("bang\n")) << first.output;
    run second("", runtime.path(), TYX_TEST_APP_DATA "/handed.tyxpat");
    EXPECT_TRUE(second.wait_for("handed")) << second.output;
    EXPECT_NE(access((runtime.path() + "/tyxruntime").c_str(), F_OK), 0) << "nobody listens";
}
