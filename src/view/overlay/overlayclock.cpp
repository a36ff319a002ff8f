// The overlays' clock and timers: the toolkit's, or a manual clock that
// fires the timers as a test moves it on.
#include "view/overlay/overlayclock.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <vector>

namespace tyx::view {

class OverlayTimer::Toolkit : public juce::Timer {
public:
    explicit Toolkit(OverlayTimer *owner) : owner_(owner) {}
    void timerCallback() override { owner_->fire(); }

private:
    OverlayTimer *owner_;
};

struct OverlayTimers {
    bool manual = false;
    juce::uint32 now = 0;
    juce::uint64 order = 0;
    std::vector<OverlayTimer *> running;

    void add(OverlayTimer *t)
    {
        remove(t);
        t->due_ = now + static_cast<juce::uint32>(t->interval_);
        t->order_ = ++order;
        running.push_back(t);
    }
    void remove(OverlayTimer *t)
    {
        running.erase(std::remove(running.begin(), running.end(), t), running.end());
    }
    // The running timer due first (by start order among equals) at or
    // before the time given; null for none.
    OverlayTimer *next(juce::uint32 until) const
    {
        OverlayTimer *best = nullptr;
        for (OverlayTimer *t : running)
            if (t->due_ <= until && (!best || t->due_ < best->due_ ||
                                     (t->due_ == best->due_ && t->order_ < best->order_)))
                best = t;
        return best;
    }
};

namespace {

OverlayTimers &timers()
{
    static OverlayTimers t;
    return t;
}

} // namespace

juce::uint32 overlayclock_now()
{
    return timers().manual ? timers().now : juce::Time::getMillisecondCounter();
}

bool overlayclock_is_manual() { return timers().manual; }

void overlayclock_set_manual(bool on, juce::uint32 start)
{
    OverlayTimers &all = timers();
    std::vector<OverlayTimer *> live = all.running;
    // Whatever runs keeps running on the new clock.
    for (OverlayTimer *t : live)
        t->stop();
    all.manual = on;
    all.now = start;
    all.running.clear();
    for (OverlayTimer *t : live)
        t->start(t->interval_);
}

void overlayclock_advance(juce::uint32 ms)
{
    OverlayTimers &all = timers();
    if (!all.manual)
        return;
    const juce::uint32 until = all.now + ms;
    while (OverlayTimer *t = all.next(until)) {
        all.now = t->due_;
        // Due again an interval on, unless its tick stops or restarts it.
        t->due_ += static_cast<juce::uint32>(std::max(1, t->interval_));
        t->order_ = ++all.order;
        t->fire();
    }
    all.now = until;
}

OverlayTimer::OverlayTimer(std::function<void()> tick) : tick_(std::move(tick)) {}

OverlayTimer::~OverlayTimer() { stop(); }

void OverlayTimer::start(int ms)
{
    interval_ = std::max(1, ms);
    running_ = true;
    if (timers().manual) {
        if (toolkit_)
            toolkit_->stopTimer();
        timers().add(this);
        return;
    }
    if (!toolkit_)
        toolkit_ = std::make_unique<Toolkit>(this);
    toolkit_->startTimer(interval_);
}

void OverlayTimer::stop()
{
    running_ = false;
    timers().remove(this);
    if (toolkit_)
        toolkit_->stopTimer();
}

void OverlayTimer::fire()
{
    if (running_ && tick_)
        tick_();
}

} // namespace tyx::view
