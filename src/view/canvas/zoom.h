// Canvas units and the pixels of a patcher view, and the pieces placed on
// the canvas.
//
// A patcher lays its boxes out in canvas units (doubles, whatever the
// zoom); the view's pieces are toolkit components in whole pixels. Between
// them stands the view's world: whole pixels of its world component, canvas
// times the zoom, rounded, plus a fixed offset. Every conversion between
// canvas, world and component coordinates is the zoom controller's; the
// pieces keep their bounds derived from their canvas rectangles through it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/types.h"

namespace tyx::view {

class PatcherComponent;

// A point and a rectangle in canvas units.
struct CanvasPoint {
    double x = 0, y = 0;
};
struct CanvasRect {
    double x = 0, y = 0, width = 0, height = 0;
};
// A point in world pixels.
struct WorldPoint {
    int x = 0, y = 0;
};

// One per patcher view: the zoom factor, the paint transform and the
// mapping of canvas units to the world component and any other component.
class ZoomController {
public:
    // The root is the component whose pieces a zoom re-places (the patcher
    // component); the world component's coordinates are world pixels, with
    // canvas (0, 0) at the offset at zoom 1.
    ZoomController(juce::Component *root, juce::Component *world, int offsetx, int offsety);
    ZoomController(const ZoomController &) = delete;
    ZoomController &operator=(const ZoomController &) = delete;

    double getZoomFactor() const { return zoom_; }
    // A uniform scale by the zoom, valid until the next ZoomTo.
    const juce::AffineTransform &getTransformForPaint() const { return paint_; }
    // Takes the factor as given (no limits here) and re-places every piece.
    void ZoomTo(double factor);
    // Re-derives the bounds of the component, when it is a piece, then of
    // its children, from the last to the first.
    void notifyZoom(juce::Component *c);

    WorldPoint canvasToWorld(CanvasPoint p) const;
    CanvasPoint worldToCanvas(WorldPoint p) const;
    // Through the world component: a point of any component of the same
    // tree as canvas units, and back.
    CanvasPoint componentPositionToCanvas(const juce::Component *c, juce::Point<int> p) const;
    juce::Point<int> canvasToComponentPosition(const juce::Component *c, CanvasPoint p) const;
    void getOffset(int *x, int *y) const;

    // Pieces move by animation over this many milliseconds while it is not
    // 0 (the switch between patching and presentation layouts).
    void setAnimationDuration(int ms) { animation_ = ms; }
    int getAnimationDuration() const { return animation_; }
    juce::ComponentAnimator &getComponentAnimator() { return animator_; }
    juce::Component *getWorldComponent() const { return world_; }

private:
    juce::Component *root_;
    juce::Component *world_;
    double zoom_ = 1.0;
    juce::AffineTransform paint_;
    juce::AffineTransform inverse_;
    int offsetx_, offsety_;
    juce::ComponentAnimator animator_;
    int animation_ = 0;
};

// A piece placed on the canvas: its bounds follow its canvas rectangle at
// the controller's zoom, and it paints with the controller's transform. It
// owns its children.
class ZoomableComponent : public juce::Component {
public:
    explicit ZoomableComponent(ZoomController *zoom);
    ~ZoomableComponent() override;

    ZoomController *getZoomController() const { return zoom_; }
    // What the piece paints, under the zoom's paint transform.
    virtual void paint(juce::Graphics &g, const juce::AffineTransform &t);
    virtual void paintOverChildren(juce::Graphics &g, const juce::AffineTransform &t);
    // The piece's rectangle in canvas units.
    virtual CanvasRect getBoundsCanvasRelative() = 0;
    // The bounds in the parent from the two corners of the canvas
    // rectangle, each converted on its own, so that neighbours stay edge to
    // edge at any zoom; a piece without a parent stays as it is.
    void updateComponentBounds();

    void paint(juce::Graphics &g) final;
    void paintOverChildren(juce::Graphics &g) final;

private:
    ZoomController *zoom_;
};

// A piece that stands for one model object, a box or a cord, and can be
// selected.
class SelectableComponent : public ZoomableComponent {
public:
    explicit SelectableComponent(PatcherComponent *patcher);

    virtual object *getObject() = 0;
    // "box" for a box, the cord's type for a cord.
    virtual symbol *getType() = 0;
    virtual bool canSelect() { return true; }
    virtual void selectionStatusChanged(bool) {}
    // The component property "selected".
    bool isSelected() const;

protected:
    PatcherComponent *patcher_;
};

} // namespace tyx::view
