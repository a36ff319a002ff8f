// The device window, class "sarnwind" in "nobox": a patcher view shown
// inside a window of another program, the host, which makes the object by
// class name for the view, sets "windowhandle" to its own X window and
// "devicerects" to where the device sits in it, and sends "vis". On this
// window system the device component is an X child window of the host's
// window, so it moves, stacks and hides with it: no window of its own and
// no window group are needed. Main thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/types.h"

namespace tyx::parameter {
class SarnDeviceComponent;
} // namespace tyx::parameter

// Fields in this order.
struct t_sarnwind {
    object ob;
    void *obex;
    tyx::parameter::SarnDeviceComponent *component; // owned; null without the toolkit
    object *assoc;                                  // the owner, a patcher view; not owned
    t_atom_long devicerects[8];
    void *windowhandle; // the host's X window (a Window id held as a pointer)
};

namespace tyx::parameter {

// Opaque and white under the content: the owner's component while shown.
// Placed by the device rectangles r0 to r7 (host-window coordinates): itself
// at (r0 + r4, r1 + r5), r6 × r7, the visible part; the content at
// (-r4, -r5), r2 × r3, the whole device shifted so that the visible part's
// corner is at the origin.
class SarnDeviceComponent : public juce::Component {
public:
    SarnDeviceComponent(t_sarnwind *window, object *owner);
    ~SarnDeviceComponent() override;
    void paint(juce::Graphics &g) override;

    // A child of the host window; the host must be a window of the server.
    void makeVisible(void *hostWindow);
    void makeInvisible();
    void updateDeviceRects();
    juce::Component *getContent() const { return content_; }

private:
    t_sarnwind *window_;
    object *owner_;
    juce::Component *content_ = nullptr; // the owner's, while shown
};

// Whether the handle names a window of the toolkit's X server, asked under
// an error handler of our own: any message can set the attribute.
bool host_window_exists(void *handle);

// The class, once, in the patcher model's order of classes.
void sarnwind_initclass();
void sarnwind_putback();

} // namespace tyx::parameter
