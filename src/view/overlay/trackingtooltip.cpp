// The tracking tooltip window and the functions the boxes drive it with.
#include "view/overlay/trackingtooltip.h"

#include "tyx/dispatch.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/lookandfeel/lookandfeel_internal.h"
#include "view/overlay/overlayclock.h"

namespace tyx::view {

namespace {

// Null before make() and after free(); the functions below test for that.
TrackingTooltipWindow *g_window = nullptr;

} // namespace

// The boxes' hit test that takes their margins, on only while the tip's
// search runs.
bool BoxComponent::s_specialHitTestMode = false;

TrackingTooltipWindow::TrackingTooltipWindow() : TyxTooltipWindow(nullptr, 700)
{
    // Its ticks read the overlays' clock, which a test may drive.
    setClock(overlayclock_now);
}

TrackingTooltipWindow *TrackingTooltipWindow::get() { return g_window; }

// A second call keeps the window that is there, along with its tracking state.
void TrackingTooltipWindow::make()
{
    if (!g_window)
        g_window = new TrackingTooltipWindow();
}

void TrackingTooltipWindow::free()
{
    delete g_window;
    g_window = nullptr;
}

// Takes down a tip left from before, which would otherwise stay up, since tracking stops the mouse
// from hiding it.
void TrackingTooltipWindow::startTracking()
{
    hideNow();
    tracking_ = true;
}

void TrackingTooltipWindow::stopTracking()
{
    hideNow();
    tracking_ = false;
}

// The mouse position is set first because showFor() is given only the component.
void TrackingTooltipWindow::trackMouse(juce::Component *c)
{
    setMouse(juce::Desktop::getMousePosition());
    showFor(c);
    repaint();
}

// False for null and for a component that is no tooltip client, as the cast then gives null.
bool TrackingTooltipWindow::HasTooltip(juce::Component *c)
{
    auto *client = dynamic_cast<juce::TooltipClient *>(c);
    return client && client->getTooltip().isNotEmpty();
}

// Starts at the innermost component under the point and climbs until one has a tip, so a part
// without its own tip shows its parent's. Null if none has.
juce::Component *TrackingTooltipWindow::getTooltipComponent(int x, int y)
{
    BoxComponent::setSpecialHitTestMode(true);
    juce::Component *c = juce::Desktop::getInstance().findComponentAt({x, y});
    while (c && !HasTooltip(c))
        c = c->getParentComponent();
    // The mode is shared by all boxes, so it must be off again before any other hit test. A return
    // added above this line would leave it on.
    BoxComponent::setSpecialHitTestMode(false);
    return c;
}

} // namespace tyx::view

using tyx::view::TrackingTooltipWindow;

extern "C" {

// The result is 0 whether or not there is a window.
int patcherview_start_tooltip_tracking(void)
{
    if (TrackingTooltipWindow *w = TrackingTooltipWindow::get())
        w->startTracking();
    return 0;
}

// Any pointer but null turns tracking on. Unlike starting and stopping, this leaves a tip that is
// showing where it is.
void patcherview_set_tooltip_tracking(void *on)
{
    if (TrackingTooltipWindow *w = TrackingTooltipWindow::get())
        w->setTracking(on != nullptr);
}

// Without a window the answer is 0, as when it is not tracking.
int patcherview_get_tooltip_tracking(void)
{
    TrackingTooltipWindow *w = TrackingTooltipWindow::get();
    return w && w->isTracking() ? 1 : 0;
}

int patcherview_stop_tooltip_tracking(void)
{
    if (TrackingTooltipWindow *w = TrackingTooltipWindow::get())
        w->stopTracking();
    return 0;
}

void *patcherview_track_tooltip_for_component(juce::Component *comp)
{
    if (TrackingTooltipWindow *w = TrackingTooltipWindow::get())
        w->trackMouse(comp);
    return nullptr;
}

// The view is asked for the box's component, which it writes into c. If it has none for the box, c
// stays null and no tip is shown.
void patcherview_track_tooltip(object *view, object *box)
{
    juce::Component *c = nullptr;
    if (view && box && TrackingTooltipWindow::get())
        object_method(view, gensym("boxcomponent"), box, &c);
    if (c)
        patcherview_track_tooltip_for_component(c);
}

} // extern "C"
