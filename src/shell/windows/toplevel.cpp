// The toolkit window of a window object (see toplevel_internal.h). The
// modified mark is a marker before the title; the X window system has no
// proxy icons, and no menu bar of the system to hide in full screen.
#include "shell/windows/toplevel_internal.h"

#include <cmath>

#include "graphics/input/displays_internal.h"
#include "graphics/toolkit/desktop_internal.h"
#include "graphics/values/colour_internal.h"
#include "shell/menus/menubar_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jrgba.h"
#include "tyx/path.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// How many windows hold each cascade slot. Windows give their slots back
// when they move, hide or go, so the table is empty when no window is left.
signed char s_cascade[6] = {0, 0, 0, 0, 0, 0};

constexpr int kNoSlot = 127;

} // namespace

namespace tyx::shell {

// The native frame's border, none while the window manager has not said.
juce::BorderSize<int> TyxTopLevelWindow::frame() const
{
    juce::ComponentPeer *peer = getPeer();
    if (!peer)
        return {};
    juce::ComponentPeer::OptionalBorderSize b = peer->getFrameSizeIfPresent();
    return b ? *b : juce::BorderSize<int>();
}

TyxTopLevelWindow::TyxTopLevelWindow(t_jwind *jwind, object *owner)
    : juce::DocumentWindow("", juce::Colours::white, juce::DocumentWindow::allButtons, false),
      jwind_(jwind), owner_(owner)
{
    setWantsKeyboardFocus(false);
    setUsingNativeTitleBar(true);
    setDropShadowEnabled(false);
    setResizable(true, false);
    setResizeLimits(2, 2, 32768, 32768);
    setBounds(0, 0, 800, 600);
    juce::TopLevelWindow::addToDesktop();
    place();
    updateMenuBar();
    updateTitle();
    updateDirty();
    updateBackgroundColor();
}

TyxTopLevelWindow::~TyxTopLevelWindow()
{
    // Hiding moves the focus, and the toolkit then reports activations at
    // once: the owner, which is going, hears none of them.
    dying_ = true;
    owner_ = nullptr;
    cancelPendingUpdate();
    if (juce::Desktop::getInstance().getKioskModeComponent() == this)
        juce::Desktop::getInstance().setKioskModeComponent(nullptr, false);
    makeInvisible();
    removeFromDesktop();
}

// The least used of the six cascade slots (the lowest of equal ones), 25
// pixels apart from the main display's usable corner and the frame.
void TyxTopLevelWindow::place()
{
    int best = 0;
    for (int s = 1; s < 6; s++)
        if (s_cascade[s] < s_cascade[best])
            best = s;
    std::vector<tyx::graphics::display_area> displays = tyx::graphics::displays_list(false);
    juce::Rectangle<int> area = displays.empty() ? juce::Rectangle<int>() : displays[0].work;
    juce::BorderSize<int> border = frame();
    setTopLeftPosition(area.getX() + border.getLeft() + 25 * best + 25,
                       area.getY() + border.getTop() + 25 * best + 25);
    s_cascade[best]++;
    slot_ = best;
}

int TyxTopLevelWindow::cascadeCount(int slot)
{
    return slot >= 0 && slot < 6 ? s_cascade[slot] : 0;
}

void TyxTopLevelWindow::clearCanon()
{
    if (slot_ == kNoSlot)
        return;
    s_cascade[slot_]--;
    slot_ = kNoSlot;
}

void TyxTopLevelWindow::makeVisible()
{
    if (!owner_)
        return;
    juce::Rectangle<int> bounds = getBounds();
    juce::Component *content = nullptr;
    object_method(owner_, sym("getcomponent"), &content);
    setContentNonOwned(content, false);
    setBounds(bounds);
    setVisible(true);
    juce::bringWindowToFront(*this, true);
    juce::grabWindowFocus(*this);
    setBroughtToFrontOnMouseClick(!preferences_getchar("allwindowsactive"));
}

void TyxTopLevelWindow::makeInvisible()
{
    setVisible(false);
    if (object *options = sym("tyx")->s_thing)
        if (object_attr_getobj(options, sym("activewindow")) == jwind_)
            object_attr_setobj(options, sym("activewindow"), nullptr);
    clearContentComponent();
    clearCanon();
}

void TyxTopLevelWindow::updateTitle()
{
    symbol *title = owner_ && object_attr_get(owner_, sym("title"))
                        ? object_attr_getsym(owner_, sym("title"))
                        : nullptr;
    title_ = juce::String::fromUTF8(title && title->s_name ? title->s_name : "");
    setShownName();
    setProxyIcon();
}

void TyxTopLevelWindow::updateDirty()
{
    bool dirty = owner_ && object_attr_get(owner_, sym("dirty")) &&
                 object_attr_getchar(owner_, sym("dirty")) != 0;
    if (dirty == shownmodified_)
        return;
    shownmodified_ = dirty;
    setShownName();
}

void TyxTopLevelWindow::setShownName() { setName(shownmodified_ ? "*" + title_ : title_); }

// Windows on this platform's window system carry no proxy icon.
void TyxTopLevelWindow::setProxyIcon() {}

juce::Colour TyxTopLevelWindow::getOwnerBackgroundColor() const
{
    t_jrgba c = {1, 1, 1, 1};
    if (!owner_ || !object_attr_get(owner_, sym("bgcolor")) ||
        object_attr_getjrgba(owner_, sym("bgcolor"), &c) != TYX_ERR_NONE)
        return juce::Colours::white;
    return juce_color_from_jrgba(&c);
}

void TyxTopLevelWindow::updateBackgroundColor()
{
    juce::Colour c = getOwnerBackgroundColor();
    if (!canHaveTransparentBackground())
        c = c.withAlpha(1.0f);
    juce::Desktop &desktop = juce::Desktop::getInstance();
    if (fullscreen_ && c.isOpaque() != isOpaque() && desktop.getKioskModeComponent() == this) {
        desktop.setKioskModeComponent(nullptr, false);
        setBackgroundColour(c);
        desktop.setKioskModeComponent(this, false);
    } else {
        setBackgroundColour(c);
    }
}

void TyxTopLevelWindow::handleAsyncUpdate() { updateBackgroundColor(); }

void TyxTopLevelWindow::paint(juce::Graphics &g)
{
    juce::Colour c = getOwnerBackgroundColor();
    if (!canHaveTransparentBackground())
        c = c.withAlpha(1.0f);
    else if (c.isOpaque() != isOpaque())
        triggerAsyncUpdate();
    g.fillAll(c);
}

void TyxTopLevelWindow::resized()
{
    juce::DocumentWindow::resized();
    if (owner_)
        if (juce::Component *content = getContentComponent())
            content->setBounds(getContentComponentBorder().subtractedFrom(getLocalBounds()));
}

void TyxTopLevelWindow::moved()
{
    juce::DocumentWindow::moved();
    clearCanon();
}

void TyxTopLevelWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    if (!dying_)
        jwind_activated(jwind_, isActiveWindow());
}

int TyxTopLevelWindow::getDesktopWindowStyleFlags() const
{
    // Floating and the plain border are our own bits (styleWord): the
    // toolkit reads 0x400 and 0x800 as other flags.
    return juce::DocumentWindow::getDesktopWindowStyleFlags();
}

long TyxTopLevelWindow::styleWord() const
{
    long style = 0;
    if (isResizable())
        style |= JWIND_STYLE_GROW;
    int flags = juce::DocumentWindow::getDesktopWindowStyleFlags();
    if (flags & juce::ComponentPeer::windowHasMinimiseButton)
        style |= JWIND_STYLE_MINIMIZE;
    if (flags & juce::ComponentPeer::windowHasMaximiseButton)
        style |= JWIND_STYLE_ZOOM;
    if (flags & juce::ComponentPeer::windowHasCloseButton)
        style |= JWIND_STYLE_CLOSE;
    if (floating_)
        style |= JWIND_STYLE_FLOAT;
    if (plain_)
        style |= JWIND_STYLE_PLAIN;
    return style;
}

void TyxTopLevelWindow::closeButtonPressed() { jwind_close(jwind_); }

void TyxTopLevelWindow::altTitleBarClicked(int x, int y)
{
    if (owner_ && class_mess(object_class(owner_), sym("atbclick")))
        object_method(owner_, sym("atbclick"), static_cast<intptr_t>(x), static_cast<intptr_t>(y));
}

juce::BorderSize<int> TyxTopLevelWindow::getBorderThickness()
{
    return plain_ ? juce::BorderSize<int>() : juce::DocumentWindow::getBorderThickness();
}

juce::BorderSize<int> TyxTopLevelWindow::getContentComponentBorder()
{
    return plain_ ? juce::BorderSize<int>() : juce::DocumentWindow::getContentComponentBorder();
}

void TyxTopLevelWindow::setFloating(bool on)
{
    if (floating_ == on)
        return;
    floating_ = on;
    recreateNativeWindow();
}

void TyxTopLevelWindow::updateMenuBar()
{
    // The window's content keeps its size when the bar comes or goes; the
    // window grows or shrinks below its top left.
    juce::Rectangle<int> r = getOwnerRect();
    if (jwind_ && jwind_->hasmenu && !plain_ && !fullscreen_)
        menubar_attach(*this);
    else
        menubar_detach(*this);
    setOwnerSize(r.getWidth(), r.getHeight());
}

int TyxTopLevelWindow::getMenuBarHeight() const
{
    juce::Component *bar = getMenuBarComponent();
    return bar ? const_cast<TyxTopLevelWindow *>(this)->getContentComponentBorder().getTop() : 0;
}

juce::Rectangle<int> TyxTopLevelWindow::getOwnerRect() const
{
    auto *self = const_cast<TyxTopLevelWindow *>(this);
    return self->getContentComponentBorder().subtractedFrom(getBounds());
}

void TyxTopLevelWindow::setOwnerRect(juce::Rectangle<int> r)
{
    setBounds(getContentComponentBorder().addedTo(r));
}

void TyxTopLevelWindow::setOwnerSize(int w, int h)
{
    juce::BorderSize<int> b = getContentComponentBorder();
    setSize(w + b.getLeftAndRight(), h + b.getTopAndBottom());
}

bool TyxTopLevelWindow::keyPressed(const juce::KeyPress &key)
{
    return jwind_ && interface_keypressed(key, &jwind_->ob);
}

void TyxTopLevelWindow::setPlainBorder(bool on)
{
    if (plain_ == on)
        return;
    plain_ = on;
    recreateNativeWindow();
}

void TyxTopLevelWindow::setTopmost(bool on)
{
    if (topmost_ == on)
        return;
    topmost_ = on;
    recreateNativeWindow();
}

void TyxTopLevelWindow::setMaximize(bool on) { juce::ResizableWindow::setFullScreen(on); }

void TyxTopLevelWindow::setFullScreen(bool on)
{
    fullscreen_ = on;
    if (on && !plain_)
        recreateNativeWindow();
    juce::Desktop &desktop = juce::Desktop::getInstance();
    if (isOnDesktop()) {
        if (on)
            desktop.setKioskModeComponent(this, false);
        else if (desktop.getKioskModeComponent() == this)
            desktop.setKioskModeComponent(nullptr, false);
    }
    if (!on && !plain_)
        recreateNativeWindow();
}

void TyxTopLevelWindow::setRecreateDisabled(bool disabled)
{
    recreatedisabled_ = disabled;
    if (!disabled && recreatepending_) {
        recreatepending_ = false;
        recreateNativeWindow();
    }
}

// With a plain border or in full screen the window has no title bar and no
// buttons; otherwise the native title bar with the buttons whose flags are
// set.
void TyxTopLevelWindow::applyTitleBar()
{
    if (plain_ || fullscreen_) {
        setUsingNativeTitleBar(false);
        setTitleBarHeight(0);
        setTitleBarButtonsRequired(0, false);
        return;
    }
    setUsingNativeTitleBar(true);
    setTitleBarButtonsRequired((closebutton_ ? juce::DocumentWindow::closeButton : 0) |
                                   (zoombutton_ ? juce::DocumentWindow::maximiseButton : 0) |
                                   (minimizebutton_ ? juce::DocumentWindow::minimiseButton : 0),
                               false);
}

void TyxTopLevelWindow::recreateNativeWindow()
{
    if (!isOnDesktop())
        return;
    if (recreatedisabled_) {
        recreatepending_ = true;
        return;
    }
    juce::Rectangle<int> bounds = getBounds();
    bool visible = isVisible();
    if (owner_)
        object_method(owner_, sym("recreate_invis"));
    setVisible(false);
    juce::Desktop &desktop = juce::Desktop::getInstance();
    bool kiosk = fullscreen_ && desktop.getKioskModeComponent() == this;
    if (kiosk)
        desktop.setKioskModeComponent(nullptr, false);
    removeFromDesktop();
    updateBackgroundColor();
    applyTitleBar();
    updateMenuBar();
    // Off the desktop the toolkit only stores the layer; the new native
    // window is made in it.
    setAlwaysOnTop(floating_ || topmost_);
    juce::TopLevelWindow::addToDesktop();
    if (kiosk)
        desktop.setKioskModeComponent(this, false);
    setVisible(visible);
    if (visible)
        juce::bringWindowToFront(*this, true);
    if (!plain_ && !fullscreen_ && !floating_)
        setProxyIcon();
    if (owner_)
        object_method(owner_, sym("recreate_vis"));
    // The native window and the content lay themselves out again.
    setBounds(bounds.getX() + 1, bounds.getY() + 1, bounds.getWidth() + 1, bounds.getHeight() + 1);
    setBounds(bounds);
}

// A window whose title bar (with its frame) is off every display's usable
// area moves back onto the display whose corner is nearest.
void TyxTopLevelWindow::moveIfOffDisplay()
{
    juce::ComponentPeer *peer = getPeer();
    if (!peer)
        return;
    juce::BorderSize<int> border = frame();
    int top = border.getTop();
    if (!plain_ && top == 0)
        top = 20;
    juce::Rectangle<int> title(getX() - border.getLeft(), getY() - top,
                               getWidth() + border.getLeftAndRight(), top);
    std::vector<tyx::graphics::display_area> displays = tyx::graphics::displays_list(false);
    juce::RectangleList<int> all;
    for (const auto &d : displays)
        all.addWithoutMerging(d.work);
    if (displays.empty() || all.containsRectangle(title))
        return;
    const juce::Rectangle<int> *nearest = nullptr;
    double best = 1e9;
    for (const auto &d : displays) {
        double dist = std::hypot(d.work.getX() - title.getX(), d.work.getY() - title.getY());
        if (dist < best) {
            best = dist;
            nearest = &d.work;
        }
    }
    if (!nearest)
        return;
    int dx = 0, dy = 0;
    if (title.getRight() > nearest->getRight())
        dx = nearest->getRight() - title.getRight();
    if (title.getX() < nearest->getX())
        dx = nearest->getX() - title.getX();
    if (title.getBottom() > nearest->getBottom())
        dy = nearest->getBottom() - (title.getBottom() + getHeight() / 2);
    if (title.getY() < nearest->getY())
        dy = nearest->getY() - title.getY();
    setTopLeftPosition(getX() + dx, getY() + dy);
}

} // namespace tyx::shell
