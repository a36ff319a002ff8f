// Waiting on a display test for the condition it needs, never for a fixed
// time: on a loaded machine the display server's events come late, and a
// round of the message loop asked to last 10 ms may last far longer (or,
// with nothing to do, far less). So the time is measured by the clock.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>

#include "support/xinput.h"

namespace tyxtest {

// Runs the message loop until the condition holds, at most the time given;
// whether it holds. Between rounds the optional step runs (a test's clocks
// or queues that the loop does not drive).
inline bool wait_until(const std::function<bool()> &done, int ms = 20000,
                       const std::function<void()> &step = nullptr)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        if (step)
            step();
    }
    return true;
}

// Runs the message loop for the time given, by the clock: for what must
// not happen (no second report, no repeat), which no condition can end.
inline void run_for(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

// The window brought to the front and asked for the focus, again every
// second until the condition holds (by default: the server has the focus on
// it): a window manager passes over a request that came before it managed
// the window. Whether it holds.
inline bool ask_focus(juce::Component &window, std::function<bool()> done = nullptr, int ms = 30000)
{
    if (!done)
        done = [&window] {
            juce::ComponentPeer *peer = window.getPeer();
            return peer && peer->isFocused();
        };
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        window.toFront(true);
        if (wait_until(done, 1000))
            return true;
    }
    return done();
}

// The component's window made the focused one, the component (or one of its
// children) holding the keys: a real click at the point of it given (through
// the test extension), again while it has not worked, until the server has
// the focus on the window and the toolkit has handled its arrival, which
// hands the keys on within the window. Whether it holds.
inline bool click_to_focus(xinput &input, juce::Component *c, juce::Point<int> local,
                           int ms = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    auto focused = [c] {
        juce::ComponentPeer *peer = c->getPeer();
        return peer && peer->isFocused() && c->hasKeyboardFocus(true);
    };
    while (std::chrono::steady_clock::now() < end) {
        juce::Point<int> at = c->localPointToGlobal(local);
        input.move(at.x, at.y);
        wait_until([&] { return c->isMouseOver(true); }, 5000);
        input.button(true);
        wait_until([] { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); },
                   5000);
        input.button(false);
        wait_until([] { return !juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); },
                   5000);
        // Held for a while: the toolkit's handling of the focus arriving
        // comes after the click has taken it, and may hand it elsewhere.
        if (wait_until(focused, 5000)) {
            run_for(200);
            if (focused())
                return true;
        }
    }
    return focused();
}

} // namespace tyxtest
