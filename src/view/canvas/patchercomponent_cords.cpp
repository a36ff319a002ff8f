// What the patcher component does with the model's cord notifications:
// each cord's piece made in the cords layer, shown and hidden for the
// view's mode, changed, badged, pulsed, and faded out and freed.
#include <algorithm>

#include "graphics/toolkit/fade_internal.h"
#include "tyx/jpatchline.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patchlinecomponent.h"

namespace tyx::view {

// A null cord, or one that already has a piece, gets no second piece; only the bounds are
// refreshed. Otherwise the table entry comes before the call to linenotify_hidden, which finds the
// piece through that table and would do nothing without it.
void PatcherComponent::linenotify_newobject(object *cord)
{
    if (!cord || PatchlineComponentFromPatchline(cord)) {
        updateBounds(true);
        return;
    }
    auto *c = new PatchlineComponent(this, cord);
    cordtable_[cord] = c;
    cords_list_.push_back(c);
    cords_->addAndMakeVisible(c);
    c->updateComponentBounds();
    // addAndMakeVisible has just shown the piece whatever the mode, so the mode's own rule is
    // applied right after.
    linenotify_hidden(cord);
    updateBounds(true);
}

void PatcherComponent::linenotify_free(object *cord)
{
    if (PatchlineComponent *c = PatchlineComponentFromPatchline(cord)) {
        // The near state is given up while the piece still exists, so the overlays hear the mouse
        // leave the line before its piece is deleted.
        if (nearcomponent_.getComponent() == c)
            updateMouseNearParameters(HitNothing, nullptr, 0);
        // The listeners of the view's overlays hear "freeingLine" here.
        juce::fadeOutComponent(*c, getBoxFadeTime(), 0, 0, 1.0f);
        // The layer, the selection, the list and the table each let go of the pointer before the
        // delete; one left out would keep a dangling pointer that a later walk or lookup would
        // use.
        cords_->removeChildComponent(c);
        lineselection_.deselect(c);
        cords_list_.erase(std::remove(cords_list_.begin(), cords_list_.end(), c),
                          cords_list_.end());
        cordtable_.erase(cord);
        delete c;
    }
    updateBounds(true);
}

void PatcherComponent::linenotify_hidden(object *cord)
{
    if (PatchlineComponent *c = PatchlineComponentFromPatchline(cord)) {
        // Presentation hides every cord, while the cord's own hidden flag counts only in a locked
        // view. A cord with that flag therefore stays visible, and can be edited, in an unlocked
        // patching view.
        bool hide = getPresentation() || (getLocked() && jpatchline_get_hidden(cord));
        c->setVisible(!hide);
    }
    updateBounds(true);
}

void PatcherComponent::linenotify_linechanged(object *cord)
{
    if (PatchlineComponent *c = PatchlineComponentFromPatchline(cord))
        c->notify_linechanged();
    updateBounds(true);
}

void PatcherComponent::linenotify_color(object *cord)
{
    if (PatchlineComponent *c = PatchlineComponentFromPatchline(cord))
        c->repaint();
}

void PatcherComponent::linenotify_addwiretap(object *cord)
{
    if (PatchlineComponent *c = PatchlineComponentFromPatchline(cord))
        c->addWiretapBadge();
}

void PatcherComponent::linenotify_removewiretap(object *cord)
{
    if (PatchlineComponent *c = PatchlineComponentFromPatchline(cord))
        c->removeWiretapBadge();
}

void PatcherComponent::linenotify_pulsate(object *cord)
{
    if (PatchlineComponent *c = PatchlineComponentFromPatchline(cord))
        c->updatePulsation();
}

// Each cord's piece follows the mode: out in presentation and, locked, for
// a hidden cord.
void PatcherComponent::updateCordVisibility(int fade)
{
    bool presentation = getPresentation(), locked = getLocked();
    for (PatchlineComponent *c : cords_list_) {
        // This is the test linenotify_hidden makes, with a fade in place of setVisible; the two
        // have to change together.
        bool out = presentation || (locked && jpatchline_get_hidden(c->getPatchline()));
        if (out)
            juce::fadeOutComponent(*c, fade, 0, 0, 1.0f);
        else
            juce::fadeInComponent(*c, fade, 0, 0, 1.0f);
    }
}

// Presentation is not looked at here, so the answer covers the lock alone. With two cords, both
// flagged hidden, it is false when locked and true when unlocked; with no cords it is false.
bool PatcherComponent::anyCordShown() const
{
    bool locked = getLocked();
    for (PatchlineComponent *c : cords_list_)
        if (!locked || !jpatchline_get_hidden(c->getPatchline()))
            return true;
    return false;
}

} // namespace tyx::view
