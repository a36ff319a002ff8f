// The window frame of a patcher view shown in a "jwind" window: from top
// to bottom the message bar (the patcher's first obtrusive error), the find
// bar, the patcher component and the toolbar. It fills the window's content
// area and lays its pieces out; the view makes it right after its patcher
// component and keeps it for its life. Main thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "tyx/types.h"
#include "view/frame/messagebar.h"

struct t_patcherview;

namespace tyx::view {

class FindComponent;
class PatcherToolbarComponent;

class PatcherFrameComponent : public juce::Component,
                              public juce::ComponentListener,
                              public MessageBarComponentListener {
public:
    static constexpr int k_findheight = 26;
    static constexpr int k_cornersize = 16;
    explicit PatcherFrameComponent(object *view);
    ~PatcherFrameComponent() override;

    void setFindVisible(bool show, bool selectallvisible);
    bool isFindVisible() const;
    bool isToolbarVisible() const;
    // No corner component is made: the window's own border resizes it.
    bool isResizableCornerComponentVisible() const { return false; }
    void setResizableCornerComponentVisible(bool) {}
    void setToolbarVisible(bool on);
    // The toolbar's height inside the window: 0 without a shown toolbar or
    // in full screen.
    int getCurrentToolbarHeight() const;
    void setToolbarHeight(int depth);
    void setActive(bool on);
    bool getActive() const { return active_; }
    void invalidateToolbar();
    void notifyLocked();
    void updateObtrusiveErrors();
    FindComponent *getFindComponent() const { return find_.get(); }
    PatcherToolbarComponent *getToolbar() const { return toolbar_.get(); }
    MessageBarComponent *getMessageBar() const { return messagebar_.get(); }
    juce::Component *getPatcherComponent() const { return patchercomponent_.getComponent(); }

    void resized() override;
    void focusGained(FocusChangeType) override {}
    void focusLost(FocusChangeType) override {}
    void componentMovedOrResized(juce::Component &c, bool moved, bool resized) override;
    void messageBarClicked(MessageBarComponent *bar) override;
    void messageBarClearButtonClicked(MessageBarComponent *bar) override;

private:
    bool fullScreen() const;
    object *patcher() const;
    juce::Viewport *viewport() const;

    object *view_;
    int toolbardepth_ = 26;
    // The view's, which may go before the frame does.
    juce::Component::SafePointer<juce::Component> patchercomponent_;
    std::unique_ptr<FindComponent> find_;
    std::unique_ptr<PatcherToolbarComponent> toolbar_;
    std::unique_ptr<MessageBarComponent> messagebar_;
    bool active_ = false;
};

// What the view asks of its frame; each answers 0 or does nothing for a view
// without one. The frame is made for "jwind" windows only.
PatcherFrameComponent *patcherframe_get(t_patcherview *x);
PatcherFrameComponent *patcherframe_new(t_patcherview *x);
// The heights the window gives the toolbar and the message bar, which the
// view's rectangles leave out of the patcher's area.
int patcherframe_toolbarheight(t_patcherview *x);
int patcherframe_messagebarheight(t_patcherview *x);
// Whether the frame has a toolbar at all (a toolbar id with no items gives
// none, and "toolbarvisible" then stays 0).
bool patcherframe_hastoolbar(t_patcherview *x);
void patcherframe_settoolbarvisible(t_patcherview *x, bool on);
void patcherframe_setactive(t_patcherview *x, bool on);
void patcherframe_invalidatetoolbar(t_patcherview *x);
void patcherframe_updateobtrusiveerrors(t_patcherview *x);

} // namespace tyx::view
