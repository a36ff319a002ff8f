// The launch a user with a screen sees: TyxRuntime started on a patcher
// file with one box, timed from the launch to its patcher window painted,
// against the toolkit's smallest windowed application (juce_windowapp
// beside this benchmark) timed the same way. The benchmark starts its own
// X server (Xvfb) and watches it from outside: a window is painted once its
// top-level window whose name holds "tyxwinbench" shows at least three
// colours (a background, a frame and text). Each child gets a settings
// folder of its own, so that the runs do not keep window places for one
// another, and is stopped with SIGTERM once measured.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "spawn.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for the generated files and the copied bundle, gone at exit.
const fs::path &scratch() { return spawn::scratch_folder("tyxwinbench"); }

// A patcher with one "+ 1" box that does nothing more.
std::string one_box_file()
{
    fs::path p = scratch() / "tyxwinbench.tyxpat";
    if (!fs::exists(p))
        std::ofstream(p)
            << "{\"patcher\":{\"fileversion\":1,\"rect\":[40.0,40.0,640.0,480.0],\n"
               "\"boxes\":[{\"box\":{\"id\":\"obj-1\",\"tyxclass\":\"newobj\",\"text\":\"+ 1\","
               "\"numinlets\":2,\"numoutlets\":1,\"outlettype\":[\"int\"],"
               "\"patching_rect\":[20.0,20.0,40.0,22.0]}}],\n\"lines\":[]}}\n";
    return p;
}

// A top-level window of the server named with "tyxwinbench", or 0.
Window named_window(Display *d)
{
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr, found = 0;
    unsigned n = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &n))
        return 0;
    for (unsigned i = n; i-- > 0 && !found;) {
        // The name's bytes whatever their encoding (the toolkit gives UTF-8).
        XTextProperty name;
        if (XGetWMName(d, children[i], &name) && name.value) {
            std::string text(reinterpret_cast<char *>(name.value), name.nitems);
            if (text.find("tyxwinbench") != std::string::npos)
                found = children[i];
            XFree(name.value);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// Whether the window is mapped and shows three colours or more.
bool painted(Display *d, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 4 || a.height < 4)
        return false;
    XImage *img = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!img)
        return false;
    std::set<unsigned long> colours;
    for (int y = 0; y < a.height && colours.size() < 3; y += 2)
        for (int x = 0; x < a.width && colours.size() < 3; x += 2)
            colours.insert(XGetPixel(img, x, y));
    XDestroyImage(img);
    return colours.size() >= 3;
}

// Launch to the first painted window, in seconds; a negative value when it
// did not come within 30 s.
double launch_to_painted(const std::string &display, const std::vector<std::string> &args)
{
    static int run = 0;
    fs::path config = scratch() / ("config" + std::to_string(++run));
    fs::create_directories(config);
    // A window that goes between the listing and the look at it is no error
    // of the benchmark's.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    Display *d = XOpenDisplay(display.c_str());
    if (!d)
        return -1;
    double t0 = spawn::now_s(), took = -1;
    spawn::Child c = spawn::launch(args, display, config.string());
    while (c.pid > 0 && spawn::now_s() - t0 < 30) {
        Window w = named_window(d);
        if (w && painted(d, w)) {
            took = spawn::now_s() - t0;
            break;
        }
        int status = 0;
        if (waitpid(c.pid, &status, WNOHANG) == c.pid) {
            c.pid = -1;
            break;
        }
        usleep(1000);
    }
    XCloseDisplay(d);
    if (c.pid > 0) {
        kill(c.pid, SIGTERM);
        spawn::drain(c.out);
        waitpid(c.pid, nullptr, 0);
    }
    if (c.out >= 0)
        close(c.out);
    std::error_code ec;
    fs::remove_all(config, ec);
    return took;
}

void launch_window(benchmark::State &state, const std::vector<std::string> &args)
{
    static tyxtest::xserver x;
    if (x.display.empty()) {
        state.SkipWithError("no X server (Xvfb) to show windows on");
        return;
    }
    for (auto _ : state) {
        double s = launch_to_painted(x.display, args);
        if (s < 0) {
            state.SkipWithError(("no painted window from " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(s);
    }
}

// From a copy of the bundle, as bench_wholeprogram's launch from a copy.
void BM_LaunchToPaintedWindowRuntime(benchmark::State &state)
{
    static std::string exe = spawn::copied_runtime(scratch() / "copy");
    launch_window(state, {exe, one_box_file()});
}

void BM_LaunchToPaintedWindowToolkitApp(benchmark::State &state)
{
    launch_window(state, {spawn::bin_dir() + "/juce_windowapp"});
}

BENCHMARK(BM_LaunchToPaintedWindowRuntime)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_LaunchToPaintedWindowToolkitApp)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
