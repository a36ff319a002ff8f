// The patcher toolbar along the bottom of a patcher window: one square icon
// button per command or menu its definition (the interface file's toolbar of
// the view's "toolbarid") lists, with separators and spacers. A click
// performs the command for the window or pops its menu up; while the window
// is active and the toolbar shown the buttons' states are polled from their
// commands three times a second. Main thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "tyx/types.h"

struct _jtoolbaritem;
struct _jcommand;

namespace tyx::view {

class PatcherToolbarComponent;
class ToolbarCaptionComponent;

// What times the toolbar's poll: the toolkit's timer, unless a test puts a
// clock of its own in its place (set_toolbar_clock, which answers the maker
// it replaced; null puts the timer back).
class ToolbarPollClock {
public:
    virtual ~ToolbarPollClock() = default;
    virtual void start(int intervalms) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    std::function<void()> tick;
};
using toolbar_clock_maker = std::unique_ptr<ToolbarPollClock> (*)();
toolbar_clock_maker set_toolbar_clock(toolbar_clock_maker make);

class PatcherToolbarItemFactory : public juce::ToolbarItemFactory, public juce::Button::Listener {
public:
    PatcherToolbarItemFactory(PatcherToolbarComponent *toolbar, object *view, symbol *id);

    void getAllToolbarItemIds(juce::Array<int> &ids) override;
    void getDefaultItemSet(juce::Array<int> &ids) override;
    juce::ToolbarItemComponent *createItem(int itemId) override;
    void buttonClicked(juce::Button *b) override;
    void updateToolbar();
    // The image of an icon found along the search path, null when none.
    static std::unique_ptr<juce::Drawable> createDrawableForIcon(symbol *icon);

    const std::vector<_jtoolbaritem *> &getItems() const { return items_; }
    _jtoolbaritem *itemForId(int id) const;

private:
    PatcherToolbarComponent *toolbar_;
    object *view_;
    symbol *id_;
    std::vector<_jtoolbaritem *> items_; // the definition's
};

class PatcherToolbarButton : public juce::ToolbarItemComponent {
public:
    PatcherToolbarButton(PatcherToolbarComponent *toolbar, int id, const juce::String &label,
                         const juce::String &downcaption, std::unique_ptr<juce::Drawable> normal,
                         std::unique_ptr<juce::Drawable> toggled, _jcommand *command,
                         bool destroycaptiononclick);
    ~PatcherToolbarButton() override;

    bool getToolbarItemSizes(int depth, bool vertical, int &preferred, int &minimum,
                             int &maximum) override;
    void paintButtonArea(juce::Graphics &g, int width, int height, bool over, bool down) override;
    void contentAreaChanged(const juce::Rectangle<int> &) override {}
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;

    void createCaptionComponent();
    void destroyCaptionComponent();
    void updateCaption();
    bool shouldDestroyCaptionOnClick() const { return destroycaption_; }
    ToolbarCaptionComponent *getCaption() const { return caption_.get(); }
    _jcommand *getCommand() const { return command_; }
    const juce::Drawable *getNormalImage() const { return normal_.get(); }
    const juce::Drawable *getToggledImage() const { return toggled_.get(); }

private:
    PatcherToolbarComponent *toolbar_;
    std::unique_ptr<juce::Drawable> normal_, toggled_;
    juce::String downcaption_;
    int captionstate_ = -1;
    _jcommand *command_;
    std::unique_ptr<ToolbarCaptionComponent> caption_;
    bool destroycaption_;
};

class PatcherToolbarComponent : public juce::Toolbar {
public:
    static constexpr int k_pollms = 333;
    explicit PatcherToolbarComponent(object *view);
    ~PatcherToolbarComponent() override;

    void init();
    object *getView() const { return view_; }
    PatcherToolbarItemFactory *getFactory() const { return factory_.get(); }
    ToolbarPollClock *getClock() const { return clock_.get(); }
    void setActive(bool on);
    bool getActive() const { return active_; }
    void setIsMouseInside(bool on);
    bool getIsMouseInside() const { return inside_; }
    void updateToolbar();
    void updateTimer();

    void paint(juce::Graphics &g) override;
    void resized() override;
    void visibilityChanged() override { updateTimer(); }

private:
    class MouseWatch;
    object *view_;
    std::unique_ptr<PatcherToolbarItemFactory> factory_;
    std::unique_ptr<MouseWatch> watch_;
    std::unique_ptr<ToolbarPollClock> clock_;
    bool active_ = false, inside_ = false;
};

} // namespace tyx::view
