// The toolkit window behind a window object: a document window with the
// native title bar, placed in a cascade, following its owner's title,
// modified state and background, showing the owner's content component.
// Its changes of style (buttons, floating, plain border, full screen) are
// made by recreating the native window, batched while recreation is
// disabled, with the owner told "recreate_invis" before and "recreate_vis"
// after.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "shell/windows/jwind_internal.h"

namespace tyx::shell {

class TyxTopLevelWindow : public juce::DocumentWindow, private juce::AsyncUpdater {
public:
    // Made hidden; on the desktop when there is a display.
    TyxTopLevelWindow(t_jwind *jwind, object *owner);
    ~TyxTopLevelWindow() override;

    t_jwind *getJWind() const { return jwind_; }
    void makeVisible();
    void makeInvisible();
    void updateTitle();
    void updateDirty();
    void setProxyIcon();
    void updateBackgroundColor();
    // The menu bar of the interface file on the window while the window
    // object has its menu and a title bar (none with a plain border or in
    // full screen).
    void updateMenuBar();
    // The window's rectangle as its owner sees it: the area of its content,
    // below the menu bar, in screen coordinates.
    juce::Rectangle<int> getOwnerRect() const;
    void setOwnerRect(juce::Rectangle<int> r);
    void setOwnerSize(int w, int h);
    // The height of the menu bar, 0 without one.
    int getMenuBarHeight() const;
    juce::Colour getOwnerBackgroundColor() const;
    bool canHaveTransparentBackground() const { return plain_ || fullscreen_; }

    bool getHasZoomButton() const { return zoombutton_; }
    void setHasZoomButton(bool b) { zoombutton_ = b; }
    bool getHasCloseButton() const { return closebutton_; }
    void setHasCloseButton(bool b) { closebutton_ = b; }
    bool getHasMinimizeButton() const { return minimizebutton_; }
    void setHasMinimizeButton(bool b) { minimizebutton_ = b; }
    bool isFloating() const { return floating_; }
    void setFloating(bool on);
    bool hasPlainBorder() const { return plain_; }
    void setPlainBorder(bool on);
    // Full screen is the toolkit's kiosk mode; it hides the toolkit's
    // version of the same name, which maximises (setMaximize below).
    bool isFullScreenMode() const { return fullscreen_; }
    void setFullScreen(bool on);
    bool isMaximized() const { return juce::ResizableWindow::isFullScreen(); }
    void setMaximize(bool on);
    bool isTopmost() const { return topmost_; }
    void setTopmost(bool on);
    bool getRecreateDisabled() const { return recreatedisabled_; }
    void setRecreateDisabled(bool disabled);
    // The one way the native window is made again (the toolkit's own
    // recreation cannot be overridden here).
    void recreateNativeWindow();
    void moveIfOffDisplay();
    void clearCanon();
    bool hasMenu() const { return true; }
    int getCascadeSlot() const { return slot_; }
    // The window's style word (JWIND_STYLE_ bits).
    long styleWord() const;
    // An alternate click on the title bar, as the toolkit layer reports it.
    void altTitleBarClicked(int x, int y);

    // The cascade counts, for the tests.
    static int cascadeCount(int slot);

    void paint(juce::Graphics &g) override;
    void focusGained(FocusChangeType) override {}
    void focusLost(FocusChangeType) override {}
    void resized() override;
    void moved() override;
    void activeWindowStatusChanged() override;
    int getDesktopWindowStyleFlags() const override;
    void closeButtonPressed() override;
    // A key no component took: the command whose shortcut it is.
    bool keyPressed(const juce::KeyPress &key) override;
    juce::BorderSize<int> getBorderThickness() override;
    juce::BorderSize<int> getContentComponentBorder() override;

private:
    void handleAsyncUpdate() override;
    void applyTitleBar();
    void setShownName();
    void place();
    juce::BorderSize<int> frame() const;

    t_jwind *jwind_;
    object *owner_;
    int slot_ = 127;
    bool shownmodified_ = false;
    bool floating_ = false;
    bool plain_ = false;
    bool fullscreen_ = false;
    bool topmost_ = false;
    bool zoombutton_ = true, closebutton_ = true, minimizebutton_ = true;
    bool recreatepending_ = false;
    bool recreatedisabled_ = false;
    bool dying_ = false;
    juce::String title_;
};

// The window of a window object, or null.
inline TyxTopLevelWindow *jwind_toplevel(const t_jwind *x) { return x ? x->window : nullptr; }

} // namespace tyx::shell
