// The main-loop timer.
#include "app/mainlooptimer.h"

MainLoopTimer::MainLoopTimer(int periodMs, void (*callback)())
    : m_period(periodMs < 1 ? 1 : periodMs), m_callback(callback)
{
    startTimer(1);
}

MainLoopTimer::~MainLoopTimer() { stopTimer(); }

void MainLoopTimer::timerCallback()
{
    if (m_first) {
        m_first = false;
        if (m_period != 1)
            startTimer(m_period);
    }
    m_callback();
}
