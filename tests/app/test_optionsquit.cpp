// Quitting through the options object: "quit" and "quitnow" run the quit
// step, whose "quitting" the object shows; refused while the debugger holds
// execution, abandoned when a window refuses to close. "clean" and
// "closeall" reach the window class.
#include "shell/shell_fixture.h"

#include "app/quit_internal.h"
#include "kernel/messages/msgstack_internal.h"
#include "kernel/objects/classes_internal.h"
#include "support/alerts.h"
#include "support/perstart.h"
#include "tyx/attr.h"
#include "sched/qelem_internal.h"
#include "tyx/registry.h"

#include <thread>

using namespace shelltest;

namespace {

// The window class: "closeall" answers what the test chose and reads
// "quitting" while it asks; it may ask to quit again meanwhile.
int g_refuse = 0;
bool g_reenter = false;
int g_closeall = 0, g_iterate = 0;
t_atom_long g_quittingseen = -1;

t_atom_long closeall(void *, t_atom_long)
{
    ++g_closeall;
    g_quittingseen = object_attr_getlong(gensym("tyx")->s_thing, gensym("quitting"));
    if (g_reenter)
        typedmess(gensym("tyx")->s_thing, gensym("quit"), 0, nullptr);
    return g_refuse;
}

void *iterate(void *, void *, void *)
{
    ++g_iterate;
    return nullptr;
}

struct fakeapp {
    object ob;
};
std::vector<t_atom_long> g_appquit;
void *fakeapp_quit(fakeapp *, t_atom_long flag)
{
    g_appquit.push_back(flag);
    return nullptr;
}

class Quitting : public Options {
protected:
    void SetUp() override
    {
        Options::SetUp();
        // The window class's own methods give way to the test's, in place.
        mclass *w = class_getifloaded(gensym("nobox"), gensym("jwind"));
        ASSERT_NE(w, nullptr);
        class_addmethod(w, TYX_METHOD(closeall), "closeall", A_CANT, 0);
        class_addmethod(w, TYX_METHOD(iterate), "iterate", A_CANT, 0);
        static tyxtest::PerStart<mclass *> appclass_made;
        mclass *appclass = appclass_made.get([] {
            mclass *a = class_new("shelltest_app", nullptr, nullptr, sizeof(fakeapp), nullptr, 0);
            class_addmethod(a, TYX_METHOD(fakeapp_quit), "quit", A_CANT, 0);
            return a;
        });
        app = static_cast<fakeapp *>(object_alloc(appclass));
        gensym("tyxapplication")->s_thing = &app->ob;
        g_refuse = 0;
        g_reenter = false;
        g_closeall = g_iterate = 0;
        g_quittingseen = -1;
        g_appquit.clear();
        quit_reset();
        object_attr_setlong(x, gensym("quitting"), 0);
    }
    void TearDown() override
    {
        gensym("tyxapplication")->s_thing = nullptr;
        object_free(app);
        quit_reset();
        object_attr_setlong(x, gensym("quitting"), 0);
        Options::TearDown();
    }
    fakeapp *app = nullptr;
};

} // namespace

TEST_F(Quitting, QuitAndQuitnowAskTheWindowsThenTellTheApplication)
{
    for (const char *sel : {"quit", "quitnow"}) {
        SCOPED_TRACE(sel);
        quit_reset();
        g_closeall = 0;
        g_appquit.clear();
        send(sel);
        EXPECT_EQ(g_closeall, 1);
        EXPECT_EQ(g_quittingseen, 1) << "quitting is on while the windows are asked";
        EXPECT_EQ(g_appquit, std::vector<t_atom_long>{1});
        EXPECT_EQ(wind_quitting(), 1);
        EXPECT_EQ(object_attr_getlong(x, gensym("quitting")), 1);
    }
}

TEST_F(Quitting, RefusedWhileExecutionIsHeldWithAnAlertAndQuittingStaysZero)
{
    tyxtest::AlertRecorder alerts;
    msg_debug_setholdsexecution(1);
    send("quit");
    msg_debug_setholdsexecution(0);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message, "Quitting is not possible now");
    EXPECT_EQ(alerts.shown[0].explanation, "Before you can quit, you need to finish debugging");
    EXPECT_EQ(g_closeall, 0);
    EXPECT_TRUE(g_appquit.empty());
    EXPECT_EQ(object_attr_getlong(x, gensym("quitting")), 0);
    EXPECT_EQ(wind_quitting(), 0);
}

// A window whose save question was cancelled: "quitting" goes to 1 and back
// to 0, announced both times, and nothing quits.
TEST_F(Quitting, AWindowThatRefusesTurnsQuittingBackOff)
{
    struct watcher {
        object ob;
    };
    static std::vector<t_atom_long> seen;
    static tyxtest::PerStart<mclass *> wc_made;
    mclass *wc = wc_made.get([] {
        mclass *c = class_new("shelltest_watcher", nullptr, nullptr, sizeof(watcher), nullptr, 0);
        class_addmethod(
            c,
            TYX_METHOD(+[](watcher *, symbol *, symbol *msg, void *sender, void *data) -> void * {
                if (msg == gensym("attr_modified") && data &&
                    object_method(data, gensym("getname")) == gensym("quitting"))
                    seen.push_back(object_attr_getlong(sender, gensym("quitting")));
                return nullptr;
            }),
            "notify", A_CANT, 0);
        return c;
    });
    seen.clear();
    auto *w = static_cast<watcher *>(object_alloc(wc));
    ASSERT_EQ(object_attach_byptr(w, x), 0);
    g_refuse = 1;
    send("quit");
    object_detach_byptr(w, x);
    object_free(w);
    EXPECT_EQ(g_closeall, 1);
    EXPECT_EQ(seen, (std::vector<t_atom_long>{1, 0}));
    EXPECT_TRUE(g_appquit.empty());
    EXPECT_EQ(wind_quitting(), 0);
}

TEST_F(Quitting, ASecondQuitWhileTheWindowsAreAskedIsIgnored)
{
    g_reenter = true;
    send("quit");
    EXPECT_EQ(g_closeall, 1);
    EXPECT_EQ(g_appquit, std::vector<t_atom_long>{1});
}

TEST_F(Quitting, CleanAndCloseallReachTheWindowClass)
{
    send("clean");
    EXPECT_EQ(g_iterate, 1);
    send("closeall");
    EXPECT_EQ(g_closeall, 1);
    EXPECT_TRUE(g_appquit.empty()) << "closing every window is not quitting";
}

// "quitnow" from another thread (a clock in overdrive) would ask windows to
// close off the main thread; the quit step goes to the main thread instead.
TEST_F(Quitting, QuitnowFromAnotherThreadRunsTheQuitStepOnTheMainThread)
{
    std::thread other([] { typedmess(gensym("tyx")->s_thing, gensym("quitnow"), 0, nullptr); });
    other.join();
    EXPECT_EQ(g_closeall, 0) << "nothing asked on the sending thread";
    sched_dequeue();
    EXPECT_EQ(g_closeall, 1);
    EXPECT_EQ(g_appquit, std::vector<t_atom_long>{1});
}
