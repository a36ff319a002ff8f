// The viewport of a patcher component: it scrolls the content component,
// glides to a position over a set time instead of jumping, keeps the view
// inside the content unless an embedding box says otherwise, scrolls while
// a drag runs past its edges and tells the view when its visible area
// changes.
//
// The toolkit's view position calls are not virtual: the gliding ones
// below hide them and act only when called through a PatcherViewport,
// never through a juce::Viewport.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "tyx/types.h"

namespace tyx::view {

// What the viewport asks of the patcher component that holds it.
class PatcherViewportOwner {
public:
    virtual ~PatcherViewportOwner() = default;
    virtual juce::Colour getCurrentBackgroundColour() const = 0;
    virtual object *getPatcherView() const = 0;
};

// The millisecond counter the glides run on: the toolkit's, unless a test
// sets one of its own (null puts the toolkit's back).
using viewport_clock = uint32_t (*)();
void patcherviewport_set_clock(viewport_clock clock);
uint32_t patcherviewport_now();

class PatcherViewport : public juce::Viewport, private juce::Timer {
public:
    explicit PatcherViewport(PatcherViewportOwner *owner);
    ~PatcherViewport() override;

    // Listens to drags in the component and everything nested in it.
    void setViewedComponent(juce::Component *c, bool deletewhennotneeded = true);

    // While a glide runs: its target; otherwise the toolkit's position.
    int getViewPositionX() const;
    int getViewPositionY() const;
    juce::Point<int> getViewPosition() const { return {getViewPositionX(), getViewPositionY()}; }
    // While a glide runs only its target moves; otherwise at once.
    void setViewPosition(int x, int y);
    void setViewPosition(juce::Point<int> p) { setViewPosition(p.x, p.y); }
    // Ends any glide; at once with 0 milliseconds, else a glide there.
    void setViewPosition(int x, int y, int milliseconds);
    bool isGliding() const { return gliding_; }
    // Where the view stands now, glide or not (what is painted).
    juce::Point<int> getShownViewPosition() const { return juce::Viewport::getViewPosition(); }

    // Keeps the position inside the content while the constraint is on.
    void constrainVisibleArea();
    void setConstrainViewPosition(bool on) { constrain_ = on; }
    bool getConstrainViewPosition() const { return constrain_; }
    void enableDragAutoScroll(bool on) { dragautoscroll_ = on; }
    bool getDragAutoScroll() const { return dragautoscroll_; }
    void notifyLocked() { repaint(); }

    // A step of the glide (the timer's, every 33 ms while one runs).
    void timerCallback() override;
    bool isGlideTimerRunning() const { return isTimerRunning(); }
    // A drag in the viewed component or anything nested in it.
    void mouseDrag(const juce::MouseEvent &e) override;
    // The scroll of a drag at the point (relative to the viewport) while
    // drag auto-scroll is on: false when nothing moves, the point strictly
    // inside the visible area.
    bool dragAutoScroll(juce::Point<int> at);
    void paint(juce::Graphics &g) override;
    void visibleAreaChanged(const juce::Rectangle<int> &area) override;

private:
    // Passes the drags of the viewed component's tree, and nothing else
    // (its wheel and clicks reach the viewport through the parents as
    // before), to the viewport.
    struct DragListener : juce::MouseListener {
        explicit DragListener(PatcherViewport *v) : viewport(v) {}
        void mouseDrag(const juce::MouseEvent &e) override { viewport->mouseDrag(e); }
        PatcherViewport *viewport;
    };

    PatcherViewportOwner *owner_;
    bool dragautoscroll_ = false;
    bool gliding_ = false;
    int32_t glideend_ = 0;
    int32_t glidex_ = 0, glidey_ = 0;
    bool constrain_ = true;
    DragListener draglistener_{this};
    juce::Component *listened_ = nullptr;
};

} // namespace tyx::view
