// The scaling frame of an unlocked view: a frame round the selected boxes
// with eight handles on its corners and edges and the span itself; the
// span moves the boxes, a handle maps every box from the span at the
// drag's start to the new span (sizes too in scale mode, positions only in
// scale-spacing mode; the command key turns the mode round), one "Scale"
// transaction of the editing controller a drag.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "tyx/jbox.h"
#include "view/canvas/zoom.h"

namespace tyx::view {

class PatcherComponent;
class PatcherMouseEditor;

class BoxScalingComponent : public ZoomableComponent {
public:
    static constexpr double k_border = 6, k_handle = 8;

    // Over the boxes selected now; scale mode true scales sizes.
    BoxScalingComponent(PatcherComponent *pc, PatcherMouseEditor *editor, bool scaleMode);
    bool getScaleMode() const { return scalemode_; }
    CanvasRect getSpan() const { return span_; }
    // The handle (0 top-left clockwise to 7 left, 8 the span) at a point
    // of this piece in pixels, -1 for none.
    int handleAt(juce::Point<int> p) const;

    CanvasRect getBoundsCanvasRelative() override;
    void paint(juce::Graphics &g, const juce::AffineTransform &t) override;
    bool hitTest(int x, int y) override { return handleAt({x, y}) >= 0; }
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

private:
    // Handle i's rectangle in canvas units from this piece's corner.
    CanvasRect handleRect(int i) const;

    PatcherComponent *pc_;
    PatcherMouseEditor *editor_;
    bool scalemode_;
    std::vector<t_jbox *> boxes_;
    std::vector<t_rect> starts_;
    CanvasRect span_, startspan_;
    juce::Point<float> downpos_; // in the world's pixels
    int handle_ = -1;
    bool transaction_ = false, moving_ = false;
};

} // namespace tyx::view
