// The cords' part of an unlocked view's mouse editing: a press on a cord
// (selecting it, removing a bend point with Command), dragging one of its
// inner segments, and taking one of its ends off its port to connect it
// anew, each one transaction of the patcher's editing controller.
#include <cmath>

#include "patcher/cords/patchcord_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "tyx/atoms.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patchlinecomponent.h"
#include "view/canvas/selections.h"
#include "view/editing/mouseediting.h"

namespace tyx::view {

namespace {

// How near (canvas units) to a cord's end a press takes that end off its
// port: the reach of a port's own square.
constexpr double k_endreach = 8;

atom object_atom(object *o)
{
    atom a;
    atom_setobj(&a, o);
    return a;
}

// The canvas point of a cord's end: 0 its source, 1 its destination.
bool end_point(t_jpatchline *l, int end, object *view, CanvasPoint *out)
{
    t_jbox *b = end == 0 ? l->box1 : l->box2;
    if (!b)
        return false;
    t_rect at = {0, 0, 0, 0}, port = {0, 0, 0, 0};
    double corner = 0;
    jbox_get_rect_for_view(b, view, &at);
    if (jbox_ioplacement(b, view, end == 0 ? l->outletnum : l->inletnum, &port, &corner,
                         end == 0 ? 1 : 0) != 0)
        return false;
    *out = {at.x + port.x + port.width / 2, at.y + port.y + port.height / 2};
    return true;
}

} // namespace

void PatcherMouseEditor::handleClickOnPatchline(PatchlineComponent *cord, int segment,
                                                CanvasPoint at, juce::ModifierKeys mods)
{
    if (!editing() || !cord)
        return;
    auto *l = reinterpret_cast<t_jpatchline *>(cord->getPatchline());
    pressedcord_ = cord;
    pressedsegment_ = segment;
    pressedend_ = -1;
    lastcordpoint_ = at;
    t_jpatchercontroller *ctl = controller();
    atom ref = object_atom(cord->getPatchline());
    if (mods.isCommandDown()) {
        if (segment > 0 && ctl)
            jpatchercontroller_removesegment(ctl, &ref, segment - 1);
        pressedcord_ = nullptr;
        return;
    }
    SelectedComponentSet &lines = pc_->getLineSelection();
    if (mods.isShiftDown()) {
        if (cord->isSelected())
            lines.deselect(cord);
        else
            lines.addToSelection(cord);
        pressedcord_ = nullptr;
        return;
    }
    if (!(cord->isSelected() && mods.isPopupMenu())) {
        pc_->getBoxSelection().deselectAll();
        lines.selectOnly(cord);
    }
    if (mods.isPopupMenu()) {
        pressedcord_ = nullptr;
        return;
    }
    const int corners = l->midpoints.xy ? l->midpoints.count : 0;
    if (segment > 0 && segment < corners) {
        if (ctl)
            jpatchercontroller_begintransaction(
                ctl, jpatchercontroller_localized(gensym("movesegment")).c_str());
        segmentdrag_ = true;
        firstsegmentmove_ = true;
        return;
    }
    // Near an end: that end may be dragged to another port.
    object *view = pc_->getPatcherView();
    for (int end : {0, 1}) {
        CanvasPoint e;
        if (end_point(l, end, view, &e) && std::hypot(e.x - at.x, e.y - at.y) <= k_endreach) {
            pressedend_ = end;
            break;
        }
    }
}

bool PatcherMouseEditor::handleDragPatchline(CanvasPoint to)
{
    if (!editing() || (!segmentdrag_ && pressedend_ < 0))
        return false;
    if (pressedcord_ == nullptr) {
        endDragPatchline();
        return false;
    }
    if (pressedend_ >= 0) {
        const int end = pressedend_;
        pressedend_ = -1;
        object *cord = pressedcord_->getPatchline();
        pressedcord_ = nullptr;
        handleDragConnection(cord, end, to);
        return true;
    }
    atom ref = object_atom(pressedcord_->getPatchline());
    if (t_jpatchercontroller *ctl = controller())
        jpatchercontroller_movesegment(ctl, &ref, firstsegmentmove_ ? 1 : 0, pressedsegment_,
                                       to.x - lastcordpoint_.x, to.y - lastcordpoint_.y);
    firstsegmentmove_ = false;
    lastcordpoint_ = to;
    return true;
}

void PatcherMouseEditor::endDragPatchline()
{
    if (segmentdrag_)
        if (t_jpatchercontroller *ctl = controller())
            jpatchercontroller_endtransaction(ctl);
    segmentdrag_ = false;
    firstsegmentmove_ = false;
    pressedcord_ = nullptr;
    pressedsegment_ = pressedend_ = -1;
}

bool PatcherMouseEditor::handleDragConnection(object *cord, int end, CanvasPoint at)
{
    auto *l = reinterpret_cast<t_jpatchline *>(cord);
    t_jpatchercontroller *ctl = controller();
    if (!editing() || !l || !ctl || pending_ || !l->box1 || !l->box2)
        return false;
    // The other end stays where it is.
    t_jbox *box = end == 1 ? l->box1 : l->box2;
    const t_atom_long port = end == 1 ? l->outletnum : l->inletnum;
    jpatchercontroller_begintransaction(
        ctl, jpatchercontroller_localized(gensym("moveconnection")).c_str());
    atom ref = object_atom(cord);
    pc_->getLineSelection().deselectAll();
    jpatchercontroller_removelines(ctl, 1, &ref);
    linetransaction_ = true;
    cancelonabandon_ = true;
    if (!startConnecting(box, port, end == 1, false)) {
        linetransaction_ = cancelonabandon_ = false;
        jpatchercontroller_canceltransaction(ctl);
        return false;
    }
    updatePendingLineEndpoint(at);
    return true;
}

} // namespace tyx::view
