// The main-loop timer on the toolkit's message loop: first fire 1 ms after it
// is made, then every period milliseconds; each fire calls the callback. A
// timer file descriptor the message loop watches, so that no timer thread of
// the toolkit runs (stopping one at exit costs a fixed wait).
#pragma once

class MainLoopTimer {
public:
    MainLoopTimer(int periodMs, void (*callback)());
    ~MainLoopTimer();
    int period() const { return m_period; }
    MainLoopTimer(const MainLoopTimer &) = delete;
    MainLoopTimer &operator=(const MainLoopTimer &) = delete;

private:
    void fired();
    int m_period;
    int m_fd = -1;
    void (*m_callback)();
};
