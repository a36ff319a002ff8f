// The patcher component's scrolling (to a canvas point, to show a canvas
// rectangle or the selected boxes, by key) and its conversions between
// canvas, world, component and screen coordinates.
#include <algorithm>
#include <cmath>

#include "view/canvas/patchercomponent.h"

namespace tyx::view {

void PatcherComponent::scrollViewportTo(const CanvasPoint *p, bool animate)
{
    if (!p || !viewport_)
        return;
    juce::Point<int> at = canvasToContent(*p);
    viewport_->setViewPosition(at.x, at.y, animate ? getScrollAnimateTime() : 0);
    constrainVisibleArea();
}

void PatcherComponent::scrollViewportToShow(const CanvasRect &r, bool animate)
{
    if (!viewport_)
        return;
    doUpdateBounds();
    juce::Point<int> v = viewport_->getViewPosition();
    CanvasPoint lt = contentToCanvas(v);
    CanvasPoint rb = contentToCanvas(
        {v.x + viewport_->getMaximumVisibleWidth(), v.y + viewport_->getMaximumVisibleHeight()});
    // The view moves only as far as the rectangle needs: the rectangle's
    // far edge meets the view's; one larger than the view shows its
    // top-left part, from whichever side the view comes.
    auto fit = [](double first, double last, double at, double size) {
        if (first > at)
            return at;
        if (last < at + size)
            return std::min(at, at + size - (last - first));
        return first;
    };
    CanvasPoint to{fit(lt.x, rb.x, r.x, r.width), fit(lt.y, rb.y, r.y, r.height)};
    juce::Point<int> c = canvasToContent(to);
    if (c != v)
        viewport_->setViewPosition(c.x, c.y, animate ? getScrollAnimateTime() : 0);
    constrainVisibleArea();
}

void PatcherComponent::scrollSelectedObjectsIntoView(bool animate)
{
    CanvasRect span;
    if (selectedBoxesSpan(&span))
        scrollViewportToShow(span, animate);
}

void PatcherComponent::getVisibleCenterPoint(double &x, double &y) const
{
    if (!viewport_) {
        x = 100;
        y = 100;
        return;
    }
    CanvasPoint c = componentPositionToCanvas(
        this, {viewport_->getMaximumVisibleWidth() / 2, viewport_->getMaximumVisibleHeight() / 2});
    x = c.x;
    y = c.y;
}

bool PatcherComponent::offerKeyToViewport(const juce::KeyPress &key)
{
    if (!viewport_ || !viewport_->keyPressed(key))
        return false;
    // The bars tell the viewport of their moves later: the view scrolls now.
    viewport_->getVerticalScrollBar().handleUpdateNowIfNeeded();
    viewport_->getHorizontalScrollBar().handleUpdateNowIfNeeded();
    return true;
}

CanvasPoint PatcherComponent::componentPositionToCanvas(const juce::Component *c,
                                                        juce::Point<int> p) const
{
    return zoom_->componentPositionToCanvas(c, p);
}

juce::Point<int> PatcherComponent::canvasToComponentPosition(const juce::Component *c,
                                                             CanvasPoint p) const
{
    return zoom_->canvasToComponentPosition(c, p);
}

CanvasPoint PatcherComponent::worldToCanvas(WorldPoint p) const { return zoom_->worldToCanvas(p); }

WorldPoint PatcherComponent::canvasToWorld(CanvasPoint p) const { return zoom_->canvasToWorld(p); }

WorldPoint PatcherComponent::screenToWorld(juce::Point<int> screen) const
{
    juce::Point<int> p = foreground_->getLocalPoint(nullptr, screen);
    return {p.x, p.y};
}

juce::Point<int> PatcherComponent::worldToScreen(WorldPoint p) const
{
    return foreground_->localPointToGlobal(juce::Point<int>(p.x, p.y));
}

juce::Point<int> PatcherComponent::canvasToScreen(CanvasPoint p) const
{
    return worldToScreen(canvasToWorld(p));
}

CanvasPoint PatcherComponent::screenToCanvas(juce::Point<int> screen) const
{
    return worldToCanvas(screenToWorld(screen));
}

} // namespace tyx::view
