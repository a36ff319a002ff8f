// The menubar box's menus in the shell's: its items as commands of their own
// in the custom menus of the shipped interface file, choices back through
// its receiver, the application's menu bar put back; and a binding's
// double-click listing its boxes in a popup menu.
#include "menus_fixture.h"

#include "boxes/through_internal.h"
#include "objectbox_fixture.h"
#include "patcher/cords/patcher_cords.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"

using namespace menutest;

namespace {

// The tests need the shipped interface file loaded, since they look up its menus by name, and an
// empty patcher to hold the boxes.
class CustomBar : public Menus {
protected:
    void SetUp() override
    {
        Menus::SetUp();
        ASSERT_EQ(load_shipped(), 0);
        p = patchertest::empty_patcher();
        tyxtest::rows();
    }
    void TearDown() override
    {
        if (p)
            object_free(p);
        Menus::TearDown();
    }
    // The first word of the text is the message and the rest are its arguments: "item 5 1 Hammer"
    // parses to four atoms, so "item" is sent with three. The parser allocates the atoms because
    // it is handed a null pointer, and they are freed here.
    void script(object *o, const char *text)
    {
        t_atom_long n = 0;
        atom *av = nullptr;
        atom_setparse(&n, &av, text);
        object_method_typed(o, atom_getsym(av), n - 1, av + 1, nullptr);
        sysmem_freeptr(av);
    }
    static std::vector<std::string> bar_titles()
    {
        std::vector<std::string> out;
        for (MenuRef m : tyx::shell::sysmenu_barmenus())
            out.push_back(m->title);
        return out;
    }
    t_jpatcher *p = nullptr;
};

} // namespace

TEST_F(CustomBar, TheBoxsMenusStandInTheBarUntilItStops)
{
    t_jbox *b = patchertest::object_box(p, "menubar 5");
    ASSERT_NE(b, nullptr);
    object *m = b->b_object;
    // In an item's text, "/G" sets the command key G and a leading "(" disables the item. Neither
    // mark is part of the text shown, as the checks below expect "Go" and "Resting".
    for (const char *line : {"about Hello Box", "file 1 Go/G", "file 2 (Resting", "saveas 0",
                             "menutitle 5 Tools", "item 5 1 Hammer", "end"})
        script(m, line);
    t_jbox *print = patchertest::object_box(p, "print tools");
    // Menus are numbered from one in the script and outlets from zero here, so menu 5, Tools,
    // speaks through outlet 4.
    jpatcher_connectobj(p, b, 4, print, 0, 0, 0, 0);
    // Set before the bar is installed, and put back at the end because the setting is shared by
    // the whole process.
    options_interfacestate().consoleinwindowsmenu_suppressed = 1;
    // A nonzero int puts the custom bar up. The number travels as a pointer because object_method
    // passes its arguments untyped.
    object_method(m, gensym("int"), reinterpret_cast<void *>(1));
    EXPECT_EQ(bar_titles(), (std::vector<std::string>{"File", "Edit", "Tools", "Window"}));
    t_jmenu *file = jmenu_lookup(gensym("customfilemenu"));
    std::vector<std::string> f = texts(file);
    EXPECT_EQ(f.front(), "Hello Box") << "the About item takes the box's text";
    EXPECT_EQ(std::vector<std::string>(f.end() - 2, f.end()),
              (std::vector<std::string>{"Go", "Resting"}));
    EXPECT_EQ(file->sysmenu->items.back().enabled, false) << "a disabled item";
    EXPECT_EQ(file->sysmenu->items[file->sysmenu->items.size() - 2].key, 'G');
    t_jmenu *window = jmenu_lookup(gensym("windowmenu"));
    for (const std::string &t : texts(window))
        EXPECT_NE(t, "Tyx Window") << "kept out of the Windows menu";

    // A choice of the Tools menu's item comes out of that menu's outlet.
    MenuRef tools = tyx::shell::sysmenu_barmenus()[2];
    ASSERT_EQ(tools->items.size(), 1u);
    // The choice goes in by command id, as a command from the menu would, and the item's number,
    // 1, arrives at the print box.
    EXPECT_EQ(interface_process(static_cast<t_atom_long>(tools->items[0].cmdid), nullptr), 0);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST), (std::vector<std::string>{"1"}));

    object_method(m, gensym("stop"));
    EXPECT_EQ(bar_titles(),
              (std::vector<std::string>{"File", "Edit", "Options", "Extras", "Window", "Help"}))
        << "the application's menu bar is back";
    std::vector<std::string> w = texts(window);
    EXPECT_NE(std::find(w.begin(), w.end(), "Tyx Window"), w.end()) << "and the console's item";
    options_interfacestate().consoleinwindowsmenu_suppressed = 0;
}

TEST_F(CustomBar, SaveWithoutAnItemSavesTheWindowTheCommandIsFor)
{
    t_jbox *b = patchertest::object_box(p, "menubar 5");
    object *m = b->b_object;
    // This script gives no save or saveas line, so both commands must fall through to the window's
    // owner.
    for (const char *line : {"about A", "file 1 Go", "end"})
        script(m, line);
    object_method(m, gensym("int"), reinterpret_cast<void *>(1));
    windows ws;
    target *win = ws.add("Doc");
    t_jmenu *file = jmenu_lookup(gensym("customfilemenu"));
    log().clear();
    EXPECT_EQ(jmenu_process(id_of(file, "customsave"), &win->ob), 0);
    EXPECT_EQ(jmenu_process(id_of(file, "customsaveas"), &win->ob), 0);
    EXPECT_EQ(log(), (std::vector<std::string>{"owner Doc: windsave", "owner Doc: windsaveas"}));
    // Stopping puts the application's bar back before the next test looks at it.
    object_method(m, gensym("stop"));
}

namespace {

// A window class of the test's own when the system has none: its "iterate"
// walks views whose "subpatcher" is their patcher.
struct fakeview {
    object ob;
    t_jpatcher *patcher;
};
std::vector<fakeview *> g_views;
void *view_subpatcher(fakeview *x, t_atom_long index, void *)
{
    // One patcher per view: an index other than 0 gives null.
    return index == 0 ? x->patcher : nullptr;
}
t_atom_long windows_iterate(void *, t_atom_long (*fn)(void *, void *, void *), void *data)
{
    // The walk ends at the first nonzero answer and passes it on; 0 means that every view was
    // visited.
    for (fakeview *v : g_views)
        if (t_atom_long r = fn(v, data, nullptr))
            return r;
    return 0;
}

// The hooks below capture nothing, so they share these variables with the test: the texts offered,
// the choice to make and the box shown.
std::vector<std::string> g_offered;
// Negative dismisses the menu. Zero or more picks the item that starts with "send "; the number
// itself is not used as an index.
t_atom_long g_choice = -1;
object *g_shown = nullptr;

} // namespace

TEST_F(CustomBar, ABindingsDoubleClickOffersItsBoxesAndShowsTheChosenOne)
{
    if (class_findbyname(gensym("nobox"), gensym("jwind")))
        GTEST_SKIP() << "the system's own windows walk the patchers";
    // The class needs no fields of its own, because its walk reads g_views.
    mclass *w = class_new("jwind", nullptr, nullptr, sizeof(object), nullptr, 0);
    class_addmethod(w, TYX_METHOD(windows_iterate), "iterate", A_CANT, 0);
    class_register(gensym("nobox"), w);
    mclass *vc = class_new("menutest_view", nullptr, nullptr, sizeof(fakeview), nullptr, 0);
    class_addmethod(vc, TYX_METHOD(view_subpatcher), "subpatcher", A_CANT, 0);
    class_register(gensym("nobox"), vc);
    auto *v = static_cast<fakeview *>(object_alloc(vc));
    v->patcher = p;
    g_views = {v};
    object_attr_setsym(p, gensym("title"), gensym("Here"));
    t_jbox *s = patchertest::object_box(p, "send menutestname");
    patchertest::object_box(p, "r menutestname");
    patchertest::object_box(p, "v menutestname");
    // A box of another name, which must not turn up in the menu.
    patchertest::object_box(p, "s othername");

    // The first hook stands for the popup and answers an index or -1; the second receives the
    // chosen box. The previous pair is kept so that it can be put back.
    tyx::boxes::through_menu before = tyx::boxes::set_through_menu(
        {[](const std::vector<std::string> &texts, int16_t, int16_t) -> t_atom_long {
             g_offered = texts;
             // The send box's item, wherever the patcher's order puts it.
             for (size_t i = 0; i < texts.size() && g_choice >= 0; ++i)
                 if (texts[i].rfind("send ", 0) == 0)
                     return static_cast<t_atom_long>(i);
             return -1;
         },
         [](object *box) { g_shown = box; }});
    g_choice = 0;
    g_shown = nullptr;
    object_method(s->b_object, gensym("dblclick"));
    symbol *full = object_attr_getsym(p, gensym("fulltitle"));
    std::string title = full ? full->s_name : "";
    // The patcher's order is not under test, so a sorted copy is compared. The short names "r" and
    // "v" are listed in full, as receive and value.
    std::vector<std::string> sorted = g_offered;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"receive menutestname (" + title + ")",
                                                "send menutestname (" + title + ")",
                                                "value menutestname (" + title + ")"}))
        << "the boxes of the binding, not those of another name";
    // The box that was double-clicked is itself among those offered and can be chosen.
    EXPECT_EQ(g_shown, &s->b_ob);
    g_choice = -1;
    g_shown = nullptr;
    object_method(s->b_object, gensym("dblclick"));
    EXPECT_EQ(g_shown, nullptr) << "dismissed: nothing shown";
    // The hooks go back first, then the view is freed and dropped from the list, so that a later
    // walk does not meet a freed view.
    tyx::boxes::set_through_menu(before);
    object_free(v);
    g_views.clear();
}

// Through the shell's popup: the texts become items, the choice an index.
TEST_F(CustomBar, TheShellsPopupOfTextsAnswersTheChosenIndex)
{
    recorder rec;
    // The recorder notes the menu and chooses nothing, which comes back as -1.
    EXPECT_EQ(tyx::shell::sysmenu_popuptexts({"a", "b", "c"}, 1, 2), -1);
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0], (std::vector<std::string>{"a", "b", "c"}));
    // This backend chooses item 3. Menu items count from one and the answer is an index from zero,
    // so the caller gets 2, the place of "c".
    struct pick {
        static bool show(MenuRef menu, int16_t, int16_t, int16_t, MenuRef *chosen, int16_t *item)
        {
            *chosen = menu;
            *item = 3;
            return true;
        }
        static void changed() {}
    };
    static const tyx::shell::sysmenu_backend b = {pick::show, pick::changed};
    const tyx::shell::sysmenu_backend *was = tyx::shell::sysmenu_setbackend(&b);
    EXPECT_EQ(tyx::shell::sysmenu_popuptexts({"a", "b", "c"}, 1, 2), 2);
    tyx::shell::sysmenu_setbackend(was);
}
