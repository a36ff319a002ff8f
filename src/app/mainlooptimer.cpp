// The main-loop timer: a timer file descriptor on the message loop. Fires
// that come late are taken as one, as a toolkit timer would.
#include "app/mainlooptimer.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

timespec ms_to_timespec(int ms) { return timespec{ms / 1000, long(ms % 1000) * 1000000}; }

} // namespace

MainLoopTimer::MainLoopTimer(int periodMs, void (*callback)())
    : m_period(periodMs < 1 ? 1 : periodMs), m_callback(callback)
{
    m_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0)
        return;
    itimerspec spec{};
    spec.it_value = ms_to_timespec(1);
    spec.it_interval = ms_to_timespec(m_period);
    timerfd_settime(m_fd, 0, &spec, nullptr);
    juce::LinuxEventLoop::registerFdCallback(m_fd, [this](int) { fired(); });
}

MainLoopTimer::~MainLoopTimer()
{
    if (m_fd < 0)
        return;
    juce::LinuxEventLoop::unregisterFdCallback(m_fd);
    close(m_fd);
}

void MainLoopTimer::fired()
{
    uint64_t expirations = 0;
    if (read(m_fd, &expirations, sizeof expirations) != sizeof expirations || expirations == 0)
        return;
    m_callback();
}
