// The fade proxy and the fields kept beside the toolkit's components.
#include "graphics/toolkit/fade_internal.h"

#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/putback.h"

namespace {

// Clears the painted mark of a component that is hidden or deleted.
struct painted_watcher : juce::ComponentListener {
    // A component is in this set just as long as this object listens to it; forget ends both
    // together, so a deleted component leaves no stale pointer.
    std::unordered_set<const juce::Component *> painted;
    void componentVisibilityChanged(juce::Component &c) override
    {
        // The callback comes for showing as well as hiding, and only hiding clears the mark.
        if (!c.isVisible())
            forget(c);
    }
    void componentBeingDeleted(juce::Component &c) override { forget(c); }
    void forget(juce::Component &c)
    {
        painted.erase(&c);
        c.removeComponentListener(this);
    }
};

struct fade_record {
    // The proxy of each component being faded, and every proxy alive (one
    // whose target went while it faded out fades on without one).
    std::unordered_map<const juce::Component *, juce::FadeInOutProxyComponent *> proxies;
    // Proxies enter in their constructor and leave in their destructor, so fade_putback also
    // reaches those that have lost their target.
    std::unordered_set<juce::FadeInOutProxyComponent *> alive;
    std::unique_ptr<painted_watcher> watcher;
    // Null means the toolkit's millisecond counter.
    tyx::graphics::millis_fn clock = nullptr;
};
fade_record g_fade;

uint32_t now() { return g_fade.clock ? g_fade.clock() : juce::Time::getMillisecondCounter(); }

} // namespace

namespace juce {

FadeInOutProxyComponent::FadeInOutProxyComponent(Component &t, bool fadeIn, int milliseconds,
                                                 int moveX, int moveY, float scaleAtEnd)
    : target(&t), opacity(fadeIn ? 0.0f : 1.0f)
{
    g_fade.alive.insert(this);
    // The snapshot needs the target visible for a moment.
    t.setVisible(true);
    snapshot = t.createComponentSnapshot(t.getLocalBounds(), true);
    // Hiding the target here also clears its painted mark through the watcher, which is why
    // fadeOutComponent asks about the mark before it makes a proxy.
    t.setVisible(false);
    setBounds(t.getX() - moveX, t.getY() - moveY, t.getWidth(), t.getHeight());
    // The proxy takes the target's place: behind it among the same parent's children, or as a
    // desktop window with the same style flags. With neither a parent nor a peer it stays
    // invisible, but its timer still runs the fade to its end.
    if (Component *parent = t.getParentComponent()) {
        parent->addChildComponent(this);
        toBehind(&t);
        setVisible(true);
    } else if (ComponentPeer *peer = t.getPeer()) {
        addToDesktop(peer->getStyleFlags());
        setVisible(true);
    }
    // Clicks pass through the proxy to whatever lies beneath.
    setInterceptsMouseClicks(false, false);
    t.addComponentListener(this);
    retarget(fadeIn, milliseconds, moveX, moveY, scaleAtEnd);
    // A moving fade steps every 20 ms, a still one every 33. The interval is chosen once; retarget
    // does not change it.
    startTimer(moveX == 0 && moveY == 0 ? 33 : 20);
}

FadeInOutProxyComponent::~FadeInOutProxyComponent()
{
    g_fade.alive.erase(this);
    // Null when componentBeingDeleted has already let the target go; nothing of it may be touched
    // then.
    if (target) {
        target->removeComponentListener(this);
        auto it = g_fade.proxies.find(target);
        // The entry is erased only if it names this proxy, so another proxy's entry would survive.
        if (it != g_fade.proxies.end() && it->second == this)
            g_fade.proxies.erase(it);
        // Shown last, once the proxy is out of the map, so code that runs on the visibility change
        // finds no fade in progress.
        if (fadingIn)
            target->setVisible(true);
    }
}

void FadeInOutProxyComponent::retarget(bool fadeIn, int milliseconds, int moveX, int moveY,
                                       float scaleAtEnd)
{
    fadingIn = fadeIn;
    targetOpacity = fadeIn ? 1.0f : 0.0f;
    // A duration of 0 or less ends the fade at the next tick.
    float ms = milliseconds > 0 ? float(milliseconds) : 0.0f;
    // Reckoned from the present opacity, so a fade turned round midway does not jump: at 0.4,
    // fading out over 200 ms gives -0.4 / 200 = -0.002 per ms.
    opacityChangePerMs = ms > 0 ? (targetOpacity - opacity) / ms : 0.0f;
    if (target) {
        centreX = float(target->getX()) + float(target->getWidth()) * 0.5f;
        centreY = float(target->getY()) + float(target->getHeight()) * 0.5f;
    }
    xChangePerMs = ms > 0 ? float(moveX) / ms : 0.0f;
    yChangePerMs = ms > 0 ? float(moveY) / ms : 0.0f;
    scaleChangePerMs = ms > 0 ? (scaleAtEnd - 1.0f) / ms : 0.0f;
}

void FadeInOutProxyComponent::tick()
{
    uint32_t counter = now();
    // Zero marks a proxy that has not ticked yet: its first tick only sets the starting time, and
    // the time spent taking the snapshot does not count towards the fade.
    if (lastTickTime == 0)
        lastTickTime = counter;
    // When the counter wraps round or steps back, this tick counts as no time and the next one
    // measures from the new value.
    float elapsed = counter > lastTickTime ? float(counter - lastTickTime) : 0.0f;
    lastTickTime = counter;
    opacity += elapsed * opacityChangePerMs;
    // The direction decides which side of the target opacity is the end. No change per ms means a
    // duration of 0 or an opacity already there, and ends at once.
    bool ended = opacityChangePerMs == 0 || (opacityChangePerMs > 0 && opacity >= targetOpacity) ||
                 (opacityChangePerMs < 0 && opacity <= targetOpacity);
    if (ended) {
        // A fade-in shows the target as the proxy goes.
        opacity = targetOpacity;
        // The destructor shows the target of a fade-in. No member may be touched after this, nor
        // by a caller of tick once it returns.
        delete this;
        return;
    }
    if (xChangePerMs != 0 || yChangePerMs != 0 || scaleChangePerMs != 0) {
        centreX += elapsed * xChangePerMs;
        centreY += elapsed * yChangePerMs;
        scale += elapsed * scaleChangePerMs;
        // The size comes from the snapshot, not the current bounds, so rounding does not build up
        // from tick to tick. A snapshot 100 wide at scale 1.2 gives 120, and around a centre of
        // 200 its left edge is 140.
        int w = roundToInt(float(snapshot.getWidth()) * scale);
        int h = roundToInt(float(snapshot.getHeight()) * scale);
        int cx = roundToInt(centreX), cy = roundToInt(centreY);
        setBounds(cx - w / 2, cy - h / 2, w, h);
    }
    repaint();
}

void FadeInOutProxyComponent::paint(Graphics &g)
{
    g.setOpacity(opacity);
    g.drawImage(snapshot, getLocalBounds().toFloat());
}

void FadeInOutProxyComponent::componentBeingDeleted(Component &)
{
    // A target deleted while it fades in takes its proxy with it; one that
    // fades out leaves the snapshot to fade on its own.
    Component *t = target;
    t->removeComponentListener(this);
    g_fade.proxies.erase(t);
    // Cleared before the delete below, so that the destructor leaves the dying target alone.
    target = nullptr;
    if (fadingIn)
        delete this;
}

void fadeInComponent(Component &c, int milliseconds, int moveX, int moveY, float scaleAtEnd)
{
    // With a fade already running even a duration of 0 goes through the proxy, and the component
    // is shown at the next tick, not here.
    if (FadeInOutProxyComponent *p = getFadeProxy(c)) {
        p->retarget(true, milliseconds, moveX, moveY, scaleAtEnd);
        return;
    }
    // isShowing also looks at the parents, so a visible component inside a hidden parent counts as
    // not showing.
    if (!c.isShowing() && milliseconds > 0) {
        g_fade.proxies[&c] =
            new FadeInOutProxyComponent(c, true, milliseconds, moveX, moveY, scaleAtEnd);
        return;
    }
    c.setVisible(true);
}

void fadeOutComponent(Component &c, int milliseconds, int moveX, int moveY, float scaleAtEnd)
{
    if (FadeInOutProxyComponent *p = getFadeProxy(c))
        p->retarget(false, milliseconds, moveX, moveY, scaleAtEnd);
    else if (hasBeenPaintedSinceShown(c) && c.isShowing() && milliseconds > 0)
        g_fade.proxies[&c] =
            new FadeInOutProxyComponent(c, false, milliseconds, moveX, moveY, scaleAtEnd);
    // Reached on every path: the target hides now, and a proxy, if there is one, carries the
    // picture on alone.
    c.setVisible(false);
}

FadeInOutProxyComponent *getFadeProxy(const Component &c)
{
    auto it = g_fade.proxies.find(&c);
    return it == g_fade.proxies.end() ? nullptr : it->second;
}

void markComponentPainted(Component &c)
{
    if (!g_fade.watcher)
        g_fade.watcher = std::make_unique<painted_watcher>();
    // The listener is added only when the component is new to the set, so repeated paints cost one
    // lookup.
    if (g_fade.watcher->painted.insert(&c).second)
        c.addComponentListener(g_fade.watcher.get());
}

bool hasBeenPaintedSinceShown(const Component &c)
{
    return g_fade.watcher && g_fade.watcher->painted.count(&c) != 0;
}

} // namespace juce

namespace tyx::graphics {

millis_fn fade_setclock(millis_fn fn)
{
    // The earlier clock is handed back so that a caller can restore it; setting null returns to
    // the toolkit's counter.
    millis_fn was = g_fade.clock;
    g_fade.clock = fn;
    return was;
}

void fade_putback()
{
    // Proxies still running go; none is left watching.
    for (juce::FadeInOutProxyComponent *p :
         std::unordered_set<juce::FadeInOutProxyComponent *>(g_fade.alive))
        delete p;
    // Painted components still hold a pointer to the watcher, which the record owns, so it is
    // taken off them before the record is put back.
    if (g_fade.watcher)
        for (const juce::Component *c :
             std::unordered_set<const juce::Component *>(g_fade.watcher->painted))
            const_cast<juce::Component *>(c)->removeComponentListener(g_fade.watcher.get());
    tyx::putback(g_fade);
}

} // namespace tyx::graphics
