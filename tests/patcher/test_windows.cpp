// The patcher's windows by message, against a recording view: the first view
// made by "vis" with the window commands kept before it replayed in order,
// "wclose" reaching every view, "view" by index or to all, the title, and
// the view's own requests: an owner, a box edited or given the focus, the
// window state saved, the patcher disposed of after the message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/modelboxes/bpatcher_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/windows/patcher_windows.h"
#include "support/perstart.h"
#include "sched/qelem_internal.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// Stands in for the patcher's views with a class that writes down the messages it gets, so the
// tests can compare what a patcher sent, and in which order, with a list of strings. The fixture
// registers that class and makes the patcher p; a test sends p a message, p makes or calls views,
// and their handlers append to the list behind heard(). Views take their numbers from made(). Both
// outlive a single test, so SetUp resets them before the patcher exists.
symbol *S(const char *s) { return gensym(s); }

// The object header comes first, so the address of ob is also that of the recview. The constructor
// links &v->ob, and a test casts the result of getnthview straight back to this type.
struct recview {
    object ob;
    void *obex;
    t_jpatcher *patcher;
    int number;
    // No handler writes this: it is filled through the "owner" attribute, which SetUp registers by
    // the offset of this field.
    object *owner;
};

std::vector<std::string> &heard()
{
    static std::vector<std::string> h;
    return h;
}
// Counts the views made since SetUp and, read before it is raised, gives the next one its number.
int &made()
{
    static int n = 0;
    return n;
}

// Joins the selector and the atoms from index "from" onwards with spaces, symbols by name and the
// rest as whole numbers. With from at 1, "window" with the atoms (patcher, size, 10) becomes
// "window size 10"; when argc is not above from, the selector stands alone.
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

// Returned by reference because SetUp stores the class here and recview_new, which gets no class
// among its arguments, reads it back for object_alloc.
mclass *&view_cls()
{
    static mclass *c = nullptr;
    return c;
}

// The view links itself to the patcher in its first atom, so making one is enough for later
// messages to reach it. Its number is the old value of made(): the first view gets 0 and leaves
// made() at 1.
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
// Symbols are interned, so comparing pointers compares names. Other announcements leave no trace,
// which keeps them out of the exact lists the tests expect.
void recview_notify(recview *, symbol *, t_atom_long argc, atom *argv)
{
    if (argc > 0 && atom_getsym(argv) == S("vis"))
        heard().push_back("announced vis");
}
void recview_hello(recview *v, symbol *s, t_atom_long, atom *)
{
    heard().push_back(numbered(s->s_name, v->number));
}
void recview_heard(recview *, symbol *s, t_atom_long argc, atom *argv)
{
    heard().push_back(words(s, argc, argv, 0));
}
// A notification's kind only: its object is the box.
void recview_boxnotify(recview *, symbol *s, t_atom_long argc, atom *argv)
{
    heard().push_back(words(s, argc > 0 ? 1 : 0, argv, 0));
}
// Registered as A_CANT, so the two values come as raw pointer-sized arguments with no atoms around
// them; they are printed as the integers they were cast from.
void recview_savewindow(recview *, void *a, void *b)
{
    heard().push_back("savewindow " + std::to_string(reinterpret_cast<intptr_t>(a)) + " " +
                      std::to_string(reinterpret_cast<intptr_t>(b)));
}
// The number is read and the view taken out of the patcher's list before object_free, since v is
// gone after it and the list would otherwise keep a pointer to freed memory.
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
            // The patcher finds its view class by this name: the tests that send "vis" or
            // "ownervis" count on that making a recview.
            mclass *c = class_new("patcherview", TYX_METHOD(recview_new), nullptr, sizeof(recview),
                                  nullptr, A_GIMME, 0);
            class_addmethod(c, TYX_METHOD(recview_window), "window", A_GIMME, 0);
            class_addmethod(c, TYX_METHOD(recview_notify), "patchernotify", A_GIMME, 0);
            class_addmethod(c, TYX_METHOD(recview_hello), "hello", A_GIMME, 0);
            class_addmethod(c, TYX_METHOD(recview_wclose), "wclose", 0);
            class_addmethod(c, TYX_METHOD(recview_heard), "begineditbox", A_GIMME, 0);
            class_addmethod(c, TYX_METHOD(recview_heard), "seteditboxhighlightedregion", A_GIMME,
                            0);
            class_addmethod(c, TYX_METHOD(recview_boxnotify), "boxnotify", A_GIMME, 0);
            class_addmethod(c, TYX_METHOD(recview_savewindow), "savewindow", A_CANT, 0);
            class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(recview, obex)));
            class_addattr(c, attr_offset_new("owner", S("object"), 0, nullptr, nullptr,
                                             static_cast<t_atom_long>(offsetof(recview, owner))));
            class_register(S("nobox"), c);
            return c;
        });
        p = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 0, nullptr));
        ASSERT_NE(p, nullptr);
        typedmess(&p->ob, S("pop"), 0, nullptr);
    }
    void TearDown() override
    {
        // p is null when SetUp could not make the patcher, as the framework calls TearDown even
        // then, and when a test has already had it freed.
        if (!p)
            return;
        // Comes before the free because recview_wclose unlinks each view through its patcher
        // pointer, which must still be alive.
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
    // Each handler removes its own view from p->views while the message is going round. A walk by
    // rising index over the shrinking list would skip: with view 0 gone, index 1 is view 2 and
    // view 1 is never told.
    send("wclose", {});
    EXPECT_EQ(heard(), (std::vector<std::string>{"wclose 0", "wclose 1", "wclose 2"}));
    EXPECT_EQ(linklist_getsize(p->views), 0);
}

TEST_F(Windows, TheTitleIsTheTitleElseTheName)
{
    // Starts at -1, a value neither answer uses, so the 0 below proves that the call wrote it.
    t_atom_long istitle = -1;
    object_attr_setsym(p, S("name"), S("named"));
    EXPECT_EQ(jpatcher_get_windowtitle(p, &istitle), S("named"));
    EXPECT_EQ(istitle, 0);
    // The name is still set here, so this shows the title taking precedence.
    object_attr_setsym(p, S("title"), S("shown"));
    EXPECT_EQ(jpatcher_get_windowtitle(p, &istitle), S("shown"));
    EXPECT_EQ(istitle, 1);
    EXPECT_EQ(jpatcher_save_disabled(p), 0);
}

TEST_F(Windows, OwnervisGivesTheFirstViewItsOwnerAndShowsIt)
{
    object *owner = reinterpret_cast<object *>(p); // any object
    object_method(p, S("ownervis"), owner);
    ASSERT_EQ(made(), 1);
    // The index travels as a raw pointer value and counts from zero, so 1 is already past the
    // single view and gives null.
    auto *v =
        static_cast<recview *>(object_method(p, S("getnthview"), reinterpret_cast<void *>(0)));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->owner, owner);
    EXPECT_EQ(heard(), std::vector<std::string>{"announced vis"});
    EXPECT_EQ(object_method(p, S("getnthview"), reinterpret_cast<void *>(1)), nullptr);
    heard().clear();
    object_method(p, S("savewindow"), reinterpret_cast<void *>(3), reinterpret_cast<void *>(4));
    EXPECT_EQ(heard(), std::vector<std::string>{"savewindow 3 4"});
}

TEST_F(Windows, SelectboxEditsTheBoxInTheFirstViewOrWaitsForOne)
{
    object *b = static_cast<object *>(newobject_sprintf(p, "@tyxclass comment @varname c"));
    ASSERT_NE(b, nullptr);
    send("selectbox", {A("c")}); // a scripting name is no reference
    atom ref;
    atom_setobj(&ref, b);
    send("selectbox", {ref});
    EXPECT_TRUE(heard().empty());
    send("vis", {});
    EXPECT_EQ(heard(), (std::vector<std::string>{
                           "begineditbox 0", "seteditboxhighlightedregion 0 -1", "announced vis"}));
    heard().clear();
    send("grabfocus", {ref});
    EXPECT_EQ(heard(), std::vector<std::string>{"boxnotify grabfocus"});
}

TEST_F(Windows, DisposeFreesThePatcherAfterTheMessage)
{
    // Kept apart because p may not be read once freed; looking the id up tells whether the patcher
    // still exists without touching it.
    symbol *id = p->patcherid;
    send("dispose", {});
    EXPECT_EQ(jpatcher_frompatcherid(id), p);
    // Runs the queued work, where the free happens; until then the patcher is still found by its
    // id.
    sched_dequeue();
    EXPECT_EQ(jpatcher_frompatcherid(id), nullptr);
    // Stops TearDown from closing and freeing the patcher a second time.
    p = nullptr;
}

TEST_F(Windows, OffsetAndBorderSetTheContainingBoxes)
{
    object *b = static_cast<object *>(newobject_sprintf(p, "@tyxclass bpatcher @embed 1"));
    ASSERT_NE(b, nullptr);
    auto *inner =
        reinterpret_cast<object *>(jbpatcher_getpatcher(reinterpret_cast<t_jbpatcher *>(b)));
    ASSERT_TRUE(jpatcher_is_patcher(inner));
    atom av[2];
    atom_setlong(av, 5);
    atom_setlong(av + 1, 6);
    // Sent to the embedded patcher but checked on the box that holds it: 5 and 6 must turn up in
    // the box's own offset attribute.
    typedmess(inner, S("offset"), 2, av);
    double o[2] = {0, 0};
    ASSERT_EQ(object_attr_getdouble_array(b, S("offset"), 2, o), 2);
    EXPECT_EQ(o[0], 5);
    EXPECT_EQ(o[1], 6);
    // Only the first atom goes along, the 5 left from the offset, so the border is merely expected
    // to be nonzero.
    typedmess(inner, S("border"), 1, av);
    EXPECT_NE(object_attr_getlong(b, S("border")), 0);
    typedmess(&p->ob, S("offset"), 2, av); // a top-level patcher has no box: nothing
}

} // namespace
