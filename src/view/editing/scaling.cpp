// The scaling frame round the selected boxes of an unlocked view.
#include "view/editing/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "tyx/atoms.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/clue_internal.h"
#include "view/editing/mouseediting.h"

namespace tyx::view {

namespace {

// Plain cast from the pointer the view hands out. The result can be null, so both mouseDrag and
// mouseUp test it before use.
t_jpatchercontroller *controller_of(PatcherComponent *pc)
{
    return reinterpret_cast<t_jpatchercontroller *>(pc->getPatcherController());
}

// Opposite handles share a cursor because they resize along the same line: 0 and 4 on one
// diagonal, 2 and 6 on the other. Any other value, 8 for the span as well as -1 for no handle,
// gives the hand.
juce::MouseCursor::StandardCursorType handle_cursor(int h)
{
    switch (h) {
    case 0:
    case 4:
        return juce::MouseCursor::TopLeftCornerResizeCursor;
    case 1:
    case 5:
        return juce::MouseCursor::UpDownResizeCursor;
    case 2:
    case 6:
        return juce::MouseCursor::TopRightCornerResizeCursor;
    case 3:
    case 7:
        return juce::MouseCursor::LeftRightResizeCursor;
    default:
        return juce::MouseCursor::DraggingHandCursor;
    }
}

} // namespace

BoxScalingComponent::BoxScalingComponent(PatcherComponent *pc, PatcherMouseEditor *editor,
                                         bool scaleMode)
    : ZoomableComponent(pc->getZoomController()), pc_(pc), editor_(editor), scalemode_(scaleMode)
{
    // The bounds start inside out so that the first box replaces all four. The selection is read
    // only here: boxes_ and the span don't follow later changes to it.
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (BoxComponent *c : editor_->getSelectedBoxes()) {
        const CanvasRect x = c->getBoxRect();
        boxes_.push_back(c->getBox());
        l = std::min(l, x.x);
        t = std::min(t, x.y);
        r = std::max(r, x.x + x.width);
        b = std::max(b, x.y + x.height);
    }
    // With no boxes the inside-out bounds must not reach span_, so the span is empty, and
    // mouseDrag then returns early.
    span_ = boxes_.empty() ? CanvasRect{} : CanvasRect{l, t, r - l, b - t};
}

CanvasRect BoxScalingComponent::getBoundsCanvasRelative()
{
    // The border leaves room for the handles, which stick out 4 units past the span's edge; with a
    // border of 6 they stay inside the component.
    return {span_.x - k_border, span_.y - k_border, span_.width + 2 * k_border,
            span_.height + 2 * k_border};
}

// Handles are centred on the span's corners and edge midpoints. For a span of 100 by 60, handle 0
// is centred at (6, 6) and starts at (2, 2); handle 4 is centred at (106, 66) and starts at (102,
// 62).
CanvasRect BoxScalingComponent::handleRect(int i) const
{
    if (i == 8)
        return {k_border, k_border, span_.width, span_.height};
    const double l = k_border, t = k_border, r = k_border + span_.width,
                 b = k_border + span_.height;
    const double xs[8] = {l, (l + r) / 2, r, r, r, (l + r) / 2, l, l};
    const double ys[8] = {t, t, t, (t + b) / 2, b, b, b, (t + b) / 2};
    return {xs[i] - k_handle / 2, ys[i] - k_handle / 2, k_handle, k_handle};
}

int BoxScalingComponent::handleAt(juce::Point<int> p) const
{
    // Pixels are divided by the zoom because handleRect works in canvas units; paint multiplies
    // the same rectangles by it, so what is drawn and what is hit agree.
    const double z = getZoomController()->getZoomFactor();
    const double x = p.x / z, y = p.y / z;
    // The order matters: the span comes last, so where a handle overlaps it the handle wins, and
    // among overlapping handles of a small span the lowest number wins.
    for (int i = 0; i < 9; ++i) {
        const CanvasRect r = handleRect(i);
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
            return i;
    }
    return -1;
}

void BoxScalingComponent::paint(juce::Graphics &g, const juce::AffineTransform &)
{
    const float z = static_cast<float>(getZoomController()->getZoomFactor());
    const juce::Colour bg = pc_->getCurrentBackgroundColour();
    g.setColour(bg.contrasting(0.75f).withAlpha(0.75f));
    for (int i = 0; i < 9; ++i) {
        const CanvasRect r = handleRect(i);
        g.drawRect(juce::Rectangle<float>(static_cast<float>(r.x * z), static_cast<float>(r.y * z),
                                          static_cast<float>(r.width * z),
                                          static_cast<float>(r.height * z)),
                   z);
    }
}

void BoxScalingComponent::mouseMove(const juce::MouseEvent &e)
{
    setMouseCursor(handle_cursor(handleAt(e.getPosition())));
}

void BoxScalingComponent::mouseExit(const juce::MouseEvent &)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void BoxScalingComponent::mouseDown(const juce::MouseEvent &e)
{
    handle_ = handleAt(e.getPosition());
    // Measured against the world component, not this one, because the drag moves and resizes this
    // component and local positions would shift with it.
    downpos_ = e.getEventRelativeTo(pc_->getWorldComponent()).position;
    startspan_ = span_;
    starts_.clear();
    // starts_ runs parallel to boxes_. Each drag step computes from these rectangles and
    // startspan_, never from the last step's result, so rounding doesn't build up.
    for (t_jbox *b : boxes_) {
        t_rect r = {0, 0, 0, 0};
        jbox_get_rect_for_view(b, pc_->getPatcherView(), &r);
        starts_.push_back(r);
    }
}

void BoxScalingComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (handle_ < 0 || boxes_.empty())
        return;
    const double z = getZoomController()->getZoomFactor();
    const juce::Point<float> d = e.getEventRelativeTo(pc_->getWorldComponent()).position - downpos_;
    // At zoom 2, a drag of 30 pixels is 15 canvas units.
    const double dx = d.x / z, dy = d.y / z;
    const CanvasRect s = startspan_;
    char text[128];
    if (handle_ == 8) {
        // The move begins on the first drag step, so a press without a drag begins none. Boxes are
        // looked up again here, and those without a component in this view are left out.
        if (!moving_) {
            std::vector<BoxComponent *> pieces;
            for (t_jbox *b : boxes_)
                if (BoxComponent *c = pc_->boxComponentFromBox(&b->b_ob))
                    pieces.push_back(c);
            editor_->beginMoveBoxes(pieces, "Scale");
            moving_ = true;
        }
        // The offset is the whole distance since the press, not the step since the last event.
        editor_->moveBoxes(dx, dy, false);
        span_ = {s.x + dx, s.y + dy, s.width, s.height};
        std::snprintf(text, sizeof text, "move: \xce\x94x=%.0f \xce\x94y=%.0f", dx, dy);
        clue_write(0, "Move Objects", text);
        updateComponentBounds();
        return;
    }
    const int m = handle_;
    double l = s.x, t = s.y, r = s.x + s.width, b = s.y + s.height;
    // Each handle shifts only the edges it lies on: a corner shifts two, an edge handle one.
    if (m == 0 || m == 6 || m == 7)
        l += dx;
    if (m == 2 || m == 3 || m == 4)
        r += dx;
    if (m == 0 || m == 1 || m == 2)
        t += dy;
    if (m == 4 || m == 5 || m == 6)
        b += dy;
    if (e.mods.isShiftDown())
        PatcherMouseEditor::constrainAspectRatio(static_cast<SizingMode>(m), &l, &t, &r, &b, s);
    // An edge dragged past its opposite leaves l > r or t > b. The span is put back in order, so
    // boxes shrink and grow again but are never mirrored.
    const CanvasRect now = {std::min(l, r), std::min(t, b), std::abs(r - l), std::abs(b - t)};
    t_jpatchercontroller *ctl = controller_of(pc_);
    if (!ctl)
        return;
    symbol *which = gensym(pc_->getPresentation() ? "presentation_rect" : "patching_rect");
    // Opened once a drag, and the rectangles are saved before the first setboxrect changes them.
    // mouseUp closes it.
    if (!transaction_) {
        jpatchercontroller_begintransaction(ctl, "Scale");
        std::vector<atom> atoms(boxes_.size());
        for (size_t i = 0; i < boxes_.size(); ++i)
            atom_setobj(&atoms[i], boxes_[i]);
        jpatchercontroller_saveboxrects(ctl, which, static_cast<t_atom_long>(atoms.size()),
                                        atoms.data());
        transaction_ = true;
    }
    // True when exactly one of scale mode and the command key is on. It is read at each step, so
    // pressing the key mid-drag switches at once.
    const bool sizes = scalemode_ != e.mods.isCommandDown();
    // A span without width or height keeps factor 1, which avoids dividing by zero.
    const double fx = s.width > 0 ? now.width / s.width : 1,
                 fy = s.height > 0 ? now.height / s.height : 1;
    auto *p = reinterpret_cast<t_jpatcher *>(pc_->getPatcher());
    jpatcher_beginbulkupdate(p);
    for (size_t i = 0; i < boxes_.size(); ++i) {
        const t_rect o = starts_[i];
        t_rect n = o;
        // Example: a span at x 10, 100 wide, with its right edge dragged by 50 gives fx 1.5. A box
        // at 60, 20 wide, goes to 10 + 50 * 1.5 = 85 and becomes 30 wide.
        n.x = now.x + (o.x - s.x) * fx;
        n.y = now.y + (o.y - s.y) * fy;
        // A nogrow box is repositioned but keeps its size. A growy box changes only its height
        // unless growboth is also set.
        if (sizes && !jbox_get_nogrow(boxes_[i])) {
            if (!jbox_get_growy(boxes_[i]) || jbox_get_growboth(boxes_[i]))
                n.width = o.width * fx;
            n.height = o.height * fy;
        }
        atom a;
        atom_setobj(&a, boxes_[i]);
        jpatchercontroller_setboxrect(ctl, nullptr, &a, which, &n);
    }
    // Pairs with the begin above; nothing may return between the two.
    jpatcher_finishbulkupdate(p);
    span_ = now;
    std::snprintf(text, sizeof text, "%s: width=%.1f%% height=%.1f%%",
                  sizes ? "scale" : "scale spacing", fx * 100, fy * 100);
    clue_write(0, sizes ? "Scale Objects" : "Scale Object Spacing", text);
    updateComponentBounds();
}

void BoxScalingComponent::mouseUp(const juce::MouseEvent &)
{
    // moving_ and transaction_ record what this drag opened, so a plain click closes nothing.
    // Resetting handle_ to -1 makes mouseDrag ignore events until the next press.
    if (moving_)
        editor_->endMoveBoxes();
    if (transaction_)
        if (t_jpatchercontroller *ctl = controller_of(pc_))
            jpatchercontroller_endtransaction(ctl);
    moving_ = transaction_ = false;
    handle_ = -1;
    clue_clear();
}

} // namespace tyx::view
