// The main-loop timer on the toolkit's message loop: first fire 1 ms after it
// is made, then every period milliseconds; each fire calls the callback.
#pragma once

#include <juce_events/juce_events.h>

class MainLoopTimer : private juce::Timer {
public:
    MainLoopTimer(int periodMs, void (*callback)());
    ~MainLoopTimer() override;
    int period() const { return m_period; }

private:
    void timerCallback() override;
    int m_period;
    bool m_first = true;
    void (*m_callback)();
};
