// The web view component of a web-page box in one patcher view.
#include "docs/webcomponent.h"

#include <cstring>

#include "docs/webtext.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/patcherview.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace tyx::docs {

MyWebComponent::MyWebComponent(t_jweb *box, object *view, juce::Component *watched)
    : juce::ComponentMovementWatcher(watched), box_(box), view_(view), watched_(watched)
{
    // Clicks go to the page's own window, never to this component.
    setInterceptsMouseClicks(false, true);
    makeView();
}

MyWebComponent::~MyWebComponent()
{
    // The program goes first, so that its window is not pulled from under it.
    FreeTyxWebInstance(bridge_);
    bridge_ = nullptr;
    embed_.reset();
}

MyWebComponent *MyWebComponent::fromPointer(void *p)
{
    return p ? static_cast<MyWebComponent *>(static_cast<juce::Component *>(p)) : nullptr;
}

bool MyWebComponent::viewLocked() const { return view_ && patcherview_get_locked(view_); }

void MyWebComponent::makeView()
{
    if (embed_ || !view_ || !box_)
        return;
    // No window shows the view yet: made at the next visibility change.
    if (!object_method(view_, gensym("nativewindow")))
        return;
    embed_ = std::make_unique<juce::XEmbedComponent>(true, false);
    if (!box_->j_box.b_hidden && viewLocked())
        makeVisible();
    else
        makeInvisible();
    bridge_ = NewTyxWebInstance(embed_->getHostWindowID(), box_);
    if (!bridge_) {
        error("error loading instance of cocoa bundle");
    } else {
        register_box_callbacks(bridge_);
        bridge_->setFoundCallback(onFound, this);
    }
    boxScreenRectChanged();
}

void MyWebComponent::layoutEmbed()
{
    if (!embed_)
        return;
    // The native window is not clipped by the components around it: it is
    // kept inside the part of the watched view that shows.
    juce::Rectangle<int> area = getLocalBounds();
    if (watched_ && watched_ != this)
        area = area.getIntersection(getLocalArea(watched_, watched_->getLocalBounds()));
    // An X window has a size of at least one pixel.
    if (area.isEmpty())
        area = area.withSize(1, 1);
    embed_->setBounds(area);
}

void MyWebComponent::boxScreenRectChanged()
{
    if (!embed_)
        return;
    layoutEmbed();
    embed_->updateEmbeddedBounds();
}

void MyWebComponent::resized() { layoutEmbed(); }

void MyWebComponent::navigate(symbol *)
{
    if (!bridge_ || !box_)
        return;
    const char *url = box_->url->s_name;
    if (!webtext_is_utf8(url, std::strlen(url)))
        return;
    SetScrollbars(bridge_, box_->scrollbars);
    LoadURL(bridge_, url);
    boxScreenRectChanged();
}

void MyWebComponent::reload() { Reload(bridge_); }

bool MyWebComponent::isLatentlyVisible() const
{
    return embed_ && embed_->getParentComponent() == this;
}

void MyWebComponent::makeVisible()
{
    if (!embed_ || isLatentlyVisible())
        return;
    addAndMakeVisible(embed_.get());
    layoutEmbed();
}

void MyWebComponent::makeInvisible()
{
    if (!embed_ || !isLatentlyVisible())
        return;
    // Out of the component tree, the toolkit takes the native window off
    // the screen.
    removeChildComponent(embed_.get());
}

void MyWebComponent::setScrollbars(bool on) { SetScrollbars(bridge_, on ? 1 : 0); }

void MyWebComponent::searchNext(const char *text)
{
    if (!bridge_ || !text)
        return;
    bool isnew = !searched_ || lastsearch_ != text;
    SearchForward(bridge_, text, isnew);
    if (isnew) {
        lastsearch_ = text;
        searched_ = true;
    }
}

void MyWebComponent::searchPrev(const char *text)
{
    if (!bridge_ || !text)
        return;
    bool isnew = !searched_ || lastsearch_ != text;
    SearchBackward(bridge_, text, isnew);
    if (isnew) {
        lastsearch_ = text;
        searched_ = true;
    }
}

void MyWebComponent::recordMargins()
{
    if (!box_ || !view_)
        return;
    t_rect canvas = {0, 0, 0, 0}, r = {0, 0, 0, 0};
    object_method(view_, gensym("getvisiblecanvasrect"), &canvas);
    jbox_get_rect_for_view(&box_->j_box, view_, &r);
    box_->rightmargin = canvas.width - (r.x + r.width);
    box_->bottommargin = canvas.height - (r.y + r.height);
}

void MyWebComponent::forgetBox()
{
    box_ = nullptr;
    if (bridge_)
        bridge_->setContext(nullptr);
}

void MyWebComponent::onFound(void *component, long match, long matches)
{
    auto *c = static_cast<MyWebComponent *>(component);
    c->foundmatch_ = match;
    c->foundmatches_ = matches;
    c->foundcount_++;
}

void MyWebComponent::componentMovedOrResized(bool, bool resized)
{
    if (resized && box_)
        jweb_resize(box_, asPointer());
    boxScreenRectChanged();
}

void MyWebComponent::componentVisibilityChanged()
{
    if (!embed_)
        makeView();
}

} // namespace tyx::docs
