// The editing aids an unlocked view shows on a box under the mouse: the
// sizing handle at its bottom-right corner (every handle of the box's
// edges in presentation) and the inspector button at its left edge, each
// in the patcher component's tools layer, following its box.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/types.h"
#include "view/canvas/zoom.h"

namespace tyx::view {

class BoxComponent;
class PatcherComponent;

class BoxSizingComponent : public ZoomableComponent, public juce::ComponentListener {
public:
    BoxSizingComponent(BoxComponent *box, int mode);
    ~BoxSizingComponent() override;

    BoxComponent *getBoxComponent() const { return box_; }
    int getMode() const { return mode_; }
    void setActive(bool on);
    bool isActive() const { return active_; }
    // Whether the canvas point lies in the handle's square (outside
    // presentation every handle is the bottom-right one).
    static bool isPointOverBox(BoxComponent *box, int mode, CanvasPoint p);
    static CanvasRect handleRect(BoxComponent *box, int mode);

    CanvasRect getBoundsCanvasRelative() override;
    void paint(juce::Graphics &g, const juce::AffineTransform &t) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void componentMovedOrResized(juce::Component &, bool, bool) override;
    void componentBeingDeleted(juce::Component &) override;

private:
    BoxComponent *box_;
    int mode_;
    bool active_ = true;
    bool pressed_ = false;
};

class InspectorButtonComponent : public ZoomableComponent, public juce::ComponentListener {
public:
    explicit InspectorButtonComponent(BoxComponent *box);
    ~InspectorButtonComponent() override;

    BoxComponent *getBoxComponent() const { return box_; }
    static bool isPointOverButton(BoxComponent *box, CanvasPoint p);
    static CanvasRect buttonRect(BoxComponent *box);
    // "objectlist" for an object box whose text is being edited, else
    // "inspector": what a release over the button asks of the view.
    const char *action() const;
    bool isHovered() const { return hover_; }

    CanvasRect getBoundsCanvasRelative() override;
    void paint(juce::Graphics &g, const juce::AffineTransform &t) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void componentMovedOrResized(juce::Component &, bool, bool) override;
    void componentBeingDeleted(juce::Component &) override;

private:
    BoxComponent *box_;
    juce::Colour colour_{103, 206, 241};
    juce::DropShadowEffect shadow_;
    bool hover_ = false, pressed_ = false;
    const char *pressedaction_ = nullptr;
};

} // namespace tyx::view
