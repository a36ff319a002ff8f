// Caps lock as the display has it: the toolkit's modifier keys do not carry
// it on Linux. The X library is opened at the first question (so a program
// without a display never needs it) and asked for the pointer's modifier
// mask, whose lock bit is caps lock. Without a display, or without the
// library, caps lock is off.
#include "graphics/input/keys_internal.h"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/putback.h"

namespace {

using open_fn = void *(*)(const char *);
using close_fn = int (*)(void *);
using root_fn = unsigned long (*)(void *);
using query_fn = int (*)(void *, unsigned long, unsigned long *, unsigned long *, int *, int *,
                         int *, int *, unsigned int *);
constexpr unsigned int k_lockmask = 1u << 1;

// The connection made at the first question, and whether it was tried; the
// drawing layer's shut-down closes it.
struct capslock_record {
    bool tried = false;
    void *library = nullptr;
    void *display = nullptr;
    close_fn close = nullptr;
    root_fn root = nullptr;
    query_fn query = nullptr;
};
capslock_record g_capslock;

void connect()
{
    capslock_record &r = g_capslock;
    r.tried = true;
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name)
        return;
    r.library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!r.library)
        return;
    auto open = reinterpret_cast<open_fn>(dlsym(r.library, "XOpenDisplay"));
    r.close = reinterpret_cast<close_fn>(dlsym(r.library, "XCloseDisplay"));
    r.root = reinterpret_cast<root_fn>(dlsym(r.library, "XDefaultRootWindow"));
    r.query = reinterpret_cast<query_fn>(dlsym(r.library, "XQueryPointer"));
    if (open && r.close && r.root && r.query)
        r.display = open(name);
}

} // namespace

namespace tyx::graphics {

bool capslock_fromdisplay()
{
    if (!g_capslock.tried)
        connect();
    capslock_record &r = g_capslock;
    if (!r.display)
        return false;
    unsigned long root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    r.query(r.display, r.root(r.display), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return (mask & k_lockmask) != 0;
}

void capslock_putback()
{
    capslock_record &r = g_capslock;
    if (r.display)
        r.close(r.display);
    if (r.library)
        dlclose(r.library);
    tyx::putback(g_capslock);
}

} // namespace tyx::graphics
