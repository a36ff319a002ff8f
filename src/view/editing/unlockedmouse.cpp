// The unlocked view's clicks, drags, moves and keys as its patcher
// component passes them on: a press on a port starts a cord, on a box
// selects it (Shift adds or takes it out) and its drag moves the
// selection, a press on the canvas empties the selection and starts the
// rubber band or takes the cord under it, a release ends what was begun.
#include <algorithm>
#include <vector>

#include "patcher/contents/patcher_boxmessages.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/box/boxcomponent_aids.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patchlinecomponent.h"
#include "view/editing/mouseediting.h"
#include "view/overlay/listeners.h"
#include "view/overlay/patcheroverlays.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

} // namespace

void PatcherMouseEditor::boxMouseDown(const juce::MouseEvent &e, BoxComponent *box, int place,
                                      int index)
{
    // The event arrives relative to the component that got it, so it is first taken to the world
    // and then to canvas units.
    const CanvasPoint c = pc_->zoom_->componentPositionToCanvas(
        pc_->world_, e.getEventRelativeTo(pc_->world_).getPosition());
    // A caller that already knows what was hit passes it in; the hit test runs only for HitNothing
    // and fills in the index too.
    if (place == HitNothing)
        place = pc_->hitTestBox(box, c, &index);
    // The press is recorded before the lock test, so these fields are set in a locked view as
    // well. boxMouseDrag relies on the box, place and canvas point.
    pc_->mousedownbox_ = box;
    pc_->mousedownplace_ = place;
    pc_->mousedownindex_ = index;
    pc_->mousedownmods_ = e.mods;
    pc_->mousedowncanvas_ = c;
    pc_->selectionchangedduringclick_ = false;
    if (pc_->getLocked())
        return;
    PatcherMouseEditor &ed = *this;
    pc_->overlays_->call([this](PatcherComponentListener *l) { l->mouseDownOverBox(pc_); });
    pc_->viewport_->enableDragAutoScroll(true);
    // While a cord is being connected by clicks, this press may belong to it. The place is then
    // reset to HitNothing so that a following drag doesn't move the box.
    if (ed.clickWhileConnecting(c, e.mods)) {
        pc_->mousedownplace_ = HitNothing;
        return;
    }
    switch (place) {
    case HitInlet:
    case HitOutlet:
        // The loose end is put at the pointer at once, but only if a cord was really started.
        if (ed.startConnecting(box->getBox(), index, place == HitOutlet, e.mods.isShiftDown()))
            ed.updatePendingLineEndpoint(c);
        return;
    case HitSizing: {
        // Sizing a selected box sizes the whole selection; sizing an unselected one affects that
        // box alone and leaves the selection as it is.
        std::vector<BoxComponent *> boxes = ed.getSelectedBoxes();
        if (!box->isSelected())
            boxes = {box};
        // The index is clamped because only 0 to 7 are used as sizing modes here; an index of 9
        // would become 7.
        ed.beginSizeBoxes(boxes, static_cast<SizingMode>(std::clamp(index, 0, 7)));
        return;
    }
    case HitBox:
        // A plain press on a box that is already selected changes nothing, so that the drag that
        // may follow moves the whole selection and not just this box.
        if (e.mods.isShiftDown()) {
            PatcherMouseEditor::setBoxSelected(box, !box->isSelected());
        } else if (!box->isSelected()) {
            pc_->lineselection_.deselectAll();
            pc_->boxselection_.selectOnly(box);
        }
        return;
    default:
        return;
    }
}

void PatcherMouseEditor::boxMouseUp(const juce::MouseEvent &, BoxComponent *)
{
    if (pc_->getLocked())
        return;
    PatcherMouseEditor &ed = *this;
    // A cord started by dragging ends with the release. In connect-by-click mode it stays pending,
    // and later moves and clicks carry it on.
    if (ed.getPendingLine() && !ed.getConnectByClick())
        ed.finishPendingLine();
    if (ed.isMoving())
        ed.endMoveBoxes();
    if (ed.isSizing())
        ed.endSizeBoxes();
    if (pc_->view_)
        object_notify(pc_->view_, sym("enddrag"), nullptr);
}

void PatcherMouseEditor::boxMouseDrag(const juce::MouseEvent &e, BoxComponent *)
{
    if (pc_->getLocked() || !pc_->mousedown_)
        return;
    PatcherMouseEditor &ed = *this;
    const CanvasPoint c = pc_->zoom_->componentPositionToCanvas(pc_->world_, pc_->lastmouse_);
    // The offset is the total since the press, in canvas units, which is what sizeBoxes and
    // dragBoxes are given at every step.
    const double dx = c.x - pc_->mousedowncanvas_.x, dy = c.y - pc_->mousedowncanvas_.y;
    // One gesture at a time, in this order: a pending cord, then sizing, then moving. A press on a
    // port or sizing edge therefore never moves the box.
    if (ed.getPendingLine()) {
        ed.updatePendingLineEndpoint(c);
    } else if (ed.isSizing()) {
        ed.sizeBoxes(dx, dy, e.mods.isShiftDown());
    } else if (pc_->mousedownplace_ == HitBox && pc_->mousedownbox_ != nullptr) {
        // Started on the first drag event, so a click that only selects begins no move.
        if (!ed.isMoving())
            ed.beginMoveSelectedBoxes();
        ed.dragBoxes(dx, dy, e.mods);
    }
}

void PatcherMouseEditor::boxMouseMove(const juce::MouseEvent &e, BoxComponent *box)
{
    if (pc_->getLocked())
        return;
    const CanvasPoint c = pc_->zoom_->componentPositionToCanvas(
        pc_->world_, e.getEventRelativeTo(pc_->world_).getPosition());
    // A pending cord takes the move for itself; hover state, aids and cursor are left alone until
    // it is done.
    if (pending_) {
        updatePendingLineEndpoint(c);
        return;
    }
    int index = 0;
    int place = pc_->hitTestBox(box, c, &index);
    // The pointer is over the box even if the hit test names no part of it, so HitNothing is
    // passed on as HitBox. The index means something only for ports and is 0 otherwise.
    pc_->updateMouseNearParameters(place == HitNothing ? HitBox : place, box,
                                   place == HitInlet || place == HitOutlet ? index : 0);
    pc_->overlays_->call([this](PatcherComponentListener *l) { l->mouseMoveOverBox(pc_); });
    pc_->updateEditingAids(box, c);
    box->setMouseCursor(place == HitInlet || place == HitOutlet ? juce::MouseCursor::CrosshairCursor
                                                                : juce::MouseCursor::NormalCursor);
}

void PatcherMouseEditor::canvasMouseDown(const juce::MouseEvent &e)
{
    // The scaling frame belongs to the selection it was made for, and this press may change that,
    // so the frame goes first.
    removeScaleTool();
    PatcherMouseEditor &ed = *this;
    const CanvasPoint c = pc_->zoom_->componentPositionToCanvas(pc_->world_, pc_->mousedownpos_);
    pc_->mousedowncanvas_ = c;
    pc_->mousedownplace_ = HitNothing;
    pc_->selectionchangedduringclick_ = false;
    pc_->viewport_->enableDragAutoScroll(true);
    if (pc_->view_)
        object_notify(pc_->view_, sym("startdrag"), nullptr);
    // As on a box, a click that belongs to a cord being connected is used up here: it neither
    // changes the selection nor starts a rubber band.
    if (ed.clickWhileConnecting(c, e.mods))
        return;
    int segment = 0;
    // A cord under the pointer takes the press, and the return keeps the band from starting.
    // Selecting the cord is left to handleClickOnPatchline.
    if (PatchlineComponent *cord = pc_->getPatchLineForMouseEvent(e, &segment)) {
        pc_->mousedownplace_ = HitLine;
        pc_->mousedownindex_ = segment;
        ed.handleClickOnPatchline(cord, segment, c, e.mods);
        return;
    }
    // Shift keeps the present selection so the band can work on top of it, and a popup-menu press
    // keeps it too.
    if (!e.mods.isShiftDown() && !e.mods.isPopupMenu()) {
        pc_->boxselection_.deselectAll();
        pc_->lineselection_.deselectAll();
    }
    ed.beginRubberBand(c);
}

void PatcherMouseEditor::canvasMouseDrag(const juce::MouseEvent &e)
{
    PatcherMouseEditor &ed = *this;
    const CanvasPoint c = pc_->zoom_->componentPositionToCanvas(pc_->world_, pc_->lastmouse_);
    if (ed.getPendingLine()) {
        ed.updatePendingLineEndpoint(c);
        return;
    }
    // Returns true while a cord is being dragged, which keeps the rubber band out of it.
    if (ed.handleDragPatchline(c))
        return;
    if (ed.isRubberBanding()) {
        // The band gets the pointer in canvas units, while rubberband_ keeps the same area in
        // pixels. The rectangle is built from two opposite corners, so the drag may go in any
        // direction.
        ed.dragRubberBand(c, e.mods.isShiftDown(), e.mods.isAltDown());
        pc_->rubberband_ = juce::Rectangle<int>(pc_->mousedownpos_, pc_->lastmouse_);
    }
}

void PatcherMouseEditor::canvasMouseUp(const juce::MouseEvent &e)
{
    PatcherMouseEditor &ed = *this;
    // The same rule as in boxMouseUp: only a cord made by dragging ends on release.
    if (ed.getPendingLine() && !ed.getConnectByClick())
        ed.finishPendingLine();
    ed.endDragPatchline();
    if (ed.isMoving())
        ed.endMoveBoxes();
    // A double click on empty canvas offers the object palette there.
    if (e.getNumberOfClicks() > 1 && pc_->mousedownplace_ == HitNothing && !ed.isRubberBanding() &&
        pc_->view_ && zgetfn(pc_->view_, sym("objectpalette"))) {
        CanvasPoint c = pc_->zoom_->componentPositionToCanvas(pc_->world_, pc_->mousedownpos_);
        // With gridsnap on, the point is moved to the patcher's grid before it is sent, so c may
        // differ from the place clicked.
        if (object_attr_getchar(pc_->view_, sym("gridsnap"))) {
            jpatcher_snappointtogrid(reinterpret_cast<t_jpatcher *>(pc_->patcher_), &c.x, &c.y);
        }
        atom a[2];
        atom_setfloat(a, c.x);
        atom_setfloat(a + 1, c.y);
        object_method_typed(pc_->view_, sym("objectpalette"), 2, a, nullptr);
    }
    // The band is ended before the scaling frame is asked for, because BoxScalingComponent reads
    // the selection once, when it is built.
    if (ed.isRubberBanding()) {
        ed.endRubberBand();
        // With Command, the boxes the band selected get the scaling frame.
        if (e.mods.isCommandDown())
            showScaleTool(true);
        if (pc_->content_)
            pc_->content_->repaint();
    }
    // Cleared on every release, whether or not a band was drawn.
    pc_->rubberband_ = {};
    if (pc_->view_)
        object_notify(pc_->view_, sym("enddrag"), nullptr);
}

bool PatcherMouseEditor::keyPressed(const juce::KeyPress &k)
{
    PatcherMouseEditor &ed = *this;
    // Keys are refused during a mouse press so they can't delete or move boxes in the middle of a
    // drag. Command combinations return false, which leaves them to other handlers.
    if (pc_->mousedown_ || k.getModifiers().isCommandDown())
        return false;
    const int code = k.getKeyCode();
    if (code == juce::KeyPress::tabKey) {
        pc_->boxselection_.deselectAll();
        pc_->lineselection_.deselectAll();
        pc_->grabKeyboardFocus();
        return true;
    }
    auto *p = reinterpret_cast<t_jpatcher *>(pc_->patcher_);
    auto *ctl = reinterpret_cast<t_jpatchercontroller *>(pc_->controller_);
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) {
        t_atom_long n = 0;
        atom *a = nullptr;
        // The selected cords are removed first, then the boxes. A result of 0 means the list was
        // filled. The selection is emptied before the removal so that it holds no removed objects;
        // the list in a still names them.
        if (ctl && pc_->lineselection_.getSelectedObjects(&n, &a, 0, 0) == 0 && n > 0) {
            pc_->lineselection_.deselectAll();
            jpatchercontroller_removelines(ctl, n, a);
        }
        // Freed on every path, including an empty or failed list, so a must start out null; it is
        // reset before the second use.
        sysmem_freeptr(a);
        n = 0;
        a = nullptr;
        if (ctl && pc_->boxselection_.getSelectedObjects(&n, &a, 0, 0) == 0 && n > 0) {
            pc_->boxselection_.deselectAll();
            jpatchercontroller_removeobjects(ctl, n, a);
        }
        sysmem_freeptr(a);
        // The key counts as handled even when nothing was selected.
        return true;
    }
    const int dx = code == juce::KeyPress::leftKey ? -1 : code == juce::KeyPress::rightKey ? 1 : 0;
    const int dy = code == juce::KeyPress::upKey ? -1 : code == juce::KeyPress::downKey ? 1 : 0;
    if ((dx || dy) && pc_->boxselection_.getNumSelected() > 0) {
        // Shift turns the gridsnap setting round for this one key press.
        bool grid = object_attr_getchar(pc_->view_, sym("gridsnap")) != 0;
        if (k.getModifiers().isShiftDown())
            grid = !grid;
        // With a grid of 15 by 15, the left arrow moves the selection by -15; without the grid, or
        // without a patcher, by 1 canvas unit.
        const double sx = grid && p ? p->gridsize[0] : 1, sy = grid && p ? p->gridsize[1] : 1;
        // Each key press is a complete move, begun and ended here, so no move is left open for the
        // mouse handlers to find.
        ed.beginMoveSelectedBoxes();
        ed.moveBoxes(dx * sx, dy * sy, false);
        ed.endMoveBoxes();
        return true;
    }
    return false;
}

// ---- what the mouse is near

bool PatcherMouseEditor::canvasMouseMove(const juce::MouseEvent &)
{
    // Connect-by-click: the loose end follows the pointer.
    if (!pending_)
        return false;
    // Reached only with a pending cord; the true result tells the caller that the move was used.
    updatePendingLineEndpoint(pc_->getZoomController()->componentPositionToCanvas(
        pc_->getWorldComponent(), pc_->getLastMousePosition()));
    return true;
}

void PatcherMouseEditor::removeAids() { pc_->removeEditingAids(); }

// The object is made with new and handed over as its base class; nothing here keeps or deletes it.
PatcherEditing *mouseediting_make(PatcherComponent *pc) { return new PatcherMouseEditor(pc); }

} // namespace tyx::view
