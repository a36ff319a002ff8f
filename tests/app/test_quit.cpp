// The quit step: a window that refuses stops the quit, a request arriving
// while the windows are asked does nothing, and otherwise the application
// object is told to quit, once.
#include "app/quit_internal.h"
#include "kernel/objects/classes_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The window class: "closeall" answers what the test chose, and may ask to
// quit again while it asks the windows.
int g_refuse = 0;
bool g_reenter = false;
std::vector<std::pair<void *, t_atom_long>> g_closeall;

t_atom_long closeall(void *x, t_atom_long arg)
{
    g_closeall.push_back({x, arg});
    if (g_reenter)
        wind_quit();
    return g_refuse;
}

// Stands for the application object bound to "tyxapplication".
std::vector<t_atom_long> g_appquit;

struct fakeapp {
    object ob;
};

void *fakeapp_quit(fakeapp *, t_atom_long flag)
{
    g_appquit.push_back(flag);
    return nullptr;
}

class Quit : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        // The window class's "closeall" gives way to the test's, in place.
        mclass *w = class_getifloaded(gensym("nobox"), gensym("jwind"));
        ASSERT_NE(w, nullptr);
        class_addmethod(w, TYX_METHOD(closeall), "closeall", A_CANT, 0);
        static tyxtest::PerStart<bool> made;
        made.get([] {
            mclass *a = class_new("quit_fakeapp", nullptr, nullptr, sizeof(fakeapp), nullptr, 0);
            class_addmethod(a, TYX_METHOD(fakeapp_quit), "quit", A_CANT, 0);
            s_appclass = a;
            return true;
        });
        app = static_cast<fakeapp *>(object_alloc(s_appclass));
        saved = gensym("tyxapplication")->s_thing;
        gensym("tyxapplication")->s_thing = &app->ob;
        g_refuse = 0;
        g_reenter = false;
        g_closeall.clear();
        g_appquit.clear();
        quit_reset();
        tyxtest::rows();
    }
    void TearDown() override
    {
        gensym("tyxapplication")->s_thing = saved;
        freeobject(app);
    }
    static mclass *s_appclass;
    fakeapp *app = nullptr;
    object *saved = nullptr;
};
mclass *Quit::s_appclass = nullptr;

using Calls = std::vector<std::pair<void *, t_atom_long>>;

} // namespace

TEST_F(Quit, WhenEveryWindowClosesTheApplicationIsToldToQuit)
{
    wind_quit();
    EXPECT_EQ(g_closeall, (Calls{{nullptr, 0}}));
    EXPECT_EQ(g_appquit, std::vector<t_atom_long>{1});
    EXPECT_EQ(wind_quitting(), 1);
    EXPECT_TRUE(tyxtest::rows().empty());
}

TEST_F(Quit, AWindowThatRefusesStopsTheQuit)
{
    g_refuse = 1;
    wind_quit();
    EXPECT_EQ(g_closeall.size(), 1u);
    EXPECT_TRUE(g_appquit.empty());
    EXPECT_EQ(wind_quitting(), 0);
    // The next request asks again.
    g_refuse = 0;
    wind_quit();
    EXPECT_EQ(g_closeall.size(), 2u);
    EXPECT_EQ(g_appquit, std::vector<t_atom_long>{1});
}

TEST_F(Quit, ARequestWhileTheWindowsAreAskedDoesNothing)
{
    g_reenter = true;
    wind_quit();
    EXPECT_EQ(g_closeall.size(), 1u) << "the second request did not ask the windows again";
    EXPECT_EQ(g_appquit, std::vector<t_atom_long>{1}) << "and did not quit a second time";
}

// A request from the platform or a signal is deferred to the main thread;
// made on the main thread, it runs at once.
TEST_F(Quit, ARequestRunsTheQuitStepOnTheMainThread)
{
    quit_request();
    EXPECT_EQ(g_appquit, std::vector<t_atom_long>{1});
}
