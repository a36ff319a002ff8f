// What a test's X server shows: its windows and the pixels of a window,
// read from the server through the X library, loaded only here. The X
// headers are not included (their macros meet the toolkit's names): the
// few records read are declared below as the library lays them out.
#pragma once

#include <dlfcn.h>

#include <cstring>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tyxtest {

namespace x11 {
using Display = void;
using Window = unsigned long;
struct WindowAttributes {
    int x, y, width, height, border_width, depth;
    void *visual;
    Window root;
    int c_class, bit_gravity, win_gravity, backing_store;
    unsigned long backing_planes, backing_pixel;
    int save_under;
    unsigned long colormap;
    int map_installed, map_state;
    long all_event_masks, your_event_mask, do_not_propagate_mask;
    int override_redirect;
    void *screen;
};
struct Image {
    int width, height, xoffset, format;
    char *data;
    int byte_order, bitmap_unit, bitmap_bit_order, bitmap_pad, depth, bytes_per_line,
        bits_per_pixel;
};
constexpr int IsViewable = 2;
constexpr int ZPixmap = 2;
using ErrorHandler = int (*)(Display *, void *);
} // namespace x11

// One window's pixels as 0xRRGGBB.
struct ximage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height
                   ? pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                            static_cast<size_t>(x)]
                   : 0;
    }
};

// A shown window: its id and its place on the screen.
struct xwindow {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

class xgrab {
public:
    explicit xgrab(const std::string &display)
    {
        x11_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (!x11_)
            return;
        open_ = sym<decltype(open_)>("XOpenDisplay");
        close_ = sym<decltype(close_)>("XCloseDisplay");
        root_ = sym<decltype(root_)>("XDefaultRootWindow");
        tree_ = sym<decltype(tree_)>("XQueryTree");
        attrs_ = sym<decltype(attrs_)>("XGetWindowAttributes");
        image_ = sym<decltype(image_)>("XGetImage");
        destroy_ = sym<decltype(destroy_)>("XDestroyImage");
        free_ = sym<decltype(free_)>("XFree");
        coords_ = sym<decltype(coords_)>("XTranslateCoordinates");
        sync_ = sym<decltype(sync_)>("XSync");
        handler_ = sym<decltype(handler_)>("XSetErrorHandler");
        intern_ = sym<decltype(intern_)>("XInternAtom");
        prop_ = sym<decltype(prop_)>("XGetWindowProperty");
        if (open_ && close_ && root_ && tree_ && attrs_ && image_ && free_ && coords_ && sync_)
            d_ = open_(display.c_str());
        // A window that goes while it is read is an error the test passes over.
        if (d_ && handler_)
            handler_([](x11::Display *, void *) { return 0; });
    }
    ~xgrab()
    {
        if (d_)
            close_(d_);
    }
    xgrab(const xgrab &) = delete;
    xgrab &operator=(const xgrab &) = delete;
    bool ok() const { return d_ != nullptr; }

    // Every viewable window at any depth below the root that is at least
    // min_size in both directions, with its place on the screen.
    std::vector<xwindow> shown(int min_size = 50)
    {
        std::vector<xwindow> out;
        if (d_)
            walk(root_(d_), min_size, out);
        return out;
    }

    // The window's title (its WM_NAME, of whatever text type), empty when
    // it has none.
    std::string name(unsigned long window)
    {
        if (!d_ || !prop_ || !intern_)
            return "";
        unsigned long type = 0, n = 0, left = 0;
        int format = 0;
        unsigned char *data = nullptr;
        std::string out;
        if (prop_(d_, window, intern_(d_, "WM_NAME", 0), 0, 1024, 0, 0, &type, &format, &n, &left,
                  &data) == 0 &&
            data && format == 8)
            out.assign(reinterpret_cast<char *>(data), n);
        if (data)
            free_(data);
        return out;
    }

    // The window's pixels (a server of 24-bit colour); false when it cannot
    // be read.
    bool grab(unsigned long window, ximage *out)
    {
        if (!d_)
            return false;
        sync_(d_, 0);
        x11::WindowAttributes a;
        if (!attrs_(d_, window, &a) || a.width <= 0 || a.height <= 0)
            return false;
        x11::Image *im = image_(d_, window, 0, 0, static_cast<unsigned>(a.width),
                                static_cast<unsigned>(a.height), ~0ul, x11::ZPixmap);
        if (!im)
            return false;
        bool ok = im->bits_per_pixel == 32;
        if (ok) {
            out->width = a.width;
            out->height = a.height;
            out->pixels.assign(static_cast<size_t>(a.width) * static_cast<size_t>(a.height), 0);
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x) {
                    uint32_t p = 0;
                    std::memcpy(&p, im->data + y * im->bytes_per_line + x * 4, 4);
                    out->pixels[static_cast<size_t>(y) * static_cast<size_t>(a.width) +
                                static_cast<size_t>(x)] = p & 0xFFFFFF;
                }
        }
        if (destroy_)
            destroy_(im);
        return ok;
    }

private:
    template <class F> F sym(const char *name) { return reinterpret_cast<F>(dlsym(x11_, name)); }
    void walk(x11::Window w, int min_size, std::vector<xwindow> &out)
    {
        x11::Window rootw = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!tree_(d_, w, &rootw, &parent, &children, &n))
            return;
        for (unsigned i = 0; i < n; ++i) {
            x11::WindowAttributes a;
            if (!attrs_(d_, children[i], &a) || a.map_state != x11::IsViewable)
                continue;
            if (a.width >= min_size && a.height >= min_size) {
                int sx = 0, sy = 0;
                x11::Window child = 0;
                coords_(d_, children[i], rootw, 0, 0, &sx, &sy, &child);
                out.push_back({children[i], sx, sy, a.width, a.height});
            }
            walk(children[i], min_size, out);
        }
        if (children)
            free_(children);
    }

    void *x11_ = nullptr;
    x11::Display *d_ = nullptr;
    x11::Display *(*open_)(const char *) = nullptr;
    int (*close_)(x11::Display *) = nullptr;
    x11::Window (*root_)(x11::Display *) = nullptr;
    int (*tree_)(x11::Display *, x11::Window, x11::Window *, x11::Window *, x11::Window **,
                 unsigned *) = nullptr;
    int (*attrs_)(x11::Display *, x11::Window, x11::WindowAttributes *) = nullptr;
    x11::Image *(*image_)(x11::Display *, x11::Window, int, int, unsigned, unsigned, unsigned long,
                          int) = nullptr;
    int (*destroy_)(x11::Image *) = nullptr;
    int (*free_)(void *) = nullptr;
    int (*coords_)(x11::Display *, x11::Window, x11::Window, int, int, int *, int *,
                   x11::Window *) = nullptr;
    int (*sync_)(x11::Display *, int) = nullptr;
    x11::ErrorHandler (*handler_)(x11::ErrorHandler) = nullptr;
    unsigned long (*intern_)(x11::Display *, const char *, int) = nullptr;
    int (*prop_)(x11::Display *, x11::Window, unsigned long, long, long, int, unsigned long,
                 unsigned long *, int *, unsigned long *, unsigned long *,
                 unsigned char **) = nullptr;
};

// The first shown window at least min_size each way that the test wants,
// looked for until it appears, at most ms; whether one did.
inline bool wait_window(xgrab &g, const std::function<bool(const xwindow &)> &wanted, xwindow *out,
                        int ms = 30000, int min_size = 100)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        for (const xwindow &w : g.shown(min_size))
            if (wanted(w)) {
                *out = w;
                return true;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

} // namespace tyxtest
