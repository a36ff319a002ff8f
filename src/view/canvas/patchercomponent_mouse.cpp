// The patcher component's mouse: what it lets a box's piece pass to its
// box, the clicks and moves on empty canvas, what the mouse is near (told
// to the listeners), the cords under it, the text editing of boxes that
// clicks end, and an unlocked view's editing clicks, drags and keys, passed
// on to the view's editing.
#include "kernel/messages/msgstack_internal.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patchlinecomponent.h"
#include "view/canvas/patcherediting.h"
#include "view/overlay/listeners.h"
#include "view/overlay/patcheroverlays.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

} // namespace

void PatcherComponent::setUnlockedInteraction(bool on)
{
    if (view_)
        object_attr_setchar(view_, sym("unlockedinteraction"), on ? 1 : 0);
}

// True lets the press through to the box itself; false keeps it with the patcher, as an editing
// press or as nothing at all.
bool PatcherComponent::mouseDown(const juce::MouseEvent &e, BoxComponent *box, int place, int index,
                                 bool)
{
    juce::MouseEvent w = e.getEventRelativeTo(world_);
    bool ignores = box->getBox()->b_ignoreclick != 0;
    // Ending another box's edit below can have effects that remove this piece, so it is watched
    // from the start and the raw pointer is not used again once the watch reads null.
    juce::Component::SafePointer<BoxComponent> watch(box);
    mousedown_ = true;
    mousedownpos_ = w.getPosition();
    popupclicktoggle_ = false;
    bool hit = false;
    // The box is offered the press in a locked view or with the command key held, but not while a
    // cord is being connected or on a sizing handle. A command press on a sizing handle, for
    // example, skips the hit test and goes on to unlockedBoxMouseDown.
    if ((getLocked() || e.mods.isCommandDown()) && !(editing_ && editing_->isConnecting()) &&
        place != HitSizing) {
        // A box that ignores clicks ends the matter here: no edit is ended and no press is
        // recorded for the editing.
        if (ignores)
            return false;
        // The flag is already on while the box answers the hit test, and it is taken back if the
        // box reports no hit.
        setUnlockedInteraction(true);
        // The hit test works in canvas coordinates, so the position in the world component is
        // converted through the zoom first.
        CanvasPoint c = zoom_->componentPositionToCanvas(world_, w.getPosition());
        t_atom_long result = 0, at = 0;
        jbox_hittest(box->getBox(), view_, c.x, c.y, &result, &at);
        hit = result != 0;
        if (!hit)
            setUnlockedInteraction(false);
    }
    // A press in the box being edited goes on with its edit.
    if (editbox_ && editbox_ != box && place != HitSizing)
        editbox_->endEdit();
    if (watch == nullptr)
        return false;
    // A press the box takes never reaches unlockedBoxMouseDown, so mousedownbox_ and
    // mousedownplace_ do not describe it.
    if (hit)
        return true;
    unlockedBoxMouseDown(e, box, place, index);
    return false;
}

bool PatcherComponent::mouseUp(const juce::MouseEvent &e, BoxComponent *box)
{
    viewport_->enableDragAutoScroll(false);
    // The release of a press the box took goes back to the box, and the flag that marked the press
    // is cleared here. The editing hears nothing of it.
    if (getUnlockedInteraction()) {
        setUnlockedInteraction(false);
        mousedown_ = false;
        return true;
    }
    // The editing handles the release while mousedown_, mousedownbox_ and mousedownplace_ still
    // describe the press. They are reset only afterwards, with the place kept in
    // mousedownlastplace_.
    unlockedBoxMouseUp(e, box);
    mousedown_ = false;
    mousedownlastplace_ = mousedownplace_;
    mousedownbox_ = nullptr;
    mousedownplace_ = HitNothing;
    overlays_->call([this](PatcherComponentListener *l) { l->mouseUpOverBox(this); });
    return false;
}

bool PatcherComponent::mouseDrag(const juce::MouseEvent &e, BoxComponent *box)
{
    lastmouse_ = e.getEventRelativeTo(world_).getPosition();
    if (getUnlockedInteraction())
        return true;
    // This call returns false in every case, so a drag that belongs to the editing is not passed
    // to the box as well.
    return unlockedBoxMouseDrag(e, box);
}

bool PatcherComponent::mouseMove(const juce::MouseEvent &e, BoxComponent *box)
{
    lastmouse_ = e.getEventRelativeTo(world_).getPosition();
    if (getLocked())
        return true;
    return unlockedBoxMouseMove(e, box);
}

// Unlocked, the listeners hear the mouse come over the box body (or a
// port) as the mouse-near state changes.
bool PatcherComponent::mouseEnter(const juce::MouseEvent &e, BoxComponent *box)
{
    if (getLocked())
        return true;
    unlockedBoxMouseMove(e, box);
    return false;
}

bool PatcherComponent::mouseExit(const juce::MouseEvent &, BoxComponent *box)
{
    // This is done before the lock is looked at, so a locked view forgets the box or port too. A
    // near cord is left alone, since leaving a box says nothing about it.
    if (nearplace_ == HitBox || nearplace_ == HitInlet || nearplace_ == HitOutlet)
        updateMouseNearParameters(HitNothing, nullptr, 0);
    if (getUnlockedInteraction() || getLocked())
        return true;
    box->setMouseCursor(juce::MouseCursor::NormalCursor);
    return false;
}

bool PatcherComponent::mouseDoubleClick(const juce::MouseEvent &e, BoxComponent *)
{
    return getLocked() || e.mods.isCommandDown();
}

bool PatcherComponent::mouseWheelMove(const juce::MouseEvent &, float, float, BoxComponent *)
{
    return getLocked();
}

bool PatcherComponent::keyPressed(const juce::KeyPress &, BoxComponent *)
{
    return getUnlockedInteraction() || getLocked();
}

bool PatcherComponent::focusGained(FocusChangeType, BoxComponent *)
{
    checkKeysReleased();
    return getUnlockedInteraction() || getLocked();
}

bool PatcherComponent::focusLost(FocusChangeType, BoxComponent *)
{
    checkKeysReleased();
    return getUnlockedInteraction() || getLocked();
}

// ---- empty canvas

void PatcherComponent::mouseDown(const juce::MouseEvent &e)
{
    juce::MouseEvent w = e.getEventRelativeTo(world_);
    mousedown_ = true;
    // A component that is not on screen cannot take the keyboard focus, so it is not asked to.
    if (isShowing())
        grabKeyboardFocus();
    popupclicktoggle_ = false;
    mousedownpos_ = lastmouse_ = w.getPosition();
    // The band starts empty at the press: a press at (40, 25) gives a rectangle at 40, 25 with
    // width and height 0.
    rubberband_ = juce::Rectangle<int>(w.getPosition().x, w.getPosition().y, 0, 0);
    // The edit ends before the editing hears of the press, so canvasMouseDown starts with the
    // typed text already dealt with.
    if (editbox_)
        endEditBox();
    if (!getLocked())
        unlockedMouseDown(e);
}

void PatcherComponent::mouseUp(const juce::MouseEvent &e)
{
    viewport_->enableDragAutoScroll(false);
    if (!getLocked()) {
        unlockedMouseUp(e);
        mousedown_ = false;
        return;
    }
    // Only a locked view gets here. The press cleared the toggle, so the first popup release sets
    // it and carries on; a second release with no press between clears it and returns early,
    // leaving mousedown_ as it was.
    if (e.mods.isPopupMenu()) {
        if (popupclicktoggle_) {
            popupclicktoggle_ = false;
            return;
        }
        popupclicktoggle_ = true;
    }
    mousedown_ = false;
    if (e.mods.isCommandDown() && view_ && zgetfn(view_, sym("updatecommand")))
        object_method(view_, sym("updatecommand"), sym("edit"));
}

void PatcherComponent::mouseDrag(const juce::MouseEvent &e)
{
    lastmouse_ = e.getEventRelativeTo(world_).getPosition();
    if (!getLocked())
        unlockedMouseDrag(e);
}

// Also locked: the mouse's arrival at and departure from a cord is what
// the signal probe listens for.
void PatcherComponent::mouseMove(const juce::MouseEvent &e)
{
    lastmouse_ = e.getEventRelativeTo(world_).getPosition();
    // The aids are removed on every move, locked or not, but only an unlocked view offers the move
    // to the editing. When the editing takes it, the near state stays as it is.
    if (editing_) {
        editing_->removeAids();
        if (!getLocked() && editing_->canvasMouseMove(e))
            return;
    }
    int segment = 0;
    if (PatchlineComponent *c = getPatchLineForMouseEvent(e, &segment))
        updateMouseNearParameters(HitLine, c, segment);
    else
        updateMouseNearParameters(HitNothing, nullptr, 0);
}

// An embedded view: the box that holds it shows its annotation while the
// outer view is locked.
void PatcherComponent::mouseEnter(const juce::MouseEvent &)
{
    auto *box = findParentComponentOfClass<BoxComponent>();
    PatcherComponent *outer = box ? box->findParentComponentOfClass<PatcherComponent>() : nullptr;
    if (box && outer && outer->getLocked())
        box->showAnnotation();
}

void PatcherComponent::mouseExit(const juce::MouseEvent &)
{
    // The lock is not checked here, unlike in mouseEnter, so an annotation shown while the outer
    // view was locked also goes if that view has been unlocked since.
    if (auto *box = findParentComponentOfClass<BoxComponent>())
        box->clearAnnotation();
}

// ---- the editing of an unlocked view (editing/ does it; a locked view
// never gets here but for the press of a box it passes on)

int PatcherComponent::hitTestBox(BoxComponent *box, CanvasPoint c, int *index) const
{
    // Both values start at 0, so a box that fills in neither reads as no hit at index 0.
    t_atom_long result = 0, at = 0;
    jbox_hittest(box->getBox(), view_, c.x, c.y, &result, &at);
    *index = static_cast<int>(at);
    return static_cast<int>(result);
}

void PatcherComponent::unlockedBoxMouseDown(const juce::MouseEvent &e, BoxComponent *box, int place,
                                            int index)
{
    // The press is recorded even when the editing does not get it, as in a locked view whose box
    // refused the hit test; mouseUp clears the box and place again.
    mousedownbox_ = box;
    mousedownplace_ = place;
    mousedownindex_ = index;
    mousedownmods_ = e.mods;
    if (editing_ && !getLocked())
        editing_->boxMouseDown(e, box, place, index);
}

void PatcherComponent::unlockedBoxMouseUp(const juce::MouseEvent &e, BoxComponent *box)
{
    if (editing_ && !getLocked())
        editing_->boxMouseUp(e, box);
}

bool PatcherComponent::unlockedBoxMouseDrag(const juce::MouseEvent &e, BoxComponent *box)
{
    // A drag counts only between a press and its release, so one arriving after mousedown_ was
    // cleared is dropped.
    if (editing_ && !getLocked() && mousedown_)
        editing_->boxMouseDrag(e, box);
    return false;
}

bool PatcherComponent::unlockedBoxMouseMove(const juce::MouseEvent &e, BoxComponent *box)
{
    if (editing_ && !getLocked())
        editing_->boxMouseMove(e, box);
    return false;
}

void PatcherComponent::unlockedMouseDown(const juce::MouseEvent &e)
{
    if (editing_)
        editing_->canvasMouseDown(e);
}

void PatcherComponent::unlockedMouseDrag(const juce::MouseEvent &e)
{
    if (editing_)
        editing_->canvasMouseDrag(e);
}

void PatcherComponent::unlockedMouseUp(const juce::MouseEvent &e)
{
    if (editing_)
        editing_->canvasMouseUp(e);
}

bool PatcherComponent::unlockedKeyPressed(const juce::KeyPress &k)
{
    return editing_ && editing_->keyPressed(k);
}

// The listeners hear the mouse leave the old place, then come to the new
// one.
void PatcherComponent::updateMouseNearParameters(int place, juce::Component *c, int index)
{
    // Only a change of place, component or index is told. Moving from inlet 0 to inlet 1 of one
    // box differs in the index alone, and the overlays hear the port cleared with -1 and then set
    // to 1.
    if (place == nearplace_ && c == nearcomponent_.getComponent() && index == nearindex_)
        return;
    switch (nearplace_) {
    case HitInlet:
    case HitOutlet:
        overlays_->setMouseNearPort(nullptr, -1, false);
        break;
    case HitBox:
        overlays_->call([this](PatcherComponentListener *l) { l->mouseExitBox(this); });
        break;
    case HitLine:
        overlays_->setMouseNearLine(nullptr);
        break;
    default:
        break;
    }
    // The state changes between the two rounds of calls: a listener told of the exit still finds
    // the old box through getMouseNearBox, and one told of the arrival finds the new one.
    nearplace_ = place;
    nearcomponent_ = c;
    nearindex_ = index;
    auto *box = dynamic_cast<BoxComponent *>(c);
    switch (place) {
    case HitInlet:
    case HitOutlet:
        if (box)
            overlays_->setMouseNearPort(box->getBox(), index, place == HitOutlet);
        break;
    case HitBox:
        overlays_->call([this](PatcherComponentListener *l) { l->mouseEnterBox(this); });
        break;
    case HitLine:
        if (auto *cord = dynamic_cast<PatchlineComponent *>(c))
            overlays_->setMouseNearLine(cord->getPatchline());
        break;
    default:
        break;
    }
}

BoxComponent *PatcherComponent::getMouseNearBox() const
{
    return dynamic_cast<BoxComponent *>(nearcomponent_.getComponent());
}

PatchlineComponent *PatcherComponent::getMouseNearLine() const
{
    return dynamic_cast<PatchlineComponent *>(nearcomponent_.getComponent());
}

PatchlineComponent *PatcherComponent::getPatchLineForMouseEvent(const juce::MouseEvent &e,
                                                                int *segment)
{
    // With the whole layer hidden no cord can be under the mouse, whatever the single pieces say.
    if (!cords_->isVisible())
        return nullptr;
    auto tries = [&](PatchlineComponent *c) {
        if (!c || !c->isVisible())
            return false;
        juce::Point<int> p = e.getEventRelativeTo(c).getPosition();
        return c->hitTest(p.x, p.y, segment);
    };
    // Selected cords are tried first, so where cords cross the selected one wins even if it comes
    // later in the list. The segment is filled in by the hit test.
    for (int i = 0; i < lineselection_.getNumSelected(); ++i)
        if (auto *c = dynamic_cast<PatchlineComponent *>(lineselection_.getSelectedItem(i)))
            if (tries(c))
                return c;
    for (PatchlineComponent *c : cords_list_)
        if (tries(c))
            return c;
    return nullptr;
}

BoxComponent *PatcherComponent::getFocusedChildBoxComponent() const
{
    juce::Component *f = juce::Component::getCurrentlyFocusedComponent();
    while (f && !dynamic_cast<BoxComponent *>(f))
        f = f->getParentComponent();
    // The loop stops only at null or at a BoxComponent, which is what allows the static cast. It
    // finds the innermost box, so focus inside an embedded view's box gives that box, and the
    // outer patcher answers null.
    auto *b = static_cast<BoxComponent *>(f);
    return b && b->getPatcherComponent() == this ? b : nullptr;
}

// ---- text editing of boxes

bool PatcherComponent::beginEditBox(object *box, const char *text)
{
    // No edit starts while the message debugger holds execution.
    if (msg_debug_holdsexecution())
        return false;
    BoxComponent *c = boxComponentFromBox(box);
    if (!c || !c->beginEdit(nullptr))
        return false;
    // The text goes in only once the edit has begun; null starts the edit without inserting
    // anything.
    if (text)
        c->insertText(text);
    return true;
}

// Returns the piece the box has after the edit, which need not be the one edited: ending an edit
// can put another object in the box's place. The moniker is therefore taken before endEdit and
// resolved after it. The result is null when nothing was being edited, or when the moniker leads
// to no box with a piece here.
BoxComponent *PatcherComponent::endEditBox()
{
    if (!editbox_)
        return nullptr;
    auto *p = reinterpret_cast<t_jpatcher *>(patcher_);
    dictionary *moniker = jpatcher_monikerforobject(p, editbox_->getObject());
    editbox_->endEdit();
    BoxComponent *now = nullptr;
    if (moniker) {
        if (void *o = jpatcher_objectformoniker(p, moniker))
            now = boxComponentFromBox(static_cast<object *>(o));
        // The moniker dictionary belongs to this method and is freed whether or not it led to an
        // object.
        object_free(moniker);
    }
    return now;
}

void PatcherComponent::setCurrentEditBox(BoxComponent *b)
{
    // While the component is being destroyed only the old box's flag is cleared: the new box is
    // ignored, nothing is repainted and the view is not notified.
    if (dying_) {
        if (editbox_)
            editbox_->getBox()->b_editactive = 0;
        editbox_ = nullptr;
        return;
    }
    // Setting the same box again leaves its active flag and frame alone; a different box, or null,
    // first closes the old one's editing look.
    if (editbox_ && editbox_ != b) {
        editbox_->getBox()->b_editactive = 0;
        editbox_->invalidateFrame();
        editbox_->repaint();
    }
    editbox_ = b;
    // A box whose text is edited takes no part in the selection.
    if (b) {
        b->getBox()->b_editactive = 1;
        boxselection_.deselect(b);
    }
    if (view_)
        if (void *a = object_attr_get(view_, sym("editbox")))
            object_notify(view_, sym("attr_modified"), a);
}

void PatcherComponent::setEditBoxHighlightedRegion(int start, int end)
{
    // The end becomes a length: 3 and 7 highlight from position 3 for 4 characters.
    if (editbox_)
        editbox_->setTextHighlightedRegion(start, end - start);
}

void PatcherComponent::setEditBoxCaretPosition(int position)
{
    if (editbox_)
        editbox_->setTextCaretPosition(position);
}

} // namespace tyx::view
