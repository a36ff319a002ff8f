// The parameters' windows on a private X server: the toolkit started on
// the server, the system started beside it, and the X window system asked
// directly (through the toolkit's own connection) where windows are and
// whose children they are.
#pragma once

// The test framework first: the X headers define names it uses.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "support/console.h"
#include "support/start.h"
#include "support/xserver.h"
#include "view/view_internal.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/displaywait.h"

using tyxtest::wait_until;

namespace paramtest {

// The geometry of an X window: its place in its parent, its size, its place
// on the screen, its parent and its children.
struct xgeometry {
    int x = 0, y = 0, width = 0, height = 0;
    int screenx = 0, screeny = 0;
    unsigned long parent = 0;
    std::vector<unsigned long> children;
    bool ok = false;
};

inline xgeometry x_geometry(void *handle)
{
    xgeometry g;
    auto *xws = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display *d = xws ? xws->getDisplay() : nullptr;
    if (!d || !handle)
        return g;
    juce::X11Symbols *xs = juce::X11Symbols::getInstance();
    auto w = static_cast<::Window>(reinterpret_cast<uintptr_t>(handle));
    juce::XWindowSystemUtilities::ScopedXLock lock;
    xs->xSync(d, False);
    ::Window root = 0, parent = 0, *kids = nullptr, child = 0;
    unsigned int n = 0, bw = 0, depth = 0, width = 0, height = 0;
    if (!xs->xQueryTree(d, w, &root, &parent, &kids, &n))
        return g;
    for (unsigned int i = 0; i < n; i++)
        g.children.push_back(kids[i]);
    if (kids)
        xs->xFree(kids);
    g.parent = parent;
    if (!xs->xGetGeometry(d, w, &root, &g.x, &g.y, &width, &height, &bw, &depth))
        return g;
    g.width = static_cast<int>(width);
    g.height = static_cast<int>(height);
    xs->xTranslateCoordinates(d, w, root, 0, 0, &g.screenx, &g.screeny, &child);
    g.ok = true;
    return g;
}

class ParamOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (x.display.empty())
            GTEST_SKIP() << "no X server to run against";
        atoms = std::make_unique<tyxtest::wmatoms>(x.display);
        ASSERT_TRUE(atoms->ok());
        setenv("DISPLAY", x.display.c_str(), 1);
        juce::DeletedAtShutdown::deleteAll();
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        // As the application does with a display: patchers show in views.
        tyx::view::set_views_shown(true);
        tyx_test_start();
        tyxtest::rows();
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        before_shutdown();
        pump(30);
        tyx_test_shutdown();
        tyx::view::set_views_shown(false);
        toolkit.reset();
        unsetenv("DISPLAY");
    }
    // What the test made goes while the system still runs.
    virtual void before_shutdown() {}

    static void pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    tyxtest::xserver x;
    std::unique_ptr<tyxtest::wmatoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
};

} // namespace paramtest
