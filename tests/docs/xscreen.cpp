// A pixel of an X window, read from the server.
#include "xscreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

unsigned long docstest::x_pixel(const std::string &display, unsigned long window, int x, int y)
{
    ::Display *d = XOpenDisplay(display.c_str());
    if (!d)
        return 0;
    // Null when the request fails, for instance for a point outside the window.
    XImage *image = XGetImage(d, static_cast<::Window>(window), x, y, 1, 1, AllPlanes, ZPixmap);
    // The mask drops bits above the colour: 0xff00c000 becomes 0x00c000.
    unsigned long p = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
    if (image)
        XDestroyImage(image);
    XCloseDisplay(d);
    return p;
}

namespace {

// Xlib ignores the returned value; returning at all is what keeps the process alive.
int passed_over(::Display *, XErrorEvent *) { return 0; }

} // namespace

void docstest::x_pass_errors() { XSetErrorHandler(passed_over); }
