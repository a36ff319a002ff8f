// The tooltip window's tick and hooks.
#include "view/toolkit/tooltipwindow_internal.h"

#include <cstdlib>

namespace tyx::view {

// Decides on each timer tick whether a tip goes up or down. The timer gathers mouse, clock and
// click count into one input; the tick finds the component there, hides first, then shows a
// pending tip if its wait is over. Both steps share the times of the last move, hide and show, so
// the order within a tick matters.
TyxTooltipWindow::TyxTooltipWindow(juce::Component *parent, int millisecondsBeforeTip)
    : juce::TooltipWindow(parent, millisecondsBeforeTip), defaultDelay_(millisecondsBeforeTip)
{}

juce::Component *TyxTooltipWindow::getTooltipComponent(int x, int y)
{
    return juce::Desktop::getInstance().findComponentAt({x, y});
}

int TyxTooltipWindow::getMillisecondsBeforeTipAppears(juce::Component *c)
{
    if (auto *client = dynamic_cast<TyxTooltipClient *>(c))
        if (int delay = client->getDelayBeforeTipAppears(); delay != 0)
            return delay;
    return defaultDelay_;
}

juce::String TyxTooltipWindow::getTipFor(juce::Component &c)
{
    auto *client = dynamic_cast<juce::TooltipClient *>(&c);
    if (!client || c.isCurrentlyBlockedByAnotherModalComponent())
        return {};
    return client->getTooltip();
}

void TyxTooltipWindow::showTipAt(juce::Point<int> at, const juce::String &text)
{
    displayTip(at, text);
}

void TyxTooltipWindow::hideShownTip() { hideTip(); }

void TyxTooltipWindow::showFor(juce::Component *c)
{
    if (!c)
        return;
    juce::String text = getTipFor(*c);
    if (text.isEmpty())
        return;
    showTipAt(mouse_, text);
    showing_ = true;
    shownAt_ = now_;
}

void TyxTooltipWindow::hide(juce::uint32 now)
{
    // Without this guard, crossing components with no tip up would renew the 500 ms grace and show
    // the next tip without its delay.
    if (!showing_)
        return;
    hideShownTip();
    showing_ = false;
    lastHide_ = now;
}

void TyxTooltipWindow::tick(const TickInput &in)
{
    now_ = in.now;
    mouse_ = in.mouse;
    juce::Component *comp = getTooltipComponent(in.mouse.x, in.mouse.y);
    const bool changed = comp != last_.getComponent();
    last_ = comp;
    const bool moves = hideWhenMouseMoves();
    const bool moved =
        moves && (std::abs(in.mouse.x - lastPos_.x) > 4 || std::abs(in.mouse.y - lastPos_.y) > 4);
    const bool clicked = hideWhenMouseIsClicked() && in.clicks > lastClicks_;
    // Only a change makes a tip pending, so one hidden by a click or by age stays down until the
    // component changes.
    if (changed || clicked || (moves && showing_ && in.now - shownAt_ > 10000)) {
        hide(in.now);
        if (changed)
            pending_ = true;
        lastPos_ = in.mouse;
    }
    if (moved) {
        lastMove_ = in.now;
        if (!showing_)
            lastPos_ = in.mouse;
    }
    if (pending_ && !showing_ && last_ != nullptr) {
        auto delay =
            static_cast<juce::uint32>(getMillisecondsBeforeTipAppears(last_.getComponent()));
        // Unsigned differences survive the counter's wrap. A tip hidden at 1000 lets the next show
        // at 1300; otherwise, with a move at 2000 and delay 700, it waits until 2701.
        if (in.now - lastHide_ < 500 || in.now - lastMove_ > delay) {
            showFor(last_.getComponent());
            // Cleared even when the text was empty, so that component isn't asked again on every
            // tick.
            pending_ = false;
        }
    }
    lastClicks_ = in.clicks;
}

void TyxTooltipWindow::timerCallback()
{
    if (!ticking_)
        return;
    juce::Desktop &d = juce::Desktop::getInstance();
    TickInput in;
    in.mouse = d.getMainMouseSource().getScreenPosition().roundToInt();
    in.now = clock_ ? clock_() : juce::Time::getApproximateMillisecondCounter();
    in.clicks = d.getMouseButtonClickCounter();
    tick(in);
}

} // namespace tyx::view
