// The patcher component's overlays: the tinge over boxes, scrolled into
// view first when asked; the palette target; the listener list, made with
// the three built-in listeners; and the view's "tinge", "fadetinge" and
// "showtarget".
#include "view/overlay/patcheroverlays.h"

#include <algorithm>
#include <vector>

#include "patcher/contents/patcher_marks.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/queries/patcher_queries.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/overlay/listeners.h"
#include "view/overlay/tinge.h"
#include "view/overlay/trackingtooltip.h"
#include "view/overlay/view_overlays.h"
#include "view/patcherview/patcherview_internal.h"

namespace tyx::view {

// ---- what the component keeps

PatcherOverlays::PatcherOverlays(PatcherComponent *owner)
    : zoom(owner->getZoomController()), owner_(owner)
{
    // call() and teardown() walk the list from its end, so of these three the signal probe hears
    // an event first and the assistance listener last. teardown() drops them from the list and
    // tells each the end, but does not delete them itself.
    addListener(new AssistancePatcherComponentListener(this));
    addListener(new SizingPatcherComponentListener(owner));
    addListener(new SignalProbePatcherComponentListener(this));
}

// When teardown() has already run, a second run finds the lists empty and the target null, and so
// does nothing more.
PatcherOverlays::~PatcherOverlays() { teardown(); }

// Compares addresses without looking into t, so a pointer whose tinge has already gone may be
// asked about; null is never live.
bool PatcherOverlays::isLiveTinge(const void *t) const
{
    return t && std::find(tinges_.begin(), tinges_.end(), t) != tinges_.end();
}

// The tinge's destructor calls this, so a tinge that ends by itself leaves the list too. A pointer
// not in the list changes nothing.
void PatcherOverlays::forgetTinge(TingeComponent *t)
{
    tinges_.erase(std::remove(tinges_.begin(), tinges_.end(), t), tinges_.end());
}

bool PatcherOverlays::contains(PatcherComponentListener *l) const
{
    return std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end();
}

// Null and a listener already in the list are ignored, so no listener hears the same event twice.
void PatcherOverlays::addListener(PatcherComponentListener *l)
{
    if (l && !contains(l))
        listeners_.push_back(l);
}

// May run in the middle of call(), which walks a copy of the list and checks each listener against
// this one before calling it.
void PatcherOverlays::removeListener(PatcherComponentListener *l)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

// The listeners are handed only the component, so getMouseNearLine() must match what they hear: it
// still gives the old cord during the exit and already gives the new one during the enter. Going
// from cord A to null sends the exit alone.
void PatcherOverlays::setMouseNearLine(object *cord)
{
    if (cord == nearline_)
        return;
    if (nearline_)
        call([this](PatcherComponentListener *l) { l->mouseExitLine(owner_); });
    nearline_ = cord;
    if (cord)
        call([this](PatcherComponentListener *l) { l->mouseEnterLine(owner_); });
}

// A port is the box, the index and the side together: moving from inlet 0 to outlet 0 of one box
// is a change, with an exit and an enter.
void PatcherOverlays::setMouseNearPort(t_jbox *box, t_atom_long index, bool outlet)
{
    if (box == nearportbox_ && index == nearport_ && outlet == nearoutlet_)
        return;
    if (nearportbox_) {
        // Copied before the calls, so that each listener hears the exit for the same side.
        const bool was = nearoutlet_;
        call([this, was](PatcherComponentListener *l) {
            was ? l->mouseExitOutletArea(owner_) : l->mouseExitInletArea(owner_);
        });
    }
    nearportbox_ = box;
    // Without a box the index is always kept as -1 and the side as inlet. A null box given with
    // another index gets past the test at the top, but if no port was near before, nobody is
    // called.
    nearport_ = box ? index : -1;
    nearoutlet_ = box && outlet;
    if (box)
        call([this, outlet](PatcherComponentListener *l) {
            outlet ? l->mouseEnterOutletArea(owner_) : l->mouseEnterInletArea(owner_);
        });
}

// The listeners hear of every cord that goes, near the mouse or not. The near cord is cleared only
// after they have been called, and without an exit, so no later change sends an exit for a cord
// that is gone.
void PatcherOverlays::freeingLine(object *cord)
{
    if (!cord)
        return;
    call([this, cord](PatcherComponentListener *l) { l->freeingLine(owner_, cord); });
    if (cord == nearline_)
        nearline_ = nullptr;
}

void PatcherOverlays::teardown()
{
    // The member list is emptied before the calls, so a listener that takes itself out on hearing
    // the end does not disturb the walk over the copy.
    std::vector<PatcherComponentListener *> going = listeners_;
    listeners_.clear();
    for (auto it = going.rbegin(); it != going.rend(); ++it)
        (*it)->freeingPatcherComponent(owner_);
    // Each tinge's destructor calls forgetTinge(), which erases from tinges_; deleting while
    // walking that same vector would break the loop, hence the copy.
    std::vector<TingeComponent *> tinges = tinges_;
    tinges_.clear();
    for (TingeComponent *t : tinges)
        delete t;
    delete target;
    target = nullptr;
    nearline_ = nullptr;
    nearportbox_ = nullptr;
}

// ---- the patcher component's calls

TingeComponent *PatcherComponent::tinge(CanvasRect r, bool scroll, bool animate, bool hold)
{
    if (scroll)
        scrollViewportToShow(r, animate);
    // From here the tinge ends itself: it is deleted when its fade is over, or by teardown() if
    // that comes first. A pointer kept by a caller can go stale, which is why fadeTinge() looks it
    // up in the list.
    auto *t = new TingeComponent(r, this);
    overlays_->addTinge(t);
    t->show(hold);
    return t;
}

void PatcherComponent::fadeTinge(void *t)
{
    // Only a tinge still alive here: one that has gone, or another view's,
    // is no tinge of this component.
    if (overlays_->isLiveTinge(t))
        static_cast<TingeComponent *>(t)->fade();
}

void PatcherComponent::showTarget(int x, int y)
{
    // There is one target at most; the old one is deleted before its pointer is overwritten.
    hideTarget();
    overlays_->target = new PaletteTargetComponent(this, x, y);
    tools_->addAndMakeVisible(overlays_->target);
    overlays_->target->updateComponentBounds();
}

void PatcherComponent::hideTarget()
{
    delete overlays_->target;
    overlays_->target = nullptr;
}

void PatcherComponent::addPatcherComponentListener(PatcherComponentListener *l)
{
    overlays_->addListener(l);
}

void PatcherComponent::removePatcherComponentListener(PatcherComponentListener *l)
{
    overlays_->removeListener(l);
}

// ---- the view's messages

void *patcherview_tinge(t_patcherview *x, t_atom_long n, atom *argv, t_atom_long scroll,
                        t_atom_long animate, t_atom_long hold)
{
    // A view without a patcher or a component, or an empty list of arguments, gives no tinge.
    if (!x || n <= 0 || !argv || !x->patcher || !x->component)
        return nullptr;
    auto *p = reinterpret_cast<t_jpatcher *>(x->patcher);
    std::vector<atom> boxes;
    // Arguments that name no object or box are passed over, and the rest are still used.
    for (t_atom_long i = 0; i < n; ++i) {
        auto *o = static_cast<object *>(jpatcher_boxfromatom(p, argv + i));
        if (!o)
            continue;
        // The box that holds an object, or a box named itself.
        void *holder = nullptr;
        object *box = nullptr;
        if (object_obex_lookup(o, gensym("#B"), &holder) == 0 && holder)
            box = static_cast<object *>(holder);
        else if (jpatcher_asbox(o))
            box = o;
        if (!box)
            continue;
        atom a;
        atom_setobj(&a, box);
        boxes.push_back(a);
    }
    if (boxes.empty())
        return nullptr;
    t_rect span = {0, 0, 0, 0};
    // A result other than 0 counts as failure, and a span without width or height has nothing to
    // highlight.
    if (jpatcher_boxspan(p, &x->ob, static_cast<t_atom_long>(boxes.size()), boxes.data(), &span) !=
            0 ||
        span.width <= 0 || span.height <= 0)
        return nullptr;
    TingeComponent *t = x->component->tinge({span.x, span.y, span.width, span.height}, scroll != 0,
                                            animate != 0, hold != 0);
    // Only a held tinge is handed back, for patcherview_fadetinge() later. One not held fades and
    // deletes itself, so the caller gets no pointer to keep.
    return hold ? t : nullptr;
}

void patcherview_fadetinge(t_patcherview *x, void *tinge)
{
    if (x && x->component && tinge)
        x->component->fadeTinge(tinge);
}

void patcherview_showtarget(t_patcherview *x, t_atom_long show, t_atom_long px, t_atom_long py)
{
    if (!x || !x->component)
        return;
    if (show)
        x->component->showTarget(static_cast<int>(px), static_cast<int>(py));
    else
        x->component->hideTarget();
}

} // namespace tyx::view

namespace tyx::view {

// Puts back state that all views share, not that of one view. Afterwards the tooltip functions do
// nothing until TrackingTooltipWindow::make() runs again.
void overlay_putback()
{
    TrackingTooltipWindow::free();
    overlayclock_set_manual(false);
    SignalProbePatcherComponentListener::everyOtherTime = 0;
}

} // namespace tyx::view
