// The patcher's windows by message, against a recording view: the first view
// made by "vis" with the window commands kept before it replayed in order,
// "wclose" reaching every view, "view" by index or to all, and the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/jpatcher_internal.h"
#include "patcher/windows/patcher_windows.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

symbol *S(const char *s) { return gensym(s); }

struct recview {
    object ob;
    t_jpatcher *patcher;
    int number;
};

std::vector<std::string> &heard()
{
    static std::vector<std::string> h;
    return h;
}
int &made()
{
    static int n = 0;
    return n;
}

std::string words(symbol *s, t_atom_long argc, atom *argv, t_atom_long from)
{
    std::string w = s->s_name;
    for (t_atom_long i = from; i < argc; ++i) {
        w.push_back(' ');
        if (argv[i].a_type == A_SYM)
            w.append(argv[i].a_w.w_sym->s_name);
        else
            w.append(std::to_string(atom_getlong(argv + i)));
    }
    return w;
}

// "what N" for view N.
std::string numbered(const char *what, int n)
{
    std::string w = what;
    w.push_back(' ');
    w.append(std::to_string(n));
    return w;
}

mclass *&view_cls()
{
    static mclass *c = nullptr;
    return c;
}

void *recview_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *v = static_cast<recview *>(object_alloc(view_cls()));
    v->patcher = argc > 0 ? static_cast<t_jpatcher *>(atom_getobj(argv)) : nullptr;
    v->number = made()++;
    if (v->patcher)
        jpatcher_linkview(v->patcher, &v->ob);
    return v;
}
void recview_window(recview *, symbol *s, t_atom_long argc, atom *argv)
{
    heard().push_back(words(s, argc, argv, 1)); // the patcher first
}
void recview_notify(recview *, symbol *, t_atom_long argc, atom *argv)
{
    if (argc > 0 && atom_getsym(argv) == S("vis"))
        heard().push_back("announced vis");
}
void recview_hello(recview *v, symbol *s, t_atom_long, atom *)
{
    heard().push_back(numbered(s->s_name, v->number));
}
void recview_wclose(recview *v)
{
    heard().push_back(numbered("wclose", v->number));
    jpatcher_unlinkview(v->patcher, &v->ob);
    object_free(v);
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        heard().clear();
        made() = 0;
        static tyxtest::PerStart<mclass *> once;
        view_cls() = once.get([] {
            mclass *c = class_new("patcherview", TYX_METHOD(recview_new), nullptr, sizeof(recview),
                                  nullptr, A_GIMME, 0);
            class_addmethod(c, TYX_METHOD(recview_window), "window", A_GIMME, 0);
            class_addmethod(c, TYX_METHOD(recview_notify), "patchernotify", A_GIMME, 0);
            class_addmethod(c, TYX_METHOD(recview_hello), "hello", A_GIMME, 0);
            class_addmethod(c, TYX_METHOD(recview_wclose), "wclose", 0);
            class_register(S("nobox"), c);
            return c;
        });
        p = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));
        ASSERT_NE(p, nullptr);
        typedmess(&p->ob, S("pop"), 0, nullptr);
    }
    void TearDown() override
    {
        jpatcher_wclose(p);
        object_free(p);
    }
    void send(const char *sel, std::vector<atom> av)
    {
        typedmess(&p->ob, S(sel), static_cast<int16_t>(av.size()), av.data());
    }
    static atom A(const char *s)
    {
        atom a;
        atom_setsym(&a, S(s));
        return a;
    }
    static atom L(long n)
    {
        atom a;
        atom_setlong(&a, n);
        return a;
    }
    t_jpatcher *p = nullptr;
};

TEST_F(Windows, CommandsKeptBeforeTheFirstViewAreReplayedInOrderOnce)
{
    send("window", {A("flags"), A("grow")});
    send("window", {A("size"), L(10), L(20), L(300), L(400)});
    EXPECT_TRUE(heard().empty());
    send("vis", {});
    EXPECT_EQ(made(), 1);
    EXPECT_EQ(heard(), (std::vector<std::string>{"window flags grow", "window size 10 20 300 400",
                                                 "announced vis"}));
    heard().clear();
    send("vis", {}); // the same view, nothing replayed again
    EXPECT_EQ(made(), 1);
    EXPECT_EQ(heard(), (std::vector<std::string>{"announced vis"}));
    heard().clear();
    send("window", {A("exec")}); // with a view: at once
    EXPECT_EQ(heard(), (std::vector<std::string>{"window exec"}));
}

TEST_F(Windows, WcloseReachesEveryViewAndViewReachesOneOrAll)
{
    for (int i = 0; i < 3; ++i)
        jpatcher_makeview(p);
    ASSERT_EQ(linklist_getsize(p->views), 3);
    send("view", {L(1), A("hello")});
    EXPECT_EQ(heard(), (std::vector<std::string>{"hello 1"}));
    heard().clear();
    send("view", {A("hello")});
    EXPECT_EQ(heard(), (std::vector<std::string>{"hello 0", "hello 1", "hello 2"}));
    heard().clear();
    send("wclose", {});
    EXPECT_EQ(heard(), (std::vector<std::string>{"wclose 0", "wclose 1", "wclose 2"}));
    EXPECT_EQ(linklist_getsize(p->views), 0);
}

TEST_F(Windows, TheTitleIsTheTitleElseTheName)
{
    t_atom_long istitle = -1;
    object_attr_setsym(p, S("name"), S("named"));
    EXPECT_EQ(jpatcher_get_windowtitle(p, &istitle), S("named"));
    EXPECT_EQ(istitle, 0);
    object_attr_setsym(p, S("title"), S("shown"));
    EXPECT_EQ(jpatcher_get_windowtitle(p, &istitle), S("shown"));
    EXPECT_EQ(istitle, 1);
    EXPECT_EQ(jpatcher_save_disabled(p), 0);
}

} // namespace
