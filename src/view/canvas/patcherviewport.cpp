// The patcher viewport: the glide on its millisecond clock, the constraint
// that keeps the view inside the content, the scrolling of drags past its
// edges, its painting and its report of the visible area.
#include "view/canvas/patcherviewport.h"

#include <algorithm>
#include <cmath>

#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace tyx::view {

namespace {

// Null stands for the toolkit's counter.
viewport_clock g_clock = nullptr;

// The glide and drag repeat intervals are in milliseconds, the largest drag step in pixels.
constexpr int k_glideinterval = 33;
constexpr int k_dragrepeat = 50;
constexpr int k_dragstepmax = 100;

} // namespace

void patcherviewport_set_clock(viewport_clock clock) { g_clock = clock; }

uint32_t patcherviewport_now() { return g_clock ? g_clock() : juce::Time::getMillisecondCounter(); }

PatcherViewport::PatcherViewport(PatcherViewportOwner *owner) : juce::Viewport(""), owner_(owner)
{
    setWantsKeyboardFocus(false);
    // The scroll bars follow the view's attributes.
    setScrollBarsShown(false, false);
    repaint();
}

// The listener is a member and is destroyed before the base class lets go of the viewed component,
// so it must be detached here.
PatcherViewport::~PatcherViewport()
{
    stopTimer();
    if (listened_)
        listened_->removeMouseListener(&draglistener_);
    listened_ = nullptr;
}

void PatcherViewport::setViewedComponent(juce::Component *c, bool deletewhennotneeded)
{
    if (c == getViewedComponent())
        return;
    // Detaching comes before the base call, which may delete the old component.
    if (listened_)
        listened_->removeMouseListener(&draglistener_);
    listened_ = nullptr;
    juce::Viewport::setViewedComponent(c, deletewhennotneeded);
    if (c) {
        // The true asks for the events of nested components too.
        c->addMouseListener(&draglistener_, true);
        listened_ = c;
    }
}

// Callers that add to the position during a glide build on its target, so successive steps
// accumulate instead of restarting from a halfway point.
int PatcherViewport::getViewPositionX() const
{
    return isGliding() ? glidex_ : juce::Viewport::getViewPositionX();
}

int PatcherViewport::getViewPositionY() const
{
    return isGliding() ? glidey_ : juce::Viewport::getViewPositionY();
}

void PatcherViewport::setViewPosition(int x, int y)
{
    // The end time is left alone: a glide given a new target still lands when it was due to.
    if (isGliding()) {
        glidex_ = x;
        glidey_ = y;
        return;
    }
    juce::Viewport::setViewPosition(x, y);
}

void PatcherViewport::setViewPosition(int x, int y, int milliseconds)
{
    stopTimer();
    glideend_ = 0;
    gliding_ = false;
    if (milliseconds <= 0) {
        juce::Viewport::setViewPosition(x, y);
        return;
    }
    // The sum may wrap past 32 bits; timerCallback's subtraction allows for that.
    glideend_ = static_cast<int32_t>(patcherviewport_now() + static_cast<uint32_t>(milliseconds));
    gliding_ = true;
    glidex_ = x;
    glidey_ = y;
    startTimer(k_glideinterval);
}

// The remaining distance in equal parts over the remaining ticks, landing
// exactly on the target.
void PatcherViewport::timerCallback()
{
    uint32_t now = patcherviewport_now();
    int x = juce::Viewport::getViewPositionX(), y = juce::Viewport::getViewPositionY();
    int interval = getTimerInterval();
    if (interval != 0 && gliding_) {
        // The signed difference stays right across the counter's wrap: an end of 5 with now at
        // 4294967290 leaves 11 ms.
        auto left = static_cast<int32_t>(static_cast<uint32_t>(glideend_) - now);
        // Whole ticks left, counted afresh each time so that late ticks are made up for: 100 ms
        // gives 3 steps, and 90 pixels to go then move 30.
        double steps = static_cast<double>(left / interval);
        if (steps >= 1) {
            int dx = static_cast<int>(std::lround((glidex_ - x) / steps));
            int dy = static_cast<int>(std::lround((glidey_ - y) / steps));
            // When both parts round to 0, such as 1 pixel over 4 steps, the glide ends early and
            // lands below.
            if (dx != 0 || dy != 0) {
                juce::Viewport::setViewPosition(x + dx, y + dy);
                return;
            }
        }
    }
    stopTimer();
    bool ran = gliding_;
    // Cleared before the final move, so that anything called back by it reads the real position.
    gliding_ = false;
    glideend_ = 0;
    if (ran)
        juce::Viewport::setViewPosition(glidex_, glidey_);
}

void PatcherViewport::constrainVisibleArea()
{
    juce::Component *c = getViewedComponent();
    if (!constrain_ || !c)
        return;
    // Content smaller than the view gives 0, which pins the view to the start and keeps the
    // clamp's bounds in order.
    int maxx = std::max(0, c->getWidth() - getMaximumVisibleWidth());
    int maxy = std::max(0, c->getHeight() - getMaximumVisibleHeight());
    // During a glide these are the target and setViewPosition changes only the target, so the
    // constraint can be applied right after a glide starts without stopping it.
    int x = getViewPositionX(), y = getViewPositionY();
    int cx = std::clamp(x, 0, maxx), cy = std::clamp(y, 0, maxy);
    if (cx != x || cy != y)
        setViewPosition(cx, cy);
}

bool PatcherViewport::dragAutoScroll(juce::Point<int> at)
{
    juce::Component *c = getViewedComponent();
    if (!c || !dragautoscroll_)
        return false;
    int vw = getMaximumVisibleWidth(), vh = getMaximumVisibleHeight();
    if (at.x > 0 && at.x < vw && at.y > 0 && at.y < vh)
        return false;
    // Scrolling right and down is limited per event; left and up take the
    // whole step.
    auto step = [](int p, int visible) {
        // With 400 visible, a point at 450 is 50 over and scrolls 10, one at 1000 would scroll 120
        // but is held to 100, and one at -30 scrolls -6. Less than 5 pixels over truncates to 0.
        int over = p < 0 ? p : p > visible ? p - visible : 0;
        return std::min(k_dragstepmax, static_cast<int>(over * 0.2));
    };
    int nx = std::min(getViewPositionX() + step(at.x, vw), c->getWidth() - vw);
    int ny = std::min(getViewPositionY() + step(at.y, vh), c->getHeight() - vh);
    // The lower bound comes last because the upper one is negative when the content is smaller
    // than the view.
    setViewPosition(std::max(0, nx), std::max(0, ny));
    // True tells that the point wasn't strictly inside, even when the content's end left nothing
    // to scroll.
    return true;
}

void PatcherViewport::mouseDrag(const juce::MouseEvent &e)
{
    if (!getViewedComponent() || !dragautoscroll_)
        return;
    // The event may come from a nested component, so its position is converted to the viewport's
    // coordinates first.
    juce::Point<int> at = e.getEventRelativeTo(this).getPosition();
    int vw = getMaximumVisibleWidth(), vh = getMaximumVisibleHeight();
    if (at.x > 0 && at.x < vw && at.y > 0 && at.y < vh)
        return;
    // Drag events keep coming while the button is held still.
    juce::Component::beginDragAutoRepeat(k_dragrepeat);
    dragAutoScroll(at);
}

// The scroll bars' backgrounds and the corner the visible area leaves over
// in the patcher's colour.
void PatcherViewport::paint(juce::Graphics &g)
{
    juce::Colour c = owner_ ? owner_->getCurrentBackgroundColour() : juce::Colours::white;
    // A bar's colour is set only when it differs, so an ordinary paint doesn't touch the bars.
    for (juce::ScrollBar *bar : {&getVerticalScrollBar(), &getHorizontalScrollBar()})
        if (bar->findColour(juce::ScrollBar::backgroundColourId) != c)
            bar->setColour(juce::ScrollBar::backgroundColourId, c);
    int w = getWidth() - getMaximumVisibleWidth(), h = getHeight() - getMaximumVisibleHeight();
    // A corner is left over only when space is taken from both the width and the height.
    if (w > 0 && h > 0) {
        g.setColour(c);
        g.fillRect(getMaximumVisibleWidth(), getMaximumVisibleHeight(), w, h);
    }
}

// Steps of a glide arrive here too, since they move the real position; without an owner or a view
// nobody is told.
void PatcherViewport::visibleAreaChanged(const juce::Rectangle<int> &)
{
    if (owner_)
        if (object *view = owner_->getPatcherView())
            object_method(view, gensym("visiblecanvasrectnotify"));
}

} // namespace tyx::view
