// The window frame: its pieces made in order, its layout, the find bar shown
// and hidden with the patcher's content kept still on screen, and the
// obtrusive errors shown, revealed and cleared.
#include "view/frame/patcherframe.h"

#include <string>

#include "patcher/jpatcher_internal.h"
#include "shell/options_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/frame/findcomponent.h"
#include "view/frame/toolbar.h"
#include "view/patcherview/patcherview_internal.h"

namespace tyx::view {

namespace {

// Holds because the view's record begins with its object header; patcherframe_new() passes that
// header as the view.
t_patcherview *record(object *view) { return reinterpret_cast<t_patcherview *>(view); }

// Whether one of the patcher's own views is shown.
bool shown(t_jpatcher *p)
{
    for (t_atom_long i = 0, n = jpatcher_getnumviews(p); i < n; ++i)
        if (object *v = jpatcher_getnthview(p, i))
            if (object_attr_getchar(v, gensym("visible")))
                return true;
    return false;
}

} // namespace

PatcherFrameComponent::PatcherFrameComponent(object *view) : view_(view)
{
    setWantsKeyboardFocus(false);
    juce::Component *pc = nullptr;
    // The view writes its component through the pointer. It stays null if the view gives none, and
    // the frame then does without a patcher area.
    object_method(view_, gensym("patchercomponent"), &pc);
    patchercomponent_ = pc;
    if (pc)
        addAndMakeVisible(pc);
    find_ = std::make_unique<FindComponent>(true);
    // Added hidden; setFindVisible() shows it through activateFind().
    addChildComponent(*find_);
    toolbar_ = std::make_unique<PatcherToolbarComponent>(view_);
    // The toolbar's constructor has already added its items, so the count is final here. Without
    // items the toolbar is dropped and the view's flag set to 0, so that the record does not claim
    // a toolbar that isn't there.
    if (toolbar_->getNumItems() > 0) {
        addChildComponent(*toolbar_);
        toolbar_->setVisible(record(view_)->toolbarvisible != 0);
    } else {
        toolbar_.reset();
        record(view_)->toolbarvisible = 0;
    }
    messagebar_ = std::make_unique<MessageBarComponent>();
    messagebar_->addListener(this);
    addAndMakeVisible(*messagebar_);
    // setMessage() changes the bar's height by itself; hearing of it is what makes the frame move
    // the other pieces.
    messagebar_->addComponentListener(this);
    notifyLocked();
}

PatcherFrameComponent::~PatcherFrameComponent()
{
    // Both registrations end while the bar still exists, so its removal calls nothing on a frame
    // that is half gone.
    messagebar_->removeComponentListener(this);
    messagebar_->removeListener(this);
    // The patcher component is the view's: it is only let go of here.
    if (patchercomponent_ && patchercomponent_->getParentComponent() == this)
        removeChildComponent(patchercomponent_.getComponent());
    messagebar_.reset();
    toolbar_.reset();
    find_.reset();
}

// The patcher component's viewport, its child that scrolls the content.
juce::Viewport *PatcherFrameComponent::viewport() const
{
    // Looks at direct children only and answers null without a viewport; setFindVisible() then
    // leaves out the scrolling.
    if (juce::Component *pc = patchercomponent_.getComponent())
        for (juce::Component *c : pc->getChildren())
            if (auto *vp = dynamic_cast<juce::Viewport *>(c))
                return vp;
    return nullptr;
}

object *PatcherFrameComponent::patcher() const { return view_ ? record(view_)->patcher : nullptr; }

bool PatcherFrameComponent::fullScreen() const
{
    // There is no peer until the frame is in a window on the desktop; until then it counts as not
    // full screen.
    juce::ComponentPeer *peer = getPeer();
    return peer && peer->isFullScreen();
}

bool PatcherFrameComponent::isFindVisible() const { return find_ && find_->isVisible(); }
bool PatcherFrameComponent::isToolbarVisible() const { return toolbar_ && toolbar_->isVisible(); }

void PatcherFrameComponent::setToolbarVisible(bool on)
{
    if (!toolbar_)
        return;
    // Visibility is set before the layout, which reads it through getCurrentToolbarHeight().
    toolbar_->setVisible(on);
    resized();
}

int PatcherFrameComponent::getCurrentToolbarHeight() const
{
    return isToolbarVisible() && !fullScreen() ? toolbardepth_ : 0;
}

void PatcherFrameComponent::setToolbarHeight(int depth)
{
    toolbardepth_ = depth;
    repaint();
}

void PatcherFrameComponent::setActive(bool on)
{
    if (on == active_)
        return;
    active_ = on;
    if (toolbar_)
        toolbar_->setActive(on);
}

void PatcherFrameComponent::invalidateToolbar()
{
    if (toolbar_)
        toolbar_->updateToolbar();
}

// Locked and unlocked views show the same toolbar style.
void PatcherFrameComponent::notifyLocked()
{
    if (toolbar_)
        toolbar_->setStyle(juce::Toolbar::iconsOnly);
    resized();
}

void PatcherFrameComponent::resized()
{
    // The message bar's height is its own choice, read here and given back unchanged. With h 600,
    // a message (22), the find bar (26) and a toolbar of 26, the patcher gets y 48 and height 526,
    // and the toolbar y 574.
    const int w = getWidth(), h = getHeight();
    const int m = messagebar_ ? messagebar_->getHeight() : 0;
    const int f = isFindVisible() ? k_findheight : 0;
    const int t = getCurrentToolbarHeight();
    if (messagebar_)
        messagebar_->setBounds(0, 0, w, m);
    if (find_)
        find_->setBounds(0, m, w, f);
    if (patchercomponent_)
        patchercomponent_->setBounds(0, m + f, w, h - t - f - m);
    if (toolbar_)
        toolbar_->setBounds(0, h - t, w, t);
}

void PatcherFrameComponent::componentMovedOrResized(juce::Component &c, bool, bool wasresized)
{
    // A new width set by resized() also arrives here and runs the layout once more. That second
    // pass sets the same bounds, which sends no further notice, so it ends there.
    if (&c == messagebar_.get() && wasresized)
        resized();
}

void PatcherFrameComponent::setFindVisible(bool show, bool selectallvisible)
{
    if (!find_)
        return;
    // The position is read before the layout changes the viewport, and set again only after
    // resized(), because the viewport limits positions by its current size.
    juce::Viewport *vp = viewport();
    juce::Point<int> at = vp ? vp->getViewPosition() : juce::Point<int>();
    const bool was = find_->isVisible();
    find_->setSelectAllVisible(selectallvisible);
    find_->activateFind(show);
    resized();
    // The bar pushes the patcher down (or lets it up) by its height: the
    // content scrolls by as much, so what it shows stays where it was.
    if (vp && was != show)
        vp->setViewPosition(at.x, at.y + (show ? k_findheight : -k_findheight));
}

void PatcherFrameComponent::updateObtrusiveErrors()
{
    object *p = patcher();
    if (!p || !messagebar_)
        return;
    object *obj = nullptr;
    const char *text = nullptr;
    // A result other than 0 means there is no first error; the empty strings that follow then
    // bring the bar to height 0. An error without an object shows its text with no name.
    if (jpatcher_get_obtrusiveerror(reinterpret_cast<t_jpatcher *>(p), 0, &obj, &text) != 0)
        obj = nullptr, text = nullptr;
    symbol *cls = obj ? object_classname(obj) : nullptr;
    messagebar_->setMessage(juce::String::fromUTF8(cls ? cls->s_name : ""),
                            juce::String::fromUTF8(text ? text : ""));
}

void PatcherFrameComponent::messageBarClicked(MessageBarComponent *)
{
    auto *p = reinterpret_cast<t_jpatcher *>(patcher());
    object *obj = nullptr;
    const char *text = nullptr;
    if (!p || jpatcher_get_obtrusiveerror(p, 0, &obj, &text) != 0 || !obj)
        return;
    void *holder = nullptr;
    // The patcher that holds the box, which may be another than the one whose error list is shown
    // here.
    if (object_obex_lookup(obj, gensym("#P"), &holder) != 0 || !holder)
        return;
    // The box is in this patcher, so this view can point it out itself and the error stays in the
    // bar.
    if (holder == p) {
        atom a;
        atom_setobj(&a, obj);
        object_method(view_, gensym("tinge"), reinterpret_cast<void *>(1), &a,
                      reinterpret_cast<void *>(1), reinterpret_cast<void *>(1),
                      reinterpret_cast<void *>(0));
        return;
    }
    // The error moves to the window of the patcher that holds its box; while
    // that window could not be opened it stays here rather than be lost.
    const std::string copy = text ? text : "";
    options_showobjects(1, &obj);
    if (!shown(static_cast<t_jpatcher *>(holder)))
        return;
    // Added to the holder before it is cleared here, so the error is at no moment in neither list.
    jpatcher_error_obtrusive(static_cast<t_jpatcher *>(holder), obj, copy.c_str());
    jpatcher_clear_obtrusiveerror(p, 0);
}

void PatcherFrameComponent::messageBarClearButtonClicked(MessageBarComponent *)
{
    // Clears the first error in the patcher, not the bar's text; the bar follows when
    // updateObtrusiveErrors() reads the list again.
    if (auto *p = reinterpret_cast<t_jpatcher *>(patcher()))
        jpatcher_clear_obtrusiveerror(p, 0);
}

// ---- what the view asks

PatcherFrameComponent *patcherframe_get(t_patcherview *x)
{
    return x ? dynamic_cast<PatcherFrameComponent *>(x->frame) : nullptr;
}

PatcherFrameComponent *patcherframe_new(t_patcherview *x)
{
    // A second call returns the frame already there, and a view without a component gets none.
    if (!x || x->frame || !x->component)
        return patcherframe_get(x);
    auto *f = new PatcherFrameComponent(&x->ob);
    // Stored only once the constructor is done: a height asked for while the frame is being built
    // finds no frame and is 0.
    x->frame = f;
    return f;
}

int patcherframe_toolbarheight(t_patcherview *x)
{
    PatcherFrameComponent *f = patcherframe_get(x);
    return f ? f->getCurrentToolbarHeight() : 0;
}

int patcherframe_messagebarheight(t_patcherview *x)
{
    PatcherFrameComponent *f = patcherframe_get(x);
    return f && f->getMessageBar() ? f->getMessageBar()->getHeight() : 0;
}

bool patcherframe_hastoolbar(t_patcherview *x)
{
    PatcherFrameComponent *f = patcherframe_get(x);
    return f && f->getToolbar();
}

void patcherframe_settoolbarvisible(t_patcherview *x, bool on)
{
    if (PatcherFrameComponent *f = patcherframe_get(x))
        f->setToolbarVisible(on);
}

void patcherframe_setactive(t_patcherview *x, bool on)
{
    if (PatcherFrameComponent *f = patcherframe_get(x))
        f->setActive(on);
}

void patcherframe_invalidatetoolbar(t_patcherview *x)
{
    if (PatcherFrameComponent *f = patcherframe_get(x))
        f->invalidateToolbar();
}

void patcherframe_updateobtrusiveerrors(t_patcherview *x)
{
    if (PatcherFrameComponent *f = patcherframe_get(x))
        f->updateObtrusiveErrors();
}

} // namespace tyx::view
