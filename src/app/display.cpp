// Display detection. The X library is loaded only to try the display, so that
// the application runs where no X library exists at all.
#include "app/display.h"

#include <cstdlib>
#include <dlfcn.h>

bool display_available()
{
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name)
        return false;
    void *x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!x11)
        return false;
    using open_fn = void *(*)(const char *);
    using close_fn = int (*)(void *);
    auto open = reinterpret_cast<open_fn>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<close_fn>(dlsym(x11, "XCloseDisplay"));
    bool ok = false;
    if (open && close) {
        if (void *d = open(name)) {
            ok = true;
            close(d);
        }
    }
    // The library stays loaded: the toolkit uses it next.
    return ok;
}
