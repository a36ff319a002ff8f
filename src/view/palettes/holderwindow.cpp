// The holder's window: the rounded, resizable body, the content (the
// palette view's patcher component under its click screen), the options
// and limits the palette asks for, the rectangles, showing modally and the
// ways it goes away.
#include "view/palettes/holder_internal.h"

#include "graphics/values/colour_internal.h"
#include "shell/palettes/holder.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/patcherview.h"
#include "tyx/symbols.h"
#include "view/lookandfeel/lookandfeel_internal.h"

namespace tyx::view {

namespace {

// Builds and runs the top-level window around the palette view's component. The constructor
// fetches that component by message, lays the click screen over it and then asks the palette for
// options and size limits. Showing enters the modal state, and lost focus or a click outside leads
// to invis, which leaves it. Content and screen belong to the palette view's side, so the
// destructor lets go of the first and deletes the second only if it is still there.
symbol *sym(const char *s) { return gensym(s); }

// A raw handler of the palette, called only when it defines one.
bool ask_raw(object *palette, const char *selector, void *arg)
{
    // When there is no handler the caller's variable keeps its preset value, which therefore has
    // to be a usable default.
    if (!palette || !zgetfn(palette, sym(selector)))
        return false;
    object_method(palette, sym(selector), arg);
    return true;
}

} // namespace

RoundedResizableWindow::RoundedResizableWindow(const juce::String &name, bool addToDesktop)
    : juce::ResizableWindow(name, juce::Colours::white.withAlpha(0.4f), addToDesktop)
{}

void RoundedResizableWindow::resized()
{
    // The base class places the resizer first; setting its bounds earlier would be overwritten.
    juce::ResizableWindow::resized();
    // Inside the rounded corner rather than at the very edge.
    if (resizableCorner)
        resizableCorner->setBounds(getWidth() - resizerInset, getHeight() - resizerInset,
                                   resizerSize, resizerSize);
}

void RoundedResizableWindow::paint(juce::Graphics &g)
{
    g.setColour(getBackgroundColor());
    g.fillRoundedRectangle(0, 0, static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                           cornerRadius);
    if (!isFullScreen())
        getLookAndFeel().drawResizableWindowBorder(g, getWidth(), getHeight(), getBorderThickness(),
                                                   *this);
}

// The base is told not to go on the desktop, because a virtual call made during its construction
// could not reach this class's style flags. The window adds itself further down.
JPatcherHolderComponent::JPatcherHolderComponent(object *paletteview, object *targetview,
                                                 object *palette)
    : RoundedResizableWindow("PatcherHolder", false), paletteview_(paletteview),
      targetview_(targetview), palette_(palette)
{
    if (TyxLookAndFeel *lf = lookandfeel_get())
        setLookAndFeel(lf);
    juce::Component *content = nullptr;
    // The view writes its component through the pointer; if it does not, the window stays without
    // content and without a screen.
    object_method(paletteview_, sym("patchercomponent"), &content);
    if (content) {
        screen_ = new PatcherClickScreen(this, content, targetview_, palette_, paletteview_);
        // Non-owned, since the palette view deletes the component. The false keeps the window from
        // resizing itself to fit it.
        setContentNonOwned(content, false);
    }
    setAlwaysOnTop(true);
    setWantsKeyboardFocus(true);
    addToDesktop(getDesktopWindowStyleFlags(), nullptr);
    t_atom_long options = 0;
    ask_raw(palette_, "holderoptions", &options);
    if (options & shell::palettes::holder_resizable)
        setResizable(true, true);
    if (options & shell::palettes::holder_keepaspect) {
        // Carries the fixed aspect ratio, which is not known yet; setrect fills it in from the
        // rectangle it is given.
        constrainer_ = std::make_unique<juce::ComponentBoundsConstrainer>();
        setConstrainer(constrainer_.get());
    }
    // An x of -1 stands for no limits. Otherwise the fields are read as minimum width, minimum
    // height, maximum width and maximum height: 200, 100, 800, 400 allows sizes from 200 by 100 to
    // 800 by 400.
    t_rect limits = {-1, 0, 0, 0};
    ask_raw(palette_, "resizelimits", &limits);
    if (limits.x != -1) {
        int minw = static_cast<int>(limits.x), minh = static_cast<int>(limits.y);
        int maxw = static_cast<int>(limits.width), maxh = static_cast<int>(limits.height);
        // setResizeLimits works on the window's built-in constrainer, so with a constrainer of its
        // own the limits have to go there.
        if (constrainer_)
            constrainer_->setSizeLimits(minw, minh, maxw, maxh);
        else
            setResizeLimits(minw, minh, maxw, maxh);
    }
}

JPatcherHolderComponent::~JPatcherHolderComponent()
{
    if (isCurrentlyModal(false))
        exitModalState(0);
    // The palette view owns its component, and the component the screen
    // over it; a screen still there would outlive the window it points to.
    clearContentComponent();
    // The base keeps a plain pointer to the constrainer, which is destroyed before the base is.
    setConstrainer(nullptr);
    // Null when the screen has already gone with the palette view's component, and deleting null
    // does nothing.
    delete screen_.getComponent();
    setLookAndFeel(nullptr);
}

bool JPatcherHolderComponent::keyPressed(const juce::KeyPress &key)
{
    return screen_ != nullptr && screen_->keyPressed(key);
}

void JPatcherHolderComponent::hideTargetMarker()
{
    if (targetview_)
        object_method(targetview_, sym("showtarget"), static_cast<t_atom_long>(0));
}

// Dismisses the palette when the focus leaves the window altogether. Focus that moves between the
// window's children is still focus within it and changes nothing.
void JPatcherHolderComponent::focusOfChildComponentChanged(FocusChangeType)
{
    if (dismissing_ || hasKeyboardFocus(true) || !isVisible())
        return;
    exitModalState(0);
    if (screen_)
        screen_->invis();
    invis();
    hideTargetMarker();
}

void JPatcherHolderComponent::inputAttemptWhenModal()
{
    // Hiding the window can shift the focus, and the flag makes focusOfChildComponentChanged
    // return at once instead of dismissing a second time.
    dismissing_ = 1;
    exitModalState(0);
    invis();
    hideTargetMarker();
    dismissing_ = 0;
}

int JPatcherHolderComponent::getDesktopWindowStyleFlags() const
{
    return juce::ResizableWindow::getDesktopWindowStyleFlags() &
           ~(juce::ComponentPeer::windowAppearsOnTaskbar |
             juce::ComponentPeer::windowHasDropShadow);
}

juce::Colour JPatcherHolderComponent::getBackgroundColor()
{
    object *patcher = paletteview_ ? patcherview_get_patcher(paletteview_) : nullptr;
    // Half-transparent black is used when there is no patcher to ask.
    t_jrgba c = {0, 0, 0, 0.5};
    if (patcher)
        jpatcher_get_bgcolor(patcher, &c);
    return juce_color_from_jrgba(&c);
}

void JPatcherHolderComponent::vis()
{
    setVisible(true);
    // Needed on every showing, since invis takes the window off the desktop.
    addToDesktop(getDesktopWindowStyleFlags(), nullptr);
    grabKeyboardFocus();
    // Clears the previous highlight before the user can act on it.
    if (screen_)
        screen_->vis();
    // Does not wait: the call returns at once and the modal state lasts until exitModalState.
    enterModalState(true);
}

void JPatcherHolderComponent::invis()
{
    if (paletteview_)
        patcherview_set_visible(paletteview_, 0);
    // A hidden window stays modal no longer, whichever way it went.
    if (isCurrentlyModal(false))
        exitModalState(0);
    setVisible(false);
    removeFromDesktop();
}

// The inverse of setrect: with a border of 4 on each side, bounds of 96, 96, 308, 208 are reported
// as 100, 100, 300, 200.
void JPatcherHolderComponent::getrect(t_rect *r)
{
    juce::BorderSize<int> b = getBorderThickness();
    r->x = getX() + b.getLeft();
    r->y = getY() + b.getTop();
    r->width = getWidth() - b.getLeftAndRight();
    r->height = getHeight() - b.getTopAndBottom();
}

void JPatcherHolderComponent::setrect(const t_rect *r)
{
    juce::BorderSize<int> b = getBorderThickness();
    int w = static_cast<int>(r->width + b.getLeft() + b.getRight());
    int h = static_cast<int>(r->height + b.getTop() + b.getBottom());
    // The given rectangle is the content's, so the window grows outwards by its border: 100, 100,
    // 300, 200 becomes 96, 96, 308, 208 with a border of 4.
    setBounds(static_cast<int>(r->x - b.getLeft()), static_cast<int>(r->y - b.getTop()), w, h);
    // The ratio is that of the whole window with its border, 308 to 208 in that case, and the
    // height test avoids dividing by zero.
    if (constrainer_ && getHeight() > 0)
        constrainer_->setFixedAspectRatio(static_cast<double>(getWidth()) /
                                          static_cast<double>(getHeight()));
}

} // namespace tyx::view
