// The palette holder, class "jpatcherholder" in "nobox": the borderless,
// rounded, always-on-top window that shows a palette's patcher view over
// the view that called the palette up (the target view), modal while shown.
// A transparent screen over the palette view's patcher component turns
// every click, move and key into a handler call of the palette
// (shell/palettes/holder.h), so that the palette's ordinary boxes act as
// buttons. Without a display the holder has no window: it is made, keeps
// the rectangle its view gives it and answers the window messages.
// Main thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "tyx/jgeometry.h"
#include "tyx/types.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/zoom.h"

namespace tyx::view {

class BoxComponent;
class PatcherClickScreen;

// A resizable window with a rounded body it paints itself, on a
// background of white at alpha 0.4 given to its base.
class RoundedResizableWindow : public juce::ResizableWindow {
public:
    RoundedResizableWindow(const juce::String &name, bool addToDesktop);
    void resized() override;
    void paint(juce::Graphics &g) override;
    virtual juce::Colour getBackgroundColor() = 0;

    static constexpr float cornerRadius = 15.0f;
    // The corner resizer sits this far inside the window's corner.
    static constexpr int resizerInset = 24, resizerSize = 18;
};

class JPatcherHolderComponent : public RoundedResizableWindow {
public:
    JPatcherHolderComponent(object *paletteview, object *targetview, object *palette);
    ~JPatcherHolderComponent() override;

    bool keyPressed(const juce::KeyPress &key) override;
    void focusGained(FocusChangeType) override {}
    void focusLost(FocusChangeType) override {}
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void inputAttemptWhenModal() override;
    int getDesktopWindowStyleFlags() const override;
    juce::Colour getBackgroundColor() override;

    void vis();
    void invis();
    void settitle(const char *) {}
    // The content's rectangle in screen coordinates, the border left out.
    void getrect(t_rect *r);
    void setrect(const t_rect *r);

    PatcherClickScreen *getClickScreen() const { return screen_.getComponent(); }
    juce::ComponentBoundsConstrainer *getConstrainer() const { return constrainer_.get(); }

private:
    // What closing without a choice ends with: the palette's view hidden
    // and the target view's marker too.
    void hideTargetMarker();

    object *paletteview_, *targetview_, *palette_;
    // A child of the palette view's component, which deletes it with its
    // other children; a window that goes first takes it away.
    juce::Component::SafePointer<PatcherClickScreen> screen_;
    std::unique_ptr<juce::ComponentBoundsConstrainer> constrainer_;
    char dismissing_ = 0;
};

class PrototypeButtonComponent;

// Over the palette view's patcher component: every mouse and key event
// becomes a handler call of the palette; the screen hit-tests, forwards,
// highlights and closes.
class PatcherClickScreen : public juce::Component, public juce::ComponentListener {
public:
    PatcherClickScreen(juce::Component *holder, juce::Component *covered, object *targetview,
                       object *palette, object *paletteview);
    ~PatcherClickScreen() override;

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    bool keyPressed(const juce::KeyPress &key) override;
    void resized() override {}
    void componentMovedOrResized(juce::Component &c, bool moved, bool resized) override;

    BoxComponent *boxUnderMouse(const juce::MouseEvent &e);
    atom callHandler(object *box, const char *selector, const atom *extra = nullptr);
    void assignTrackingBox(object *box);
    void makePrototypeButton(BoxComponent *c);
    void clearPrototypeButton();
    void prototypeButtonClickedFor(BoxComponent *c);
    void vis();
    void invis();

    // What the tests read.
    object *getTrackedBox() const { return trackedbox_; }
    symbol *getCaption() const { return caption_; }
    PrototypeButtonComponent *getPrototypeButton() const { return protobutton_.get(); }
    BoxComponent *getMouseTarget() const { return mousetarget_.getComponent(); }
    BoxComponent *getHoverTarget() const { return hovertarget_.getComponent(); }
    // The time of the last key, as the toolkit's millisecond counter.
    void setLastKeyTime(juce::uint32 t) { lastkeytime_ = t; }

private:
    // A choice made: the palette told, its view hidden, the marker hidden.
    void closeAfterChoice();
    // Whether the tracked box was freed and so forgotten.
    bool forgetFreedBox();
    void takeFocusForHolder();
    // The press or double click on a box, or the window dragged.
    void press(const juce::MouseEvent &e, const char *selector, bool doubleclick);

    object *targetview_;
    juce::Component *holder_;
    object *palette_;
    object *paletteview_;
    juce::ComponentDragger dragger_;
    char windowdrag_ = 0;
    object *trackedbox_ = nullptr;
    symbol *caption_ = nullptr;
    juce::Component::SafePointer<BoxComponent> mousetarget_;
    juce::Component::SafePointer<juce::Component> covered_;
    juce::Component::SafePointer<BoxComponent> hovertarget_;
    std::unique_ptr<PrototypeButtonComponent> protobutton_;
    juce::uint32 lastkeytime_ = 0;
    // Where the last move was, so that the toolkit's re-sent moves (the same
    // place again) are told apart from the pointer's.
    juce::Point<float> lastmove_{-1e9f, -1e9f};
};

// The small round counter badge on a highlighted box, centred on its top
// edge, which shows the palette's count of prototypes for it.
class PrototypeButtonComponent : public ZoomableComponent, public juce::ComponentListener {
public:
    PrototypeButtonComponent(BoxComponent *box, t_atom_long value, PatcherClickScreen *screen);
    ~PrototypeButtonComponent() override;

    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g, const juce::AffineTransform &t) override;
    CanvasRect getBoundsCanvasRelative() override;
    void componentMovedOrResized(juce::Component &c, bool moved, bool resized) override;

    void calculateSize();
    void setValue(t_atom_long v);
    BoxComponent *getBoxComponent() const { return box_.getComponent(); }
    int getTextWidth() const { return textwidth_; }
    int getTextHeight() const { return textheight_; }
    // The badge is this much wider and higher than its number.
    static constexpr int padWidth = 14, padHeight = 6;

private:
    int textwidth_ = 0;
    int textheight_ = 0;
    juce::Colour colour_{static_cast<juce::uint8>(102), static_cast<juce::uint8>(124),
                         static_cast<juce::uint8>(46), static_cast<juce::uint8>(255)};
    bool hover_ = false;
    bool pressed_ = false;
    juce::Component::SafePointer<BoxComponent> box_;
    juce::DropShadowEffect shadow_;
    PatcherClickScreen *screen_;
    t_atom_long value_;
};

// The font of the caption and of the badge's number: "Arial" 14 bold.
juce::Font holder_font();

} // namespace tyx::view

TYX_BEGIN_DECLS

// The holder record: the kernel header, the extension, the two views and
// the window (owned; null without a display).
struct t_jpatcherholder {
    object ob;
    void *obex;
    object *paletteview;
    object *targetview;
    tyx::view::JPatcherHolderComponent *window;
    t_rect rect; // without a window: the content's rectangle as last set
};

// Makes the class once; a second call returns at once. The patcher
// model's order of classes runs it.
void jpatcherholder_initclass(void);

TYX_END_DECLS
