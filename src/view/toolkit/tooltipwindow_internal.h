// The toolkit's tooltip window with the hooks the system's tooltips need:
// on every tick of its timer it asks which component's tip to show at the
// mouse (getTooltipComponent), whether a move or a click hides the tip
// (hideWhenMouseMoves, hideWhenMouseIsClicked) and how long the mouse must
// rest before a tip appears (getMillisecondsBeforeTipAppears: the client's
// own delay when it gives one, else the window's). A tick:
//  - a change of component, a click (when clicks hide) or a tip up for more
//    than 10 seconds (when moves hide) hides the tip; a change makes a tip
//    pending;
//  - a move of more than 4 pixels (when moves hide) restarts the rest;
//  - a pending tip shows once the mouse has rested for the delay, or at once
//    within 500 ms of the last hide.
// The tracking tooltip window of the patcher view derives from it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tyx::view {

// A tooltip client that gives its own delay before its tip appears (0: the
// window's).
class TyxTooltipClient : public juce::TooltipClient {
public:
    virtual int getDelayBeforeTipAppears() { return 0; }
};

class TyxTooltipWindow : public juce::TooltipWindow {
public:
    explicit TyxTooltipWindow(juce::Component *parent = nullptr, int millisecondsBeforeTip = 700);

    // The hooks, asked on each tick.
    virtual juce::Component *getTooltipComponent(int x, int y);
    virtual bool hideWhenMouseMoves() { return true; }
    virtual bool hideWhenMouseIsClicked() { return true; }
    virtual int getMillisecondsBeforeTipAppears(juce::Component *c);

    // The component's tip: its tooltip client's text, none while a modal
    // component blocks it.
    juce::String getTipFor(juce::Component &c) override;
    // Shows the tip of the component at once, at the mouse.
    void showFor(juce::Component *c);
    bool isTipShowing() const { return showing_; }

    // What a tick reads: the mouse on the screen, the time in milliseconds
    // and the desktop's count of mouse clicks.
    struct TickInput {
        juce::Point<int> mouse;
        juce::uint32 now = 0;
        int clicks = 0;
    };
    void tick(const TickInput &in);
    // Off: the timer's ticks do nothing (tests tick by hand).
    void setTicking(bool on) { ticking_ = on; }
    // The clock the timer's ticks read (none: the toolkit's counter).
    void setClock(juce::uint32 (*clock)()) { clock_ = clock; }

protected:
    // How a tip is put up and taken down: the toolkit's window on the desktop.
    virtual void showTipAt(juce::Point<int> at, const juce::String &text);
    virtual void hideShownTip();
    // Takes a tip that shows down, as a tick would.
    void hide(juce::uint32 now);
    void hideNow() { hide(now_); }
    // Where the next tip shown goes.
    void setMouse(juce::Point<int> p) { mouse_ = p; }

private:
    void timerCallback() override;

    int defaultDelay_;
    bool ticking_ = true;
    juce::uint32 (*clock_)() = nullptr;
    bool showing_ = false;
    bool pending_ = false;
    juce::Component::SafePointer<juce::Component> last_;
    juce::Point<int> lastPos_, mouse_;
    juce::uint32 lastMove_ = 0, lastHide_ = 0, shownAt_ = 0, now_ = 0;
    int lastClicks_ = 0;
};

} // namespace tyx::view
