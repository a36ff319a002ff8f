// What the toolkit layer asks of the X window system directly: a window
// marked modal for the window manager (_NET_WM_STATE_MODAL, and
// WM_TRANSIENT_FOR the window it belongs to). Before the window is mapped
// the state is its property, which the window manager reads when it maps
// it; afterwards the change is a request to the window manager on the root
// window, as the window-manager conventions say. And the toolkit's loop
// woken for events the X library has read already.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "graphics/toolkit/desktop_internal.h"

namespace juce {
// The toolkit's own hidden window, whose events its loop passes over.
extern ::Window juce_messageWindowHandle;
} // namespace juce

namespace tyx::graphics {

void native_setmodal(void *window, void *transientfor, bool on)
{
    using juce::X11Symbols;
    using juce::XWindowSystemUtilities::Atoms;
    auto *xws = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display *d = xws ? xws->getDisplay() : nullptr;
    if (!d || !window)
        return;
    X11Symbols *x = X11Symbols::getInstance();
    auto w = reinterpret_cast<::Window>(window);
    juce::XWindowSystemUtilities::ScopedXLock lock;
    Atom state = Atoms::getCreating(d, "_NET_WM_STATE");
    Atom modal = Atoms::getCreating(d, "_NET_WM_STATE_MODAL");
    if (on && transientfor) {
        auto parent = reinterpret_cast<::Window>(transientfor);
        x->xChangeProperty(d, w, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                           reinterpret_cast<unsigned char *>(&parent), 1);
    } else if (!on) {
        x->xDeleteProperty(d, w, XA_WM_TRANSIENT_FOR);
    }
    XWindowAttributes attrs{};
    x->xGetWindowAttributes(d, w, &attrs);
    if (attrs.map_state == IsUnmapped) {
        std::vector<Atom> atoms;
        {
            juce::XWindowSystemUtilities::GetXProperty prop(d, w, state, 0, 64, false, XA_ATOM);
            if (prop.success && prop.actualFormat == 32)
                for (unsigned long i = 0; i < prop.numItems; i++)
                    atoms.push_back(reinterpret_cast<Atom *>(prop.data)[i]);
        }
        std::vector<Atom> kept;
        for (Atom a : atoms)
            if (a != modal)
                kept.push_back(a);
        if (on)
            kept.push_back(modal);
        x->xChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace,
                           reinterpret_cast<unsigned char *>(kept.data()),
                           static_cast<int>(kept.size()));
    } else {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = state;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = on ? 1 : 0; // add, remove
        ev.xclient.data.l[1] = static_cast<long>(modal);
        ev.xclient.data.l[3] = 1; // a normal application
        ::Window root = x->xRootWindow(d, x->xDefaultScreen(d));
        x->xSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    }
    x->xFlush(d);
}

// The toolkit's loop handles the X events when their connection has bytes
// to read; events the X library read meanwhile while waiting for the reply
// of a request (a focus or pointer query, a sync) wait in its queue for the
// next bytes, which may be long in coming: a key's release, say, heard only
// at the next pointer move. An event of no meaning sent to the toolkit's
// hidden window brings the bytes, and the loop then handles the queue.
void native_wakeevents()
{
    using juce::X11Symbols;
    auto *xws = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display *d = xws ? xws->getDisplay() : nullptr;
    if (!d || !juce::juce_messageWindowHandle)
        return;
    X11Symbols *x = X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (x->xEventsQueued(d, QueuedAlready) == 0)
        return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = juce::juce_messageWindowHandle;
    ev.xclient.message_type = juce::XWindowSystemUtilities::Atoms::getCreating(d, "TYX_WAKE");
    ev.xclient.format = 32;
    x->xSendEvent(d, juce::juce_messageWindowHandle, False, NoEventMask, &ev);
    x->xFlush(d);
}

} // namespace tyx::graphics
