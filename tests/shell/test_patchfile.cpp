// Black-box: a patcher file whose boxes talk to the options object through
// "if 1 then send tyx ...". One bang into its trigger, as its loadbang will
// give once the object box exists, turns mirroring on, posts a line and
// quits through the quit step: the application object is told to quit.
#include "shell_fixture.h"

#include "app/quit_internal.h"
#include "boxes/expr_internal.h"
#include "boxes/listboxes_internal.h"
#include "boxes/expr_patchfile.h"
#include "kernel/console_internal.h"
#include "tyx/attr.h"

using namespace shelltest;

namespace {

std::vector<t_atom_long> g_quit;
void *app_quit(object *, t_atom_long flag)
{
    g_quit.push_back(flag);
    return nullptr;
}

std::vector<tyx::boxes::registry_entry> entries()
{
    int n = 0;
    const tyx::boxes::registry_entry *e = expr_registry_entries(&n);
    std::vector<tyx::boxes::registry_entry> all(e, e + n);
    size_t m = 0;
    const tyx::boxes::registry_entry *l = tyx::boxes::listboxes_registry_entries(&m);
    all.insert(all.end(), l, l + m);
    return all;
}

} // namespace

TEST_F(Options, APatcherTurnsMirroringOnPostsAndQuitsByItself)
{
    static mclass *appclass = [] {
        mclass *c = class_new("shelltest_patchapp", nullptr, nullptr, sizeof(object), nullptr, 0);
        class_addmethod(c, TYX_METHOD(app_quit), "quit", A_CANT, 0);
        return c;
    }();
    auto *app = static_cast<object *>(object_alloc(appclass));
    gensym("tyxapplication")->s_thing = app;
    quit_reset();
    g_quit.clear();
    t_atom_long mirror = console_getmirror();
    console_setmirror(0);
    {
        tyxtest::PatchFile p(TYX_TEST_SHELL_DATA "/quits_by_itself.tyxpat", entries());
        ASSERT_TRUE(p.ok());
        ASSERT_EQ(p.boxcount(), 4u);
        EXPECT_EQ(p.cords, 3);
        tyxtest::rows();
        typedmess(p.box("obj-1"), gensym("bang"), 0, nullptr);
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
