// The application's one tooltip window, which can track: while tracking, a
// tip stays up when the mouse moves or clicks and is drawn again for the
// component under the mouse at each move, so that a box whose hint follows
// the mouse shows it changing. Made when the views start the toolkit, gone
// when they stop it; the tracking functions (tyx/patcherview.h's
// neighbours, below) do nothing without it.
#pragma once

#include "tyx/types.h"
#include "view/toolkit/tooltipwindow_internal.h"

namespace tyx::view {

class TrackingTooltipWindow : public TyxTooltipWindow {
public:
    TrackingTooltipWindow();

    void startTracking();
    void stopTracking();
    void setTracking(bool on) { tracking_ = on; }
    bool isTracking() const { return tracking_; }
    // The component's tip, at once, at the mouse.
    void trackMouse(juce::Component *c);

    bool hideWhenMouseMoves() override { return !tracking_; }
    bool hideWhenMouseIsClicked() override { return !tracking_; }
    // The nearest component at the screen point, or above it, that has a
    // tip, found with the boxes' hit test that takes their margins too.
    juce::Component *getTooltipComponent(int x, int y) override;
    static bool HasTooltip(juce::Component *c);

    static TrackingTooltipWindow *get();
    static void make();
    static void free();

private:
    bool tracking_ = false;
};

} // namespace tyx::view

extern "C" {
int patcherview_start_tooltip_tracking(void);
void patcherview_set_tooltip_tracking(void *on);
int patcherview_get_tooltip_tracking(void);
int patcherview_stop_tooltip_tracking(void);
void *patcherview_track_tooltip_for_component(juce::Component *comp);
void patcherview_track_tooltip(object *view, object *box);
}
