// The tinge's fade and the palette target's pulse.
#include "view/overlay/tinge.h"

#include "view/canvas/patchercomponent.h"
#include "view/overlay/patcheroverlays.h"

namespace tyx::view {

TingeComponent::TingeComponent(CanvasRect r, PatcherComponent *owner)
    : ZoomableComponent(owner->getZoomController()), rect_{r.x - 4, r.y - 4, r.width + 8,
                                                           r.height + 8},
      owner_(owner), timer_([this] { tick(); })
{
    // Neither the tinge nor anything in it takes the mouse, so clicks reach the boxes under it.
    setInterceptsMouseClicks(false, false);
}

// Leaves the owner's list of live tinges, so the owner and its overlays must still be there when a
// tinge is deleted.
TingeComponent::~TingeComponent() { owner_->getOverlays().forgetTinge(this); }

void TingeComponent::show(bool hold)
{
    owner_->getToolsLayer()->addAndMakeVisible(this);
    toFront(false);
    updateComponentBounds();
    alpha_ = k_startalpha;
    fading_ = false;
    // A held tinge has no timer running and stays at its first strength until fade() is called.
    if (!hold)
        timer_.start(k_holdms);
    repaint();
}

void TingeComponent::fade()
{
    fading_ = true;
    timer_.start(k_stepms);
}

void TingeComponent::tick()
{
    // The first tick after the hold comes at the hold's interval; from then on the timer runs at
    // the shorter step.
    if (timer_.getInterval() != k_stepms)
        timer_.start(k_stepms);
    fading_ = true;
    repaint();
    // From 0.5 in steps of 0.05 the fade takes about ten ticks, so roughly a second.
    if (alpha_ > 0) {
        alpha_ -= k_alphastep;
        return;
    }
    // Must come last, as no member may be touched after it. It also destroys the timer whose
    // function is running, which OverlayTimer allows.
    delete this;
}

void TingeComponent::paint(juce::Graphics &g, const juce::AffineTransform &)
{
    if (alpha_ <= 0)
        return;
    g.setColour(colour().withAlpha(static_cast<float>(alpha_)));
    // The local bounds already follow the zoom and the transform is not used, so the corner radius
    // has to be scaled here.
    g.fillRoundedRectangle(getLocalBounds().toFloat(),
                           static_cast<float>(owner_->getZoomFactor() * 9));
}

PaletteTargetComponent::PaletteTargetComponent(PatcherComponent *owner, int x, int y)
    : ZoomableComponent(owner->getZoomController()), owner_(owner), x_(x), y_(y),
      timer_([this] { tick(); })
{
    setInterceptsMouseClicks(false, false);
    timer_.start(k_stepms);
}

void PaletteTargetComponent::tick()
{
    // The direction turns only after a limit is passed, so the strength swings between about 0.2
    // and 0.8 and stays a valid alpha.
    alpha_ += step_;
    if (alpha_ > 0.7)
        step_ = -0.1;
    else if (alpha_ < 0.3)
        step_ = 0.1;
    repaint();
}

void PaletteTargetComponent::paint(juce::Graphics &g, const juce::AffineTransform &t)
{
    // Drawn in canvas units. The ring's line, 4 wide, is centred on a square from 2 to 18 and so
    // just fills the 20 by 20 bounds.
    g.addTransform(t);
    g.setColour(juce::Colours::red.withAlpha(static_cast<float>(alpha_)));
    g.drawRoundedRectangle(2, 2, 16, 16, 6, 4);
    g.fillRoundedRectangle(7, 7, 6, 6, 2);
}

} // namespace tyx::view
