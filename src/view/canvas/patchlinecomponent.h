// The piece of one patch cord in one patcher view: its bounds and painting
// asked of the cord, the hit test of the patcher component's clicks, the
// pulse's timer and the round badge of the cord's watchpoint.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "tyx/types.h"
#include "view/canvas/zoom.h"

namespace tyx::view {

class PatcherComponent;
class PatchlineBadgeComponent;

class PatchlineComponent : public SelectableComponent, public juce::Timer {
public:
    PatchlineComponent(PatcherComponent *patcher, object *cord);
    ~PatchlineComponent() override;

    void paint(juce::Graphics &g, const juce::AffineTransform &t) override;
    // The cord's "getbounds"; a cord that does not answer leaves the last.
    CanvasRect getBoundsCanvasRelative() override;
    object *getObject() override { return cord_; }
    object *getPatchline() const { return cord_; }
    PatcherComponent *getPatcherComponent() const { return patcher_; }
    symbol *getType() override;
    void timerCallback() override;

    void notify_linechanged();
    void updatePulsation();
    void addWiretapBadge();
    void removeWiretapBadge();
    PatchlineBadgeComponent *getBadge() const { return badge_; }
    void badgeGone(PatchlineBadgeComponent *b);

    // x and y in this piece's pixels: a square of three pixels at zoom 1
    // (at least one) centred there, tried against the cord.
    bool hitTest(int x, int y, int *segment);
    // A rectangle of the parent's pixels: a miss off the bounds, a hit
    // covering them (segment unchanged), else the cord's own "hittest".
    bool intersects(const juce::Rectangle<int> &r, int *segment);
    bool hitTest(int, int) override { return false; }

    // Nothing in the system calls these yet.
    void glowColour(juce::Colour c);
    void glow();
    void glowMeter(double v);
    void noGlow();

    static const char *const PROP_PATCHLINECOMPONENT;

private:
    object *cord_;
    std::unique_ptr<juce::GlowEffect> glow_;
    PatchlineBadgeComponent *badge_ = nullptr;
    CanvasRect last_{0, 0, 0, 0};
};

class PatchlineBadgeComponent : public ZoomableComponent, public juce::ComponentListener {
public:
    explicit PatchlineBadgeComponent(PatchlineComponent *cord);
    ~PatchlineBadgeComponent() override;

    void paint(juce::Graphics &g, const juce::AffineTransform &t) override;
    CanvasRect getBoundsCanvasRelative() override;
    void componentMovedOrResized(juce::Component &c, bool moved, bool resized) override;
    void mouseEnter(const juce::MouseEvent &) override;
    void mouseExit(const juce::MouseEvent &) override;
    void detach() { cord_ = nullptr; }
    // The id shown (empty for -1 or no watchpoint) and the mode bits.
    juce::String getLabel() const;
    t_atom_long getMode() const;

    static juce::Colour monitorColour, breakColour, disabledColour;

private:
    int diameter_ = 16;
    PatchlineComponent *cord_;
    juce::DropShadowEffect shadow_;
};

} // namespace tyx::view
