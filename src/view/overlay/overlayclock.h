// The millisecond clock and the timers of the view's overlays (fades,
// highlights, the palette target, the signal probe). Normally the clock is
// the toolkit's counter and the timers are the toolkit's; a test may put a
// clock of its own in place, which then drives every overlay timer: the
// timers fire only when the test moves the clock on, each at its due time,
// in order.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tyx::view {

// Now, in milliseconds.
juce::uint32 overlayclock_now();
// A manual clock standing at the time given (on), or the toolkit's again
// (off); timers running when it changes keep their intervals.
void overlayclock_set_manual(bool on, juce::uint32 start = 0);
bool overlayclock_is_manual();
// The manual clock moves on by ms, firing every timer that falls due on the
// way, at its due time; nothing without a manual clock.
void overlayclock_advance(juce::uint32 ms);

// A timer that calls its function every interval on the overlays' clock. The
// function may stop, restart or delete the timer (and its owner).
class OverlayTimer {
public:
    explicit OverlayTimer(std::function<void()> tick);
    ~OverlayTimer();
    OverlayTimer(const OverlayTimer &) = delete;
    OverlayTimer &operator=(const OverlayTimer &) = delete;

    void start(int ms);
    void stop();
    bool isRunning() const { return running_; }
    int getInterval() const { return interval_; }

private:
    friend struct OverlayTimers;
    friend void overlayclock_set_manual(bool on, juce::uint32 start);
    friend void overlayclock_advance(juce::uint32 ms);
    class Toolkit;
    void fire();

    std::function<void()> tick_;
    std::unique_ptr<Toolkit> toolkit_;
    bool running_ = false;
    int interval_ = 0;
    juce::uint32 due_ = 0;
    juce::uint64 order_ = 0;
};

} // namespace tyx::view
