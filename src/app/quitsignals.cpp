// Quit requests from signals, carried to the message thread by a pipe.
#include "app/quitsignals.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};
void (*s_request)() = nullptr;

void on_signal(int)
{
    int saved = errno;
    char b = 1;
    ssize_t r = write(s_pipe[1], &b, 1); // a full pipe already holds a request
    (void)r;
    errno = saved;
}

void on_readable(int fd)
{
    char buf[64];
    while (read(fd, buf, sizeof buf) > 0) {
    }
    if (s_request)
        s_request();
}

} // namespace

void quitsignals_install(void (*request)())
{
    if (s_pipe[0] >= 0)
        return;
    if (pipe2(s_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    s_request = request;
    juce::LinuxEventLoop::registerFdCallback(s_pipe[0], on_readable);
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void quitsignals_remove()
{
    if (s_pipe[0] < 0)
        return;
    // The shut-down that follows must not be cut short by one more signal (a
    // second Ctrl-C, or the signal sent to the whole process group): from
    // here on both are ignored and the exit status is the shut-down's.
    struct sigaction sa = {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    juce::LinuxEventLoop::unregisterFdCallback(s_pipe[0]);
    close(s_pipe[0]);
    close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
    s_request = nullptr;
}
