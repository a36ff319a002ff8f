// The highlight that fades over a rectangle of the canvas ("tinge"), and the
// pulsing marker where the object palette will put a new box. Both sit in
// the patcher component's tools layer and run on the overlays' clock.
#pragma once

#include "view/canvas/zoom.h"
#include "view/overlay/overlayclock.h"

namespace tyx::view {

class PatcherComponent;

class TingeComponent : public ZoomableComponent {
public:
    static constexpr double k_startalpha = 0.5;
    static constexpr double k_alphastep = 0.05;
    static constexpr int k_holdms = 1000;
    static constexpr int k_stepms = 100;

    // The rectangle is the one given grown by 4 on every side.
    TingeComponent(CanvasRect r, PatcherComponent *owner);
    ~TingeComponent() override;

    // Into the tools layer on top, at half strength; unless held it starts
    // fading by itself after a second.
    void show(bool hold);
    // Starts the fade of a held tinge.
    void fade();

    CanvasRect getBoundsCanvasRelative() override { return rect_; }
    void paint(juce::Graphics &g, const juce::AffineTransform &t) override;
    double getTingeAlpha() const { return alpha_; }
    bool isFading() const { return fading_; }

    static juce::Colour colour() { return juce::Colour(183, 255, 83); }

private:
    void tick();

    CanvasRect rect_;
    PatcherComponent *owner_;
    double alpha_ = k_startalpha;
    bool fading_ = false;
    OverlayTimer timer_;
};

class PaletteTargetComponent : public ZoomableComponent {
public:
    static constexpr int k_stepms = 200;

    PaletteTargetComponent(PatcherComponent *owner, int x, int y);

    CanvasRect getBoundsCanvasRelative() override { return {double(x_), double(y_), 20, 20}; }
    void paint(juce::Graphics &g, const juce::AffineTransform &t) override;
    double getTargetAlpha() const { return alpha_; }

private:
    void tick();

    PatcherComponent *owner_;
    int x_, y_;
    double alpha_ = 0.2;
    double step_ = 0.1;
    OverlayTimer timer_;
};

} // namespace tyx::view
