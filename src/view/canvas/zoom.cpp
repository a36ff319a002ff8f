// The zoom controller and the pieces placed on the canvas.
#include "view/canvas/zoom.h"

#include "view/canvas/patchercomponent.h"

namespace tyx::view {

// Neither component is owned. The zoom starts at 1 with identity transforms, so conversions and
// painting work before any ZoomTo.
ZoomController::ZoomController(juce::Component *root, juce::Component *world, int offsetx,
                               int offsety)
    : root_(root), world_(world), offsetx_(offsetx), offsety_(offsety)
{}

void ZoomController::ZoomTo(double factor)
{
    // The zoom is stored before the pieces are told, because they work out their bounds from it.
    // The factor must not be 0, as worldToCanvas divides by it.
    zoom_ = factor;
    paint_ = juce::AffineTransform::scale(static_cast<float>(factor));
    inverse_ = paint_.inverted();
    notifyZoom(root_);
}

void ZoomController::notifyZoom(juce::Component *c)
{
    // A parent is placed before its children, whose conversion depends on where the parent lies.
    // Components that are not pieces are passed through to reach the pieces below them.
    if (auto *z = dynamic_cast<ZoomableComponent *>(c))
        z->updateComponentBounds();
    for (int i = c->getNumChildComponents(); --i >= 0;)
        notifyZoom(c->getChildComponent(i));
}

WorldPoint ZoomController::canvasToWorld(CanvasPoint p) const
{
    double x = p.x * zoom_, y = p.y * zoom_;
    // Rounded before the offset is added: canvas 10.3 at zoom 1.5 is 15.45, which becomes 15, and
    // with an offset of 100 it is 115. Going back from 115 gives 10, not 10.3.
    return {juce::roundToIntAccurate(x) + offsetx_, juce::roundToIntAccurate(y) + offsety_};
}

CanvasPoint ZoomController::worldToCanvas(WorldPoint p) const
{
    double x = p.x - offsetx_, y = p.y - offsety_;
    // The inverse of a uniform scale: the exact quotient, not the inverse
    // transform's single-precision factor.
    return {x / zoom_, y / zoom_};
}

CanvasPoint ZoomController::componentPositionToCanvas(const juce::Component *c,
                                                      juce::Point<int> p) const
{
    // A null component means that the point is already in world pixels.
    juce::Point<int> w = c && c != world_ ? world_->getLocalPoint(c, p) : p;
    return worldToCanvas({w.x, w.y});
}

juce::Point<int> ZoomController::canvasToComponentPosition(const juce::Component *c,
                                                           CanvasPoint p) const
{
    WorldPoint w = canvasToWorld(p);
    juce::Point<int> wp(w.x, w.y);
    return c && c != world_ ? c->getLocalPoint(world_, wp) : wp;
}

void ZoomController::getOffset(int *x, int *y) const
{
    if (x)
        *x = offsetx_;
    if (y)
        *y = offsety_;
}

ZoomableComponent::ZoomableComponent(ZoomController *zoom) : zoom_(zoom) {}

// Children must be heap-allocated. One deleted earlier has already removed itself from this
// component, so it is not deleted twice.
ZoomableComponent::~ZoomableComponent() { deleteAllChildren(); }

void ZoomableComponent::paint(juce::Graphics &, const juce::AffineTransform &) {}

void ZoomableComponent::paintOverChildren(juce::Graphics &, const juce::AffineTransform &) {}

void ZoomableComponent::paint(juce::Graphics &g) { paint(g, zoom_->getTransformForPaint()); }

void ZoomableComponent::paintOverChildren(juce::Graphics &g)
{
    paintOverChildren(g, zoom_->getTransformForPaint());
}

void ZoomableComponent::updateComponentBounds()
{
    juce::Component *parent = getParentComponent();
    if (!parent || !zoom_)
        return;
    CanvasRect r = getBoundsCanvasRelative();
    juce::Point<int> a = zoom_->canvasToComponentPosition(parent, {r.x, r.y});
    // At zoom 1.5, x 10.3 and width 10.3 give edges 15 and 31, so a width of 16; rounding the
    // width by itself would give 15 and leave a gap before a neighbour starting at 31.
    juce::Point<int> b = zoom_->canvasToComponentPosition(parent, {r.x + r.width, r.y + r.height});
    juce::Rectangle<int> bounds(a.x, a.y, b.x - a.x, b.y - a.y);
    // While an animation is set, the new bounds are not in place when this returns. The piece
    // itself moves, without a proxy image, and keeps its opacity.
    if (int ms = zoom_->getAnimationDuration())
        zoom_->getComponentAnimator().animateComponent(this, bounds, getAlpha(), ms, false, 1.0,
                                                       1.0);
    else
        setBounds(bounds);
}

// The constructor, which asks the patcher component for its zoom, is the
// patcher component's (patchercomponent.cpp): the zoom needs nothing of it.

bool SelectableComponent::isSelected() const
{
    // A piece that never had the property set reads as not selected.
    return static_cast<bool>(getProperties()["selected"]);
}

} // namespace tyx::view
