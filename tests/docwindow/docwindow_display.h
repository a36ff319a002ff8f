// The documentation window on a private X server: the toolkit on it, the
// documentation and the patcher view started together, the tests'
// documentation fixture on the search path, and what the server shows read
// back from it. Every wait is for a condition, polled while the message loop
// and the main thread's clocks run.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docfolders.h"
#include "docs/docwindow_internal.h"
#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "support/displaywait.h"
#include "support/xgrab.h"
#include "support/xserver.h"
#include "tyx/jpatcher.h"
#include "view/canvas/patchercomponent.h"
#include "view/patcherview/patcherview_internal.h"
#include "xscreen.h"

namespace docwindowtest {

using docstest::S;

// The views' toolkit goes at the end of the program, after the system that
// used it has shut down.
struct toolkit_at_end : ::testing::Environment {
    void TearDown() override
    {
        if (tyx_test_up())
            tyx_test_shutdown();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};
inline ::testing::Environment *const g_toolkit_at_end =
    ::testing::AddGlobalTestEnvironment(new toolkit_at_end);

class OnScreen : public docstest::DocFolders {
protected:
    void SetUp() override
    {
        if (x11.display.empty())
            GTEST_SKIP() << "no X server to run against";
        atoms = std::make_unique<tyxtest::wmatoms>(x11.display);
        ASSERT_TRUE(atoms->ok());
        setenv("DISPLAY", x11.display.c_str(), 1);
        juce::DeletedAtShutdown::deleteAll();
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        docstest::x_pass_errors();
        DocFolders::SetUp();
        patcherview_initclass();
        grab = std::make_unique<tyxtest::xgrab>(x11.display);
        ASSERT_TRUE(grab->ok());
    }
    void TearDown() override
    {
        if (x11.display.empty())
            return;
        // The windows still open close with their patchers, before the
        // menus they show go with the system.
        for (object *p : patchers)
            object_free(p);
        patchers.clear();
        while (t_docwindow *w = tyx::docs::docwindow_shared()) {
            if (!w->patcher) {
                object_free(w);
                break;
            }
            object_free(w->patcher);
        }
        flush();
        DocFolders::TearDown();
        // The system goes while its display is still there.
        tyx_test_shutdown();
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
        settle(2);
        grab.reset();
        toolkit.reset();
        unsetenv("DISPLAY");
    }

    // A window of its own on the page, closed at the end of the test.
    t_docwindow *own_window(const char *page)
    {
        auto *w = static_cast<t_docwindow *>(
            object_new(S("nobox"), S("docwindow"), S(page), S(""), static_cast<t_atom_long>(1)));
        if (w)
            patchers.push_back(w->patcher);
        return w;
    }

    static void settle(int rounds = 10)
    {
        for (int i = 0; i < rounds; i++)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    // The queued calls of the main thread run.
    static void flush()
    {
        for (int i = 0; i < 4; ++i)
            sched_dequeue();
    }
    // Until the condition holds, at most the time given: the message loop
    // runs, and with it the clocks and queued calls of the main thread.
    static bool wait_for(const std::function<bool()> &done, int ms = 30000)
    {
        return tyxtest::wait_until(done, ms, [] {
            sched_poll();
            flush();
        });
    }

    static tyx::view::PatcherComponent *component(object *view)
    {
        return view ? reinterpret_cast<t_patcherview *>(view)->component : nullptr;
    }
    // The colour of the window's pixel at a point of the view's component.
    unsigned long pixel(object *view, int px, int py)
    {
        tyx::view::PatcherComponent *pc = component(view);
        juce::ComponentPeer *peer = pc ? pc->getPeer() : nullptr;
        if (!peer)
            return 0;
        juce::Point<int> at = peer->getComponent().getLocalPoint(pc, juce::Point<int>(px, py));
        return docstest::x_pixel(x11.display, reinterpret_cast<uintptr_t>(peer->getNativeHandle()),
                                 at.x, at.y);
    }

    tyxtest::xserver x11;
    std::unique_ptr<tyxtest::wmatoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<tyxtest::xgrab> grab;
    std::vector<object *> patchers; // freed at the end of the test
};

} // namespace docwindowtest
