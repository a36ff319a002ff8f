// Fading a component in or out through a proxy: a component of its own that
// shows a snapshot of the target, changing its opacity (and, when asked,
// its position and scale) on a timer, while the target itself stays hidden.
// A component has at most one proxy; a new fade retargets it. The toolkit's
// components carry no such fields, so the proxy of a component and whether
// it has been painted since it was last shown are kept beside them here.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace juce {

class FadeInOutProxyComponent : public Component, private Timer, private ComponentListener {
public:
    FadeInOutProxyComponent(Component &target, bool fadeIn, int milliseconds, int moveX, int moveY,
                            float scaleAtEnd);
    ~FadeInOutProxyComponent() override;
    void retarget(bool fadeIn, int milliseconds, int moveX, int moveY, float scaleAtEnd);
    void paint(Graphics &g) override;
    // One step of the fade, at the millisecond counter's time; the timer's
    // callback. At the end the proxy deletes itself.
    void tick();

    float getOpacity() const { return opacity; }
    Component *getTarget() const { return target; }

private:
    void timerCallback() override { tick(); }
    void componentBeingDeleted(Component &component) override;

    Component *target;
    Image snapshot;
    uint32_t lastTickTime = 0;
    float opacity;
    // Whether the proxy now fades in: its end shows the target. (A fade-in
    // from full opacity has no change per ms, and still ends visible.)
    bool fadingIn = false;
    float opacityChangePerMs = 0;
    float targetOpacity = 0;
    float centreX = 0, xChangePerMs = 0;
    float centreY = 0, yChangePerMs = 0;
    float scale = 1, scaleChangePerMs = 0;
};

// Fades the component in: a hidden component with a duration above 0 gets a
// proxy and becomes visible when the proxy ends; otherwise it is shown at
// once.
void fadeInComponent(Component &c, int milliseconds, int moveX, int moveY, float scaleAtEnd);
// Fades the component out and hides it at once: a proxy only for a shown
// component painted since it was shown, with a duration above 0.
void fadeOutComponent(Component &c, int milliseconds, int moveX, int moveY, float scaleAtEnd);
// The proxy now fading the component, or null.
FadeInOutProxyComponent *getFadeProxy(const Component &c);
// Components that fade call this when they paint; hiding clears it.
void markComponentPainted(Component &c);
bool hasBeenPaintedSinceShown(const Component &c);

} // namespace juce

namespace tyx::graphics {

// The millisecond counter the proxies read (the toolkit's by default);
// tests step their own. Answers the one before.
using millis_fn = uint32_t (*)();
millis_fn fade_setclock(millis_fn fn);
void fade_putback();

} // namespace tyx::graphics
