// The device component: the owner's content placed by the device
// rectangles, on the desktop as an X child window of the host's window; and
// the check that a handle names a window of the server at all.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

#include "parameter/windows/sarnwind_internal.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace tyx::parameter {

namespace {

symbol *S(const char *s) { return gensym(s); }

// Set by the trapped handler while a check runs (main thread only).
std::atomic<bool> s_xerror{false};

int trap_xerror(::Display *, ::XErrorEvent *)
{
    s_xerror = true;
    return 0;
}

} // namespace

bool host_window_exists(void *handle)
{
    auto *xws = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display *d = xws ? xws->getDisplay() : nullptr;
    if (!d || !handle)
        return false;
    juce::X11Symbols *xs = juce::X11Symbols::getInstance();
    auto w = static_cast<::Window>(reinterpret_cast<uintptr_t>(handle));
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Errors of earlier requests are not this check's.
    xs->xSync(d, False);
    s_xerror = false;
    XErrorHandler old = xs->xSetErrorHandler(trap_xerror);
    XWindowAttributes attrs{};
    Status ok = xs->xGetWindowAttributes(d, w, &attrs);
    xs->xSync(d, False);
    xs->xSetErrorHandler(old);
    bool exists = ok != 0 && !s_xerror;
    s_xerror = false;
    return exists;
}

SarnDeviceComponent::SarnDeviceComponent(t_sarnwind *window, object *owner)
    : window_(window), owner_(owner)
{
    setOpaque(true);
}

SarnDeviceComponent::~SarnDeviceComponent()
{
    makeInvisible();
    if (isOnDesktop())
        removeFromDesktop();
}

void SarnDeviceComponent::paint(juce::Graphics &g) { g.fillAll(juce::Colours::white); }

void SarnDeviceComponent::makeVisible(void *hostWindow)
{
    if (!owner_)
        return;
    if (content_ || isOnDesktop())
        makeInvisible();
    // The patcher view's component (the view's "getcomponent"); an owner
    // that gives none leaves the device white. Placeholder until the patcher
    // view comes: no view gives a component yet, nor makes its window by the
    // class name "sarnwind", so only a host's own owner shows content.
    juce::Component *content = nullptr;
    object_method(owner_, S("getcomponent"), &content);
    if (content) {
        content->setBounds(0, 0, getWidth(), getHeight());
        content_ = content;
        addChildComponent(content);
    }
    updateDeviceRects();
    if (content_)
        content_->setVisible(true);
    setVisible(true);
    // A child of the host's window: its bounds are in the host's
    // coordinates from now on.
    addToDesktop(0, hostWindow);
}

void SarnDeviceComponent::makeInvisible()
{
    setVisible(false);
    if (isOnDesktop())
        removeFromDesktop();
    if (content_) {
        removeChildComponent(content_);
        content_ = nullptr;
    }
}

void SarnDeviceComponent::updateDeviceRects()
{
    if (!owner_ || !window_)
        return;
    const t_atom_long *r = window_->devicerects;
    setBounds(r[0] + r[4], r[1] + r[5], r[6], r[7]);
    if (content_)
        content_->setBounds(-r[4], -r[5], r[2], r[3]);
}

} // namespace tyx::parameter
