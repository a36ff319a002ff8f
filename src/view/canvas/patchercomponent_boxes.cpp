// What the patcher component does with the model's box and cord
// notifications: each box's piece made, placed in its layer and order,
// shown, hidden, repainted and faded out and freed; every lookup goes
// through the table first, so a notice for an object without a piece here
// (one gone meanwhile) changes nothing.
#include <algorithm>
#include <cmath>

#include "graphics/toolkit/fade_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"
#include "view/canvas/patchercomponent.h"

namespace tyx::view {

namespace {
symbol *sym(const char *s) { return gensym(s); }
t_jbox *asbox(object *o) { return reinterpret_cast<t_jbox *>(o); }
} // namespace

BoxComponent *PatcherComponent::boxComponentFromBox(object *box) const
{
    auto it = boxtable_.find(box);
    return it == boxtable_.end() ? nullptr : it->second;
}

PatchlineComponent *PatcherComponent::PatchlineComponentFromPatchline(object *cord) const
{
    auto it = cordtable_.find(cord);
    return it == cordtable_.end() ? nullptr : it->second;
}

void PatcherComponent::boxnotify_newobject(object *box)
{
    if (!box || boxComponentFromBox(box))
        return;
    if (boxes_.empty())
        repaint();
    // The selections, a later part of the view, are emptied here.
    auto *c = new BoxComponent(this, box);
    boxtable_[box] = c;
    boxes_.push_back(c);
    boxnotify_canhilite(box);
    boxnotify_background(box);
    boxnotify_ignoreclick(box);
    boxnotify_hidden(box);
    boxnotify_presentation(box);
    c->updateComponentBounds();
    if (view_ && zgetfn(box, sym("newpatcherview")))
        object_method(box, sym("newpatcherview"), view_);
    updateBounds(true);
}

void PatcherComponent::boxnotify_free(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box)) {
        // A press still held on the box ends before its piece goes.
        c->finishClick();
        // The fade keeps a picture of the piece on screen; the piece goes
        // at once, still in the table while it goes, so that the box asking
        // for its contained component on "freepatcherview" finds it.
        juce::fadeOutComponent(*c, getBoxFadeTime(), 0, 0, 1.0f);
        boxselection_.deselect(c);
        if (editbox_ == c)
            editbox_ = nullptr;
        if (nearcomponent_.getComponent() == c)
            updateMouseNearParameters(HitNothing, nullptr, 0);
        boxes_.erase(std::remove(boxes_.begin(), boxes_.end(), c), boxes_.end());
        delete c;
        boxtable_.erase(box);
    }
    updateBounds(true);
    if (boxes_.empty())
        repaint();
}

void PatcherComponent::boxnotify_rect(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->notify_rect();
    updateBounds(true);
}

void PatcherComponent::boxnotify_presentation_rect(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->notify_presentation_rect();
    updateBounds(true);
}

void PatcherComponent::boxnotify_hidden(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box)) {
        bool show = !jbox_hiddenforview(asbox(box), view_);
        bool was = c->isVisible();
        c->setVisible(show);
        if (show && !was)
            c->repaint();
    }
    updateBounds(true);
}

void PatcherComponent::boxnotify_background(object *box)
{
    boxnotify_zorder(box);
    updateBounds(true);
}

void PatcherComponent::boxnotify_zorder(object *box)
{
    BoxComponent *c = boxComponentFromBox(box);
    if (!c)
        return;
    t_jbox *b = asbox(box);
    bool hidden = jbox_hiddenforview(b, view_) != 0;
    bool background = b->b_background != 0;
    // The piece goes behind that of the next box of its group in the
    // patcher's order.
    BoxComponent *behind = nullptr;
    object *next = jbox_get_nextobject(b);
    if (!background) {
        for (; next; next = jbox_get_nextobject(asbox(next)))
            if (!asbox(next)->b_background) {
                behind = boxComponentFromBox(next);
                break;
            }
    } else if (next && asbox(next)->b_background) {
        behind = boxComponentFromBox(next);
    }
    PatcherLayerComponent *layer = background ? background_ : foreground_;
    if (c->getParentComponent() != layer) {
        c->setVisible(false);
        layer->addChildComponent(c);
        c->updateComponentBounds();
    }
    if (behind && behind->getParentComponent() == layer)
        c->toBehind(behind);
    else
        c->toFront(false);
    if (!hidden)
        c->setVisible(true);
}

void PatcherComponent::boxnotify_presentation(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box)) {
        c->notify_presentation();
        if (!c->isVisible())
            boxselection_.deselect(c);
    }
}

void PatcherComponent::boxnotify_ignoreclick(object *box)
{
    BoxComponent *c = boxComponentFromBox(box);
    if (!c || !getLocked())
        return;
    bool take = !asbox(box)->b_ignoreclick;
    c->setInterceptsMouseClicks(take, take);
}

void PatcherComponent::boxnotify_canhilite(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->notify_canhilite(getLocked());
}

void PatcherComponent::boxnotify_redraw(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->repaintCanvasInset(0);
}

// The box less its border: its contents only.
void PatcherComponent::boxnotify_redrawcontents(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box)) {
        t_jboxdrawparams p{};
        jbox_getdrawparams(asbox(box), view_, &p);
        c->repaintCanvasInset(p.d_bordersize);
    }
}

void PatcherComponent::boxnotify_color(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->repaint();
}

void PatcherComponent::boxnotify_outline(object *box)
{
    if (boxComponentFromBox(box))
        jbox_redraw(asbox(box));
}

void PatcherComponent::boxnotify_textmargins(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->notify_textmargins();
}

void PatcherComponent::boxnotify_grabfocus(object *box)
{
    BoxComponent *c = boxComponentFromBox(box);
    if (!c)
        return;
    juce::Component *target = c->getContainedComponent() ? c->getContainedComponent() : c;
    if (!target->hasKeyboardFocus(true))
        target->grabKeyboardFocus();
}

void PatcherComponent::boxnotify_inletoutlet(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->invalidateFrame();
}

void PatcherComponent::boxnotify_annotation(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box)) {
        c->invalidateFrame();
        c->repaint();
    }
}

void PatcherComponent::boxnotify_opaque(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->setOpaque(asbox(box)->b_opaque != 0);
}

void PatcherComponent::boxnotify_useimagebuffer(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->setBufferedToImage(asbox(box)->b_useimagebuffer != 0);
}

void PatcherComponent::boxnotify_text(object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->notify_textchanged();
}

// A box that does not answer shows an empty caption at its piece's corner.
void PatcherComponent::boxnotify_showcaption(object *box)
{
    BoxComponent *c = boxComponentFromBox(box);
    if (!c)
        return;
    char text[128] = {0};
    t_atom_long x = 0, y = 0, w = 0, h = 0;
    if (zgetfn(box, sym("getcaptioninfo")))
        object_method(box, sym("getcaptioninfo"), text, reinterpret_cast<void *>(128), &x, &y, &w,
                      &h);
    text[sizeof text - 1] = 0;
    c->showCaption(text, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                   static_cast<int>(h));
}

void PatcherComponent::boxnotify_hidecaption(object *box)
{
    if (boxComponentFromBox(box))
        BoxComponent::hideCaption();
}


// Each box's piece at its place and shown as the view shows it; the fade
// of a switch between the layouts is the presentation's later part.
void PatcherComponent::updateBoxVisibility(int, bool)
{
    for (BoxComponent *c : boxes_) {
        c->notify_presentation_rect();
        c->setVisible(!jbox_hiddenforview(c->getBox(), view_));
    }
}

void PatcherComponent::invalidateBoxLayers()
{
    for (BoxComponent *c : boxes_)
        c->invalidateAllLayers();
}

void PatcherComponent::freeBoxImages()
{
    for (BoxComponent *c : boxes_)
        if (juce::CachedComponentImage *image = c->getCachedComponentImage())
            image->releaseResources();
}

} // namespace tyx::view
