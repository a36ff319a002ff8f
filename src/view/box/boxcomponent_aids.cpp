// The sizing handle and the inspector button of a box under the mouse in
// an unlocked view, and the patcher component's keeping of them.
#include "view/box/boxcomponent_aids.h"

#include "patcher/jbox_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/obex.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/clue_internal.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The handle is 8 canvas units wide but at least 2 pixels on screen. At zoom 0.5 that is 8 units
// or 4 pixels; at zoom 0.1 the 8 units would be 0.8 pixels, so 2 / 0.1 = 20 units are used.
double handle_side(double zoom) { return zoom * 8 >= 2 ? 8 : 2 / zoom; }

// Modes run clockwise from the top left corner: 0 top left, 1 top, 2 top right, 3 right, 4 bottom
// right, 5 bottom, 6 bottom left, 7 left. Opposite places share a cursor, as they resize along the
// same line.
juce::MouseCursor::StandardCursorType resize_cursor(int mode)
{
    switch (mode) {
    case 0:
    case 4:
        return juce::MouseCursor::BottomRightCornerResizeCursor;
    case 2:
    case 6:
        return juce::MouseCursor::BottomLeftCornerResizeCursor;
    case 3:
    case 7:
        return juce::MouseCursor::LeftEdgeResizeCursor;
    default:
        return juce::MouseCursor::TopEdgeResizeCursor;
    }
}

// The right and bottom edges do not count, so a rectangle of zero size holds no point.
bool in_rect(const CanvasRect &r, CanvasPoint p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

} // namespace

// ---- the sizing handle

BoxSizingComponent::BoxSizingComponent(BoxComponent *box, int mode)
    : ZoomableComponent(box->getZoomController()), box_(box), mode_(mode)
{
    getProperties().set("BoxSizingComponent", 1);
    // Listening to the box lets the handle follow its moves and go when it goes. The destructor
    // must undo this while the box still lives.
    box_->addComponentListener(this);
    setMouseCursor(resize_cursor(mode_));
}

BoxSizingComponent::~BoxSizingComponent()
{
    // box_ is null here when the box went first, and then there is no listener list left to leave.
    if (box_)
        box_->removeComponentListener(this);
}

// An inactive handle shows the ordinary cursor and a lighter outline, and a press on it counts as
// a press on the box, not as the start of sizing.
void BoxSizingComponent::setActive(bool on)
{
    active_ = on;
    setMouseCursor(on ? juce::MouseCursor(resize_cursor(mode_)) : juce::MouseCursor());
    repaint();
}

// Static and free of any instance, so that the patcher component can test a point before a handle
// exists.
CanvasRect BoxSizingComponent::handleRect(BoxComponent *box, int mode)
{
    const CanvasRect r = box->getBoxRect();
    const double s = handle_side(box->getZoomController()->getZoomFactor());
    // Outside presentation the mode is ignored and the handle sits inside the bottom right corner.
    // For a box at (10, 20) sized 100 by 40 at zoom 1 it is at (102, 52), 8 by 8.
    if (!box->getPatcherComponent()->getPresentation())
        return {r.x + r.width - s, r.y + r.height - s, s, s};
    t_jboxdrawparams p{};
    jbox_getdrawparams(box->getBox(), box->getPatcherComponent()->getPatcherView(), &p);
    // In presentation the handle is centred on the middle of the border line. The same box with a
    // border of 2 has b = 1, so mode 4 centres on (109, 59) and the square starts at (105, 55).
    const double b = p.d_bordersize / 2.0;
    const double l = r.x + b, t = r.y + b, rt = r.x + r.width - b, bt = r.y + r.height - b;
    const double cx = (l + rt) / 2, cy = (t + bt) / 2;
    const double xs[8] = {l, cx, rt, rt, rt, cx, l, l}, ys[8] = {t, t, t, cy, bt, bt, bt, cy};
    // A mode outside 0 to 7 would read past the arrays, so it falls back to the bottom right.
    const int m = mode < 0 || mode > 7 ? 4 : mode;
    return {xs[m] - s / 2, ys[m] - s / 2, s, s};
}

bool BoxSizingComponent::isPointOverBox(BoxComponent *box, int mode, CanvasPoint p)
{
    return box && in_rect(handleRect(box, mode), p);
}

CanvasRect BoxSizingComponent::getBoundsCanvasRelative()
{
    return box_ ? handleRect(box_, mode_) : CanvasRect{};
}

void BoxSizingComponent::paint(juce::Graphics &g, const juce::AffineTransform &)
{
    const auto r = getLocalBounds().toFloat();
    const juce::Rectangle<float> square(0.5f, 0.5f, r.getWidth() - 1, r.getHeight() - 1);
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    g.fillRect(square);
    g.setColour(active_ ? juce::Colours::black : juce::Colours::lightgrey);
    g.drawRect(square, 1.0f);
}

void BoxSizingComponent::mouseEnter(const juce::MouseEvent &)
{
    if (preferences_getchar("layoutbubbles"))
        clue_writemessage("jpatcher", "growbox");
}

void BoxSizingComponent::mouseExit(const juce::MouseEvent &)
{
    // A drag soon leaves the small handle, which must stay alive to receive the rest of the drag
    // and the release.
    if (pressed_)
        return;
    clue_clear();
    // The call deletes this handle, so it has to be the last thing done here.
    if (box_)
        box_->getPatcherComponent()->removeBoxSizingTool(this);
}

// The patcher component does the sizing itself. The handle passes it the press, the drag and the
// release along with the box, and all three must arrive for the gesture to be complete.
void BoxSizingComponent::mouseDown(const juce::MouseEvent &e)
{
    if (!box_)
        return;
    pressed_ = true;
    box_->getPatcherComponent()->mouseDown(e, box_, active_ ? HitSizing : HitBox,
                                           active_ ? mode_ : 0, true);
}

void BoxSizingComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (box_)
        box_->getPatcherComponent()->mouseDrag(e, box_);
}

void BoxSizingComponent::mouseUp(const juce::MouseEvent &e)
{
    // Cleared even when the box is gone, so that the next mouseExit may remove the handle again.
    pressed_ = false;
    if (box_)
        box_->getPatcherComponent()->mouseUp(e, box_);
}

void BoxSizingComponent::componentMovedOrResized(juce::Component &, bool, bool)
{
    updateComponentBounds();
}

void BoxSizingComponent::componentBeingDeleted(juce::Component &)
{
    // The pointer is cleared first so the destructor does not call back into a box that is being
    // destroyed. As the handle deletes itself, it must be made with new.
    box_ = nullptr;
    delete this;
}

// ---- the inspector button

InspectorButtonComponent::InspectorButtonComponent(BoxComponent *box)
    : ZoomableComponent(box->getZoomController()), box_(box)
{
    juce::DropShadow s(juce::Colours::black.withAlpha(0.6f), 2, {0, 0});
    shadow_.setShadowProperties(s);
    setComponentEffect(&shadow_);
    box_->addComponentListener(this);
}

InspectorButtonComponent::~InspectorButtonComponent()
{
    // A component does not own its effect. shadow_ is a member and is gone before the base class
    // is destroyed, so the base must not keep pointing to it.
    setComponentEffect(nullptr);
    if (box_)
        box_->removeComponentListener(this);
}

// The disc is 12 units across, and its centre falls on the middle of the box's left edge. For a
// box at (100, 50) with height 20 the button is at (94, 54), so the centre is (100, 60). The 2
// units beyond the disc leave room for its shift when pressed.
CanvasRect InspectorButtonComponent::buttonRect(BoxComponent *box)
{
    const CanvasRect r = box->getBoxRect();
    return {r.x + BoxComponent::getMargin() - 9, r.y + r.height / 2 - 6, 14, 14};
}

bool InspectorButtonComponent::isPointOverButton(BoxComponent *box, CanvasPoint p)
{
    return box && in_rect(buttonRect(box), p);
}

CanvasRect InspectorButtonComponent::getBoundsCanvasRelative()
{
    return box_ ? buttonRect(box_) : CanvasRect{};
}

// The word returned picks the drawing and the clue, and is also the name of the message sent to
// the view in mouseUp, so it can't be changed here alone. The object list is offered only while a
// "newobj" box is being edited.
const char *InspectorButtonComponent::action() const
{
    if (box_ && box_->isEditing() && object_classname(box_->getObject()) == sym("newobj"))
        return "objectlist";
    return "inspector";
}

void InspectorButtonComponent::paint(juce::Graphics &g, const juce::AffineTransform &)
{
    const float z = static_cast<float>(getZoomController()->getZoomFactor());
    // After this scaling the drawing is in canvas units and the numbers below hold at any zoom.
    g.addTransform(juce::AffineTransform::scale(z));
    g.setColour(hover_ ? colour_.darker(0.4f) : colour_);
    // A pressed button is drawn one unit to the right and down.
    const float o = pressed_ ? 1.0f : 0.0f;
    g.fillEllipse(o, o, 12, 12);
    g.setColour(juce::Colours::white);
    if (std::string(action()) == "objectlist") {
        g.drawLine(3 + o, 4.5f + o, 9 + o, 4.5f + o);
        g.drawLine(3 + o, 7.5f + o, 9 + o, 7.5f + o);
    } else {
        g.setFont(juce::Font("Arial", 14.0f, juce::Font::bold));
        g.drawText("i", juce::Rectangle<float>(o, o, 12, 12), juce::Justification::centred);
    }
}

void InspectorButtonComponent::mouseEnter(const juce::MouseEvent &)
{
    hover_ = true;
    clue_writemessage("jpatcher", std::string(action()) == "objectlist" ? "objectlistbutton"
                                                                        : "inspectorbutton");
    repaint();
}

void InspectorButtonComponent::mouseExit(const juce::MouseEvent &)
{
    hover_ = false;
    clue_clear();
    repaint();
}

void InspectorButtonComponent::mouseDown(const juce::MouseEvent &e)
{
    if (!box_)
        return;
    pressed_ = true;
    // The action is fixed at the press. The box's editing may end before the release, and action()
    // would then give another answer than the one the user pressed.
    pressedaction_ = action();
    PatcherComponent *pc = box_->getPatcherComponent();
    // The selection is emptied before the press is passed on, so the patcher component starts from
    // no selected boxes.
    pc->getBoxSelection().deselectAll();
    // A press for the object list is kept from the patcher component. mouseUp makes the same test,
    // so that the component gets the release exactly when it got the press.
    if (std::string(pressedaction_) != "objectlist")
        pc->mouseDown(e, box_, HitBox, 0, true);
    repaint();
}

void InspectorButtonComponent::mouseUp(const juce::MouseEvent &e)
{
    pressed_ = false;
    repaint();
    // Without a recorded press there is nothing to carry out.
    if (!box_ || !pressedaction_)
        return;
    PatcherComponent *pc = box_->getPatcherComponent();
    const char *which = pressedaction_;
    // Cleared at once, so one press leads to one action at most.
    pressedaction_ = nullptr;
    if (std::string(which) != "objectlist")
        pc->mouseUp(e, box_);
    // Letting go outside the button cancels the action, though the patcher component has already
    // had its release.
    if (!getLocalBounds().contains(e.getPosition()))
        return;
    // The view answers from its inspector or its object list; a view that
    // does not answer leaves it.
    object *view = pc->getPatcherView();
    if (view && zgetfn(view, sym(which)))
        object_method(view, sym(which), box_->getObject());
}

void InspectorButtonComponent::componentMovedOrResized(juce::Component &, bool, bool)
{
    updateComponentBounds();
}

void InspectorButtonComponent::componentBeingDeleted(juce::Component &)
{
    // As with the sizing handle, the pointer is cleared before the destructor looks at it.
    box_ = nullptr;
    delete this;
}

// ---- the patcher component's aids

BoxSizingComponent *PatcherComponent::getBoxSizingTool() const
{
    // The pointer is held as a plain component. The cast gives null when there is no handle, so
    // callers test the result.
    return dynamic_cast<BoxSizingComponent *>(sizingtool_.getComponent());
}

InspectorButtonComponent *PatcherComponent::getInspectorButton() const
{
    return dynamic_cast<InspectorButtonComponent *>(inspectorbutton_.getComponent());
}

// Brings the aids in line with the box under the mouse and the canvas point c. It can be called
// again for each mouse position: what already fits stays, what belongs to another box is deleted,
// and what is lacking is made.
void PatcherComponent::updateEditingAids(BoxComponent *box, CanvasPoint c)
{
    if (getLocked() || !box) {
        removeEditingAids();
        return;
    }
    // Deleting the component makes the holding pointer null by itself, and the next test relies on
    // this to make a new button in the same call.
    if (getInspectorButton() && getInspectorButton()->getBoxComponent() != box)
        delete inspectorbutton_.getComponent();
    if (inspectorbutton_ == nullptr && !getPresentation()) {
        auto *b = new InspectorButtonComponent(box);
        inspectorbutton_ = b;
        tools_->addAndMakeVisible(b);
        b->updateComponentBounds();
    }
    // This view only uses mode 4, the bottom right handle.
    const bool over = BoxSizingComponent::isPointOverBox(box, 4, c);
    // A handle with the mouse button down is kept even when the point has left it, or a sizing
    // drag would lose its source halfway.
    if (getBoxSizingTool() && (getBoxSizingTool()->getBoxComponent() != box || !over) &&
        !getBoxSizingTool()->isMouseButtonDown())
        delete sizingtool_.getComponent();
    // A box with nogrow set gets no handle.
    if (sizingtool_ == nullptr && over && jbox_get_nogrow(box->getBox()) == 0) {
        auto *s = new BoxSizingComponent(box, 4);
        sizingtool_ = s;
        tools_->addAndMakeVisible(s);
        s->updateComponentBounds();
    }
}

// Only the current handle is deleted; null or a handle that has since been replaced is ignored.
void PatcherComponent::removeBoxSizingTool(BoxSizingComponent *tool)
{
    if (tool && tool == sizingtool_.getComponent())
        delete tool;
}

void PatcherComponent::removeEditingAids()
{
    // Deleting null does nothing, so this may be called with one aid, both or neither present.
    delete sizingtool_.getComponent();
    delete inspectorbutton_.getComponent();
}

} // namespace tyx::view
