// The font panel with the boxes of a real patcher and a test client window:
// their common font, a choice applied to every target as one undoable step,
// client windows told of their new font, the recent list kept in order
// through its file, drags and windows that are not views; and, on a private
// X server, the chooser itself.
#include "windows_fixture.h"

#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "shell/fontpanel/fontpanel_internal.h"
#include "support/prefsfolder.h"
#include "tyx/dictionary.h"
#include "tyx/jpatcher.h"

using namespace wintest;

namespace {

// A window that edits its own font.
struct client {
    object ob;
    void *obex;
    // Owned by the test, which has to set it before the first message arrives. The object comes
    // from object_alloc and not from new, so the struct holds a pointer and not a vector that
    // would need constructing.
    std::vector<std::string> *log;
};
void client_fontinfochanged(client *x) { x->log->push_back("fontinfochanged"); }

// A view of the patcher view's class name, whose selection the test sets.
struct fakeview {
    object ob;
    void *obex;
    std::vector<atom> *selection;
};
// Hands out the selection as the value of "fonttarget". At least one atom is asked for, so that an
// empty selection still gets a valid array, and the count is then set to the real number: for n =
// 0 one atom is allocated and the count says 0.
t_max_err selection_get(fakeview *x, void *, t_atom_long *count, atom **atoms)
{
    char alloc = 0;
    auto n = static_cast<t_atom_long>(x->selection->size());
    if (atom_alloc_array(n ? n : 1, count, atoms, &alloc) != 0)
        return -1;
    for (t_atom_long i = 0; i < n; i++)
        (*atoms)[i] = (*x->selection)[static_cast<size_t>(i)];
    *count = n;
    return 0;
}
// Replaces the whole selection and does not add to it, so a caller passes every box that is to
// stay selected.
t_max_err selection_set(fakeview *x, void *, t_atom_long count, atom *atoms)
{
    x->selection->assign(atoms, atoms + count);
    return 0;
}

// A window object standing for any window: its "getassoc" answers its owner.
struct fakewindow {
    object ob;
    object *assoc;
};
object *fakewindow_getassoc(fakewindow *x) { return x->assoc; }

mclass *classes(const char *which)
{
    // The classes belong to one start of the kernel, and a test here shuts it down and starts it
    // again. A plain static would keep saying that they are made when the new kernel has none of
    // them.
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_new("fptest_client", nullptr, nullptr, sizeof(client), nullptr, 0);
        class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(client, obex)));
        fontpanel_clientwindow_initclass(c);
        class_addmethod(c, TYX_METHOD(client_fontinfochanged), "fontinfochanged", A_CANT, 0);
        class_register(gensym("nobox"), c);
        // In a namespace of its own: the patcher view's class keeps its name.
        mclass *v = class_new("patcherview", nullptr, nullptr, sizeof(fakeview), nullptr, 0);
        class_obexoffset_set(v, static_cast<t_atom_long>(offsetof(fakeview, obex)));
        // The attribute has a getter and a setter of its own, so its value lives in the test's
        // vector and not in the struct. Setting it through the attribute call is how the tests
        // change the selection.
        class_addattr(v, attribute_new("fonttarget", gensym("atom"), 0, TYX_METHOD(selection_get),
                                       TYX_METHOD(selection_set)));
        class_register(gensym("fontpaneltest"), v);
        mclass *w = class_new("fptest_window", nullptr, nullptr, sizeof(fakewindow), nullptr, 0);
        class_addmethod(w, TYX_METHOD(fakewindow_getassoc), "getassoc", A_CANT, 0);
        class_register(gensym("nobox"), w);
        return true;
    });
    symbol *ns = std::string(which) == "patcherview" ? gensym("fontpaneltest") : gensym("nobox");
    return class_getifloaded(ns, gensym(which));
}

// The keys in the order of storing.
std::vector<std::string> keys(dictionary *d)
{
    std::vector<std::string> out;
    // The callback is a plain function pointer and cannot capture, so the vector travels through
    // the data argument.
    dictionary_funall(
        d,
        [](dictionary_entry *e, void *data) {
            static_cast<std::vector<std::string> *>(data)->push_back(
                dictionary_entry_getkey(e)->s_name);
        },
        &out);
    return out;
}

atom O(void *o)
{
    atom a;
    atom_setobj(&a, o);
    return a;
}

// The patcher with two comment boxes of one font in two sizes.
struct TwoBoxes {
    // The boxes share the name Arial and differ only in size, 12 and 14. They live in the patcher,
    // so the destructor frees that alone and nothing may use the boxes afterwards.
    TwoBoxes()
    {
        p = static_cast<object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        a = static_cast<object *>(newobject_sprintf(
            p, "@tyxclass comment @patching_rect 0 0 100 20 @fontname Arial @fontsize 12"));
        b = static_cast<object *>(newobject_sprintf(
            p, "@tyxclass comment @patching_rect 0 30 100 20 @fontname Arial @fontsize 14"));
    }
    ~TwoBoxes() { object_free(p); }
    t_jpatchercontroller *controller() const
    {
        return static_cast<t_jpatchercontroller *>(object_attr_getobj(p, gensym("controller")));
    }
    object *p, *a, *b;
};

// Taken by value because the message wants a pointer to atoms that are not const. The count is
// cast to the width of a pointer, as object_method passes its arguments untyped.
void set_targets(std::vector<atom> targets, object *view)
{
    object_method(fontpanel_getinstance(), gensym("set"), static_cast<intptr_t>(targets.size()),
                  targets.data(), view);
}

class FontPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the start so that these tests run without a chooser window, even where
        // the machine has a display.
        unsetenv("DISPLAY");
        tyx_test_start();
        tyxtest::rows();
        // Valid for one start only. The test that restarts the kernel looks the object up again
        // instead of using this pointer.
        options = gensym("tyx")->s_thing;
    }
    client *make_client()
    {
        auto *c = static_cast<client *>(object_alloc(classes("fptest_client")));
        c->log = &log;
        // A fresh name for each client keeps several of them from clashing in the namespace.
        object_register(gensym("nobox"), symbol_unique(), c);
        return c;
    }
    object *options = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(FontPanel, MixedSizesShowNoCommonFontAndAChoiceIsOneUndoableStep)
{
    TwoBoxes boxes;
    ASSERT_NE(boxes.a, nullptr);
    ASSERT_NE(boxes.b, nullptr);
    set_targets({O(boxes.a), O(boxes.b)}, nullptr);
    tyx::shell::fontpanel_font f = tyx::shell::fontpanel_commonfont();
    EXPECT_EQ(f.name, gensym("Arial"));
    // The name is reported although the boxes do not agree in everything: a difference in size
    // alone does not hide what they share.
    EXPECT_EQ(f.mixed, 4) << "only the sizes differ";

    // Setting the attribute on the options object is the same as a choice in the panel, so this
    // path needs no display.
    object_attr_setsym(options, gensym("fontpanelfontname"), gensym("Liberation Serif"));
    for (object *box : {boxes.a, boxes.b})
        EXPECT_EQ(object_attr_getsym(box, gensym("fontname")), gensym("Liberation Serif"));
    t_jpatchercontroller *c = boxes.controller();
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(jpatchercontroller_topundoname(c), "changefont");
    // A single undo has to bring back both boxes. If each box were a step of its own, one of them
    // would still be in Liberation Serif.
    jpatchercontroller_undo(c);
    for (object *box : {boxes.a, boxes.b})
        EXPECT_EQ(object_attr_getsym(box, gensym("fontname")), gensym("Arial")) << "both restored";
    EXPECT_EQ(object_attr_getfloat(boxes.b, gensym("fontsize")), 14);
    // Only the chosen font counts as recent; Arial, which came back through the undo, does not
    // enter the list.
    EXPECT_EQ(keys(fontpanel_getrecent()), std::vector<std::string>{"Liberation Serif"});
    EXPECT_TRUE(tyxtest::rows().empty());
}

TEST_F(FontPanel, AClientWindowTakesTheFontItselfAndIsTold)
{
    client *w = make_client();
    // By sending itself this message the client becomes both the only target and the view that the
    // panel follows.
    typedmess(w, gensym("showfontpanel"), 0, nullptr);
    EXPECT_EQ(tyx::shell::fontpanel_targets(), std::vector<object *>{&w->ob});
    EXPECT_EQ(tyx::shell::fontpanel_view(), &w->ob);
    EXPECT_EQ(object_attr_getobj(w, gensym("fonttarget")), w);
    EXPECT_EQ(object_attr_getchar(w, gensym("fontpanel_isclientwindow")), 1);
    object_attr_setfloat(options, gensym("fontpanelfontsize"), 18);
    object_attr_setlong(options, gensym("fontpanelfontface"), 2);
    symbol *name = nullptr;
    double size = 0;
    char face = 0;
    // Size and face are still 0 here, so the window's own font goes to size 0. The panel then
    // chooses 18 a second time, and the window must end up at 18: a choice equal to the last one
    // is applied all the same.
    fontpanel_clientwindow_setfontinfo(&w->ob, gensym("Mono"), size, face);
    object_attr_setfloat(options, gensym("fontpanelfontsize"), 18);
    fontpanel_clientwindow_getfontinfo(&w->ob, &name, &size, &face);
    EXPECT_EQ(name, gensym("Mono"));
    EXPECT_EQ(size, 18);
    // Three choices came from the panel: the size, the face and the size again. The font that the
    // window set itself is not reported back to it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "fontinfochanged"), 3);
    // Without targets nothing is applied and nobody is told.
    typedmess(w, gensym("hidefontpanel"), 0, nullptr);
    set_targets({}, nullptr);
    log.clear();
    object_attr_setfloat(options, gensym("fontpanelfontsize"), 20);
    EXPECT_TRUE(log.empty());
    object_free(w);
}

TEST_F(FontPanel, TheSameFontTwiceIsOneRecentEntryAndTheOrderSurvivesARestart)
{
    // The folder has to exist before the restart, so that the new start already takes its
    // preferences from there and not from the user's.
    tyxtest::PrefsFolder prefs;
    tyx_test_shutdown();
    tyx_test_start();
    fontpanel_addrecent(gensym("Zeta"));
    fontpanel_addrecent(gensym("Alpha"));
    fontpanel_addrecent(gensym("Zeta"));
    // "Zeta" given twice stays one entry in its first place and does not move behind "Alpha", and
    // an empty name is not entered at all.
    fontpanel_addrecent(gensym(""));
    atom fav;
    atom_setsym(&fav, gensym("Mono"));
    typedmess(gensym("tyx")->s_thing, gensym("favoritefont"), 1, &fav);
    EXPECT_EQ(keys(fontpanel_getrecent()), (std::vector<std::string>{"Zeta", "Alpha"}));
    // The panel is shut down while the kernel still runs. After the restart the lists in memory
    // are gone, so what the last two checks find can only have come through the file.
    fontpanel_shutdown();
    tyx_test_shutdown();
    tyx_test_start();
    EXPECT_EQ(keys(fontpanel_getrecent()), (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_EQ(keys(fontpanel_getfavorites()), std::vector<std::string>{"Mono"});
}

TEST_F(FontPanel, ADragDefersTheTargetsAndAnotherWindowLeavesThem)
{
    TwoBoxes boxes;
    std::vector<atom> selection = {O(boxes.a)};
    auto *view = static_cast<fakeview *>(object_alloc(classes("patcherview")));
    view->selection = &selection;
    object_register(gensym("nobox"), symbol_unique(), view);
    set_targets({O(boxes.a)}, &view->ob);
    // Between the two notifications the panel leaves selection changes unread. The selection
    // already holds both boxes while the targets still name one, and "enddrag" makes the panel
    // catch up without another change.
    object_notify(view, gensym("startdrag"), nullptr);
    atom both[2] = {O(boxes.a), O(boxes.b)};
    object_attr_setvalueof(view, gensym("fonttarget"), 2, both);
    EXPECT_EQ(tyx::shell::fontpanel_targets(), std::vector<object *>{boxes.a}) << "while dragging";
    object_notify(view, gensym("enddrag"), nullptr);
    EXPECT_EQ(tyx::shell::fontpanel_targets(), (std::vector<object *>{boxes.a, boxes.b}));
    // A selection change outside a drag is read at once.
    object_attr_setvalueof(view, gensym("fonttarget"), 1, both + 1);
    EXPECT_EQ(tyx::shell::fontpanel_targets(), std::vector<object *>{boxes.b});

    // A window showing something that is neither a view nor a client: the
    // panel stops following the view, and the targets stay.
    auto *other = static_cast<fakewindow *>(object_alloc(classes("fptest_window")));
    other->assoc = reinterpret_cast<object *>(boxes.p);
    object_attr_setobj(options, gensym("activewindow"), other);
    EXPECT_EQ(tyx::shell::fontpanel_view(), nullptr);
    EXPECT_EQ(tyx::shell::fontpanel_targets(), std::vector<object *>{boxes.b});
    // Unlike a window that is merely of another kind, no active window at all empties the targets.
    // It also makes the panel let go of the window before that is freed below.
    object_attr_setobj(options, gensym("activewindow"), nullptr);
    EXPECT_TRUE(tyx::shell::fontpanel_targets().empty()) << "no window: no targets";
    object_free(other);
    object_free(view);
}

// On a display: the chooser opens for a client window, shows the common font
// or none, takes a choice to both boxes and hides at quit.
TEST_F(OnDisplay, TheChooserFollowsTheTargetsAndItsChoicesReachThem)
{
    // Made by hand, as this test runs on the display fixture and has no make_client. The log must
    // outlive the client, which is freed at the end of the test.
    auto *w = static_cast<client *>(object_alloc(classes("fptest_client")));
    std::vector<std::string> got;
    w->log = &got;
    object_register(gensym("nobox"), symbol_unique(), w);
    fontpanel_clientwindow_setfontinfo(&w->ob, gensym("Liberation Sans"), 13, 0);
    // Giving the window a font does not open the chooser; only the message below does.
    EXPECT_EQ(fontpanel_isvisible(), 0);
    typedmess(w, gensym("showfontpanel"), 0, nullptr);
    EXPECT_EQ(fontpanel_isvisible(), 1);
    EXPECT_EQ(tyx::shell::chooser_shown().family, "Liberation Sans");
    EXPECT_EQ(tyx::shell::chooser_shown().size, 13);

    TwoBoxes boxes;
    set_targets({O(boxes.a), O(boxes.b)}, nullptr);
    // An empty family is how the chooser says that nothing is selected, here because 12 and 14
    // have no common size.
    EXPECT_EQ(tyx::shell::chooser_shown().family, "") << "mixed sizes: no selection";
    tyxtest::rows();
    tyx::shell::chooser_userpicks("Liberation Serif", 14);
    for (object *box : {boxes.a, boxes.b}) {
        EXPECT_EQ(object_attr_getsym(box, gensym("fontname")), gensym("Liberation Serif"));
        EXPECT_EQ(object_attr_getfloat(box, gensym("fontsize")), 14);
    }
    EXPECT_TRUE(tyxtest::rows().empty()) << "a choice posts nothing";
    t_jpatchercontroller *c = boxes.controller();
    EXPECT_STREQ(jpatchercontroller_topundoname(c), "changefont");
    // The pick changed family and size, and those are two steps with the size on top. One undo
    // therefore gives box a its 12 back, while the family stays Liberation Serif until a further
    // undo.
    jpatchercontroller_undo(c);
    EXPECT_EQ(object_attr_getfloat(boxes.a, gensym("fontsize")), 12) << "the size was one step";
    EXPECT_EQ(object_attr_getfloat(boxes.b, gensym("fontsize")), 14);
    EXPECT_EQ(object_attr_getsym(boxes.b, gensym("fontname")), gensym("Liberation Serif"));

    // The attribute belongs to the whole application, so it is set back to 0 once the chooser is
    // seen to hide.
    object_attr_setlong(gensym("tyx")->s_thing, gensym("quitting"), 1);
    EXPECT_EQ(fontpanel_isvisible(), 0) << "quitting hides it";
    object_attr_setlong(gensym("tyx")->s_thing, gensym("quitting"), 0);
    object_free(w);
}
