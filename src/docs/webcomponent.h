// The web view component: joins one web-page box to one patcher view. It is
// the box's contained component in that view, sized to the box by the view's
// box component, and it draws nothing itself: it holds the native web view,
// an X window the web-view program fills (embedded by the toolkit's XEmbed
// component), shows and hides it, and drives it through its bridge. It also
// watches the view's own component, so that the box can follow resizes of
// the visible canvas.
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <string>

#include "docs/jweb_internal.h"
#include "docs/webbridge_internal.h"

namespace tyx::docs {

// The box's title, resource, history, error and URL callbacks (each gets
// the box first), and their registration on a bridge.
struct box_callbacks {
    web_title_fn title;
    web_resource_fn resource;
    web_history_fn history;
    web_error_fn error;
    web_url_fn url;
};
box_callbacks jweb_callbacks();
void register_box_callbacks(TyxWeb *web);

class MyWebComponent : public juce::Component, public juce::ComponentMovementWatcher {
public:
    MyWebComponent(t_jweb *box, object *view, juce::Component *watched);
    ~MyWebComponent() override;

    // The component a view hands back (as the pointer it was given).
    static MyWebComponent *fromPointer(void *p);
    void *asPointer() { return static_cast<juce::Component *>(this); }

    void makeView();
    void boxScreenRectChanged();
    void navigate(symbol *url);
    void reload();
    void makeVisible();
    void makeInvisible();
    // Whether the native view is in place to be seen (whatever its window).
    bool isLatentlyVisible() const;
    bool hasNativeView() const { return embed_ != nullptr; }
    void setScrollbars(bool on);
    void searchNext(const char *text);
    void searchPrev(const char *text);
    // The box's margins in this view, for autosize.
    void recordMargins();

    bool canCut() const { return false; }
    bool canCopy() const { return false; }
    bool canPaste() const { return false; }
    bool canSelectAll() const { return false; }
    void cut() {}
    void copy() {}
    void paste() {}
    void selectAll() {}

    object *getView() const { return view_; }
    juce::Component *getWatched() const { return watched_; }
    TyxWeb *bridge() const { return bridge_; }
    // The box has gone: nothing reaches it any more.
    void forgetBox();

    // The last find result the page gave: the match shown and how many.
    long foundMatch() const { return foundmatch_; }
    long foundMatches() const { return foundmatches_; }
    long foundCount() const { return foundcount_; }

    void paint(juce::Graphics &) override {}
    void resized() override;
    // The native window is a child of the top-level window, not of this
    // component: it is moved with it.
    void moved() override { boxScreenRectChanged(); }

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized(bool moved, bool resized) override;
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override;

private:
    static void onFound(void *component, long match, long matches);
    void layoutEmbed();
    bool viewLocked() const;

    t_jweb *box_;
    object *view_;
    juce::Component *watched_;
    std::unique_ptr<juce::XEmbedComponent> embed_;
    bool searched_ = false;
    std::string lastsearch_;
    TyxWeb *bridge_ = nullptr;
    long foundmatch_ = 0, foundmatches_ = 0, foundcount_ = 0;
};

} // namespace tyx::docs
