// Black-box: a patcher file whose boxes talk to the options object through
// "if 1 then send tyx ...". Its loadbang, when the load is over, bangs its
// trigger, which turns mirroring on, posts a line and quits through the quit
// step: the application object is told to quit.
#include "shell/shell_fixture.h"

#include "app/quit_internal.h"
#include "boxes/expr_patchfile.h"
#include "kernel/console/console_internal.h"
#include "support/perstart.h"
#include "tyx/attr.h"

using namespace shelltest;

namespace {

std::vector<t_atom_long> g_quit;
void *app_quit(object *, t_atom_long flag)
{
    g_quit.push_back(flag);
    return nullptr;
}

} // namespace

TEST_F(Options, APatcherTurnsMirroringOnPostsAndQuitsByItself)
{
    static tyxtest::PerStart<mclass *> appclass_made;
    mclass *appclass = appclass_made.get([] {
        mclass *c = class_new("shelltest_patchapp", nullptr, nullptr, sizeof(object), nullptr, 0);
        class_addmethod(c, TYX_METHOD(app_quit), "quit", A_CANT, 0);
        return c;
    });
    auto *app = static_cast<object *>(object_alloc(appclass));
    gensym("tyxapplication")->s_thing = app;
    quit_reset();
    g_quit.clear();
    t_atom_long mirror = console_getmirror();
    console_setmirror(0);
    {
        tyxtest::rows();
        tyxtest::PatchFile p(TYX_TEST_SHELL_DATA "/quits_by_itself.tyxpat");
        ASSERT_TRUE(p.ok());
        ASSERT_EQ(p.boxcount(), 5u);
        EXPECT_EQ(p.cords, 4);
        EXPECT_EQ(console_getmirror(), 1);
        EXPECT_EQ(tyxtest::row_texts(), std::vector<std::string>{"f1=1.000000, f2=2.000000"});
        EXPECT_EQ(g_quit, std::vector<t_atom_long>{1});
        EXPECT_EQ(object_attr_getlong(x, gensym("quitting")), 1);
    }
    console_setmirror(mirror);
    gensym("tyxapplication")->s_thing = nullptr;
    object_free(app);
    quit_reset();
    object_attr_setlong(x, gensym("quitting"), 0);
}
