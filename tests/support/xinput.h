// The pointer and keys of a test's X server (support/xserver.h), driven
// through its test extension on a connection of the test's own: moves,
// button presses and releases, and keys by their X key symbols.
#pragma once

#include <dlfcn.h>

#include <string>

namespace tyxtest {

class xinput {
public:
    explicit xinput(const std::string &display)
    {
        x11_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        xtst_ = dlopen("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (!x11_ || !xtst_)
            return;
        auto open = reinterpret_cast<void *(*)(const char *)>(dlsym(x11_, "XOpenDisplay"));
        close_ = reinterpret_cast<int (*)(void *)>(dlsym(x11_, "XCloseDisplay"));
        flush_ = reinterpret_cast<int (*)(void *)>(dlsym(x11_, "XFlush"));
        sync_ = reinterpret_cast<int (*)(void *, int)>(dlsym(x11_, "XSync"));
        focus_ = reinterpret_cast<int (*)(void *, unsigned long *, int *)>(
            dlsym(x11_, "XGetInputFocus"));
        keycode_ = reinterpret_cast<unsigned char (*)(void *, unsigned long)>(
            dlsym(x11_, "XKeysymToKeycode"));
        motion_ = reinterpret_cast<int (*)(void *, int, int, int, unsigned long)>(
            dlsym(xtst_, "XTestFakeMotionEvent"));
        button_ = reinterpret_cast<int (*)(void *, unsigned, int, unsigned long)>(
            dlsym(xtst_, "XTestFakeButtonEvent"));
        key_ = reinterpret_cast<int (*)(void *, unsigned, int, unsigned long)>(
            dlsym(xtst_, "XTestFakeKeyEvent"));
        if (open && close_ && flush_ && sync_ && focus_ && keycode_ && motion_ && button_ && key_)
            d_ = open(display.c_str());
    }
    ~xinput()
    {
        if (d_)
            close_(d_);
    }
    xinput(const xinput &) = delete;
    xinput &operator=(const xinput &) = delete;
    bool ok() const { return d_ != nullptr; }

    void move(int x, int y)
    {
        motion_(d_, -1, x, y, 0);
        flush_(d_);
    }
    void button(bool down, unsigned which = 1)
    {
        button_(d_, which, down ? 1 : 0, 0);
        flush_(d_);
    }
    // A key symbol pressed or released ('a' is 0x61, Return 0xff0d, Alt
    // 0xffe9, Shift 0xffe1).
    void key(unsigned long keysym, bool down)
    {
        key_(d_, keycode_(d_, keysym), down ? 1 : 0, 0);
        flush_(d_);
    }
    // Returns once the server has handled what was sent: its events are
    // on their way to the windows.
    void sync() { sync_(d_, 0); }
    // The window the server gives the keys to (0 for none, 1 for the one
    // under the pointer).
    unsigned long focus()
    {
        unsigned long w = 0;
        int revert = 0;
        focus_(d_, &w, &revert);
        return w;
    }
    void tap(unsigned long keysym)
    {
        key(keysym, true);
        key(keysym, false);
    }

private:
    void *x11_ = nullptr, *xtst_ = nullptr, *d_ = nullptr;
    int (*close_)(void *) = nullptr;
    int (*flush_)(void *) = nullptr;
    int (*sync_)(void *, int) = nullptr;
    int (*focus_)(void *, unsigned long *, int *) = nullptr;
    unsigned char (*keycode_)(void *, unsigned long) = nullptr;
    int (*motion_)(void *, int, int, int, unsigned long) = nullptr;
    int (*button_)(void *, unsigned, int, unsigned long) = nullptr;
    int (*key_)(void *, unsigned, int, unsigned long) = nullptr;
};

} // namespace tyxtest
