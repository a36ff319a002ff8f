// Menus, enumerated entries, folder enumeration, the update for a target,
// popups, the menu bar with the Help menu, and toolbars.
#include "menus_fixture.h"

#include <fstream>

#include <unistd.h>

using namespace menutest;

TEST_F(Menus, AMenuNamesOnlyWhatStandsBeforeIt)
{
    ASSERT_EQ(load(R"({"interface": {
        "commands": [{"message": "c1", "label": "One"}],
        "menus": [
            {"id": "outer", "label": "Outer", "commands": ["c1", "later", "outer", "-", "nosuch"]},
            {"id": "later", "label": "Later", "commands": ["c1"]}
        ]}})"),
              0);
    auto errors = tyxtest::row_texts(tyxtest::ERROR);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "jmenu: later: reference to undefined command or submenu",
                          "jmenu: outer: reference to undefined command or submenu",
                          "jmenu: nosuch: reference to undefined command or submenu"}));
    EXPECT_EQ(texts(jmenu_lookup(gensym("outer"))), (std::vector<std::string>{"One", "-"}));
    EXPECT_EQ(jmenu_lookup(gensym("outer"))->defaultcommand, gensym("c1"));
    // A menu named after it may be a submenu of a later menu.
    ASSERT_EQ(
        load(
            R"({"interface": {"menus": [{"id": "holder", "label": "H", "commands": ["later"]}]}})"),
        0);
    t_jmenu *holder = jmenu_lookup(gensym("holder"));
    EXPECT_EQ(texts(holder), (std::vector<std::string>{"Later"}));
    EXPECT_EQ(holder->sysmenu->items[0].submenu, jmenu_lookup(gensym("later"))->sysmenu);
}

namespace {

// The enumerator of the tests: fills a command's entries with the texts set.
struct filler {
    object ob;
};
std::vector<std::string> g_fill;
int g_fills = 0;
void filler_fill(filler *, t_jmenu *menu, _jcommand *command)
{
    ++g_fills;
    for (const std::string &t : g_fill)
        jmenu_addenum(menu, command, t.c_str());
}
filler *new_filler()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("menutest_filler", nullptr, nullptr, sizeof(filler), nullptr, 0);
        class_addmethod(k, TYX_METHOD(filler_fill), "fill", A_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    });
    return static_cast<filler *>(object_alloc(c));
}

} // namespace

TEST_F(Menus, AnEnumerationWithItsOwnSubmenuReusesIt)
{
    filler *f = new_filler();
    gensym("menutest_filler")->s_thing = &f->ob;
    g_fill = {"a", "b"};
    ASSERT_EQ(load(R"({"interface": {
        "commands": [{"message": "recent", "label": "Recent", "enummsg": "fill", "enumtarget": "menutest_filler", "flags": 8},
                     {"message": "inline", "label": "Inline", "enummsg": "fill", "enumtarget": "menutest_filler"},
                     {"message": "lost", "label": "Lost", "enummsg": "fill"}],
        "menus": [{"id": "file", "label": "File", "commands": ["recent", "-", "lost", "-", "inline"]}]}})"),
              0);
    t_jmenu *file = jmenu_lookup(gensym("file"));
    t_jmenu *sub = jmenu_lookup(gensym("recent_submenu"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(texts(sub), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(texts(file), (std::vector<std::string>{"Recent", "-", "standin", "-", "a", "b"}))
        << "without an enumerator a placeholder stands";
    g_fill = {"c"};
    jmenu_enumerate(file, jcommand_lookup(gensym("recent")));
    EXPECT_EQ(jmenu_lookup(gensym("recent_submenu")), sub) << "the same submenu, cleared";
    EXPECT_EQ(texts(sub), (std::vector<std::string>{"c"}));
    EXPECT_EQ(texts(file), (std::vector<std::string>{"Recent", "-", "standin", "-", "a", "b"}))
        << "the parent keeps one entry for it";
    EXPECT_EQ(file->sysmenu->items[0].submenu, sub->sysmenu);
    // Rebuilding through invalidation, in every menu of the command: the
    // entries come again at the end of the menu.
    g_fill = {"d", "e", "f"};
    jmenu_command_invalidate(gensym("inline"), nullptr, nullptr);
    EXPECT_EQ(texts(file),
              (std::vector<std::string>{"Recent", "-", "standin", "-", "d", "e", "f"}));
    jmenu_command_invalidate(gensym("recent"), nullptr, nullptr);
    EXPECT_EQ(texts(jmenu_lookup(gensym("recent_submenu"))),
              (std::vector<std::string>{"d", "e", "f"}));
    EXPECT_EQ(texts(file).size(), 7u);
    // Choosing an entry sends the text and the id.
    target *recv = bind("tyx");
    t_jmenuitem *e = nullptr;
    jmenu_getitemforcommand(file, jcommand_lookup(gensym("inline")), &e);
    ASSERT_NE(e, nullptr);
    jcommand_lookup(gensym("inline"))->target = gensym("tyx");
    jmenu_process(e->id, nullptr);
    EXPECT_EQ(log().back(), "tyx: inline d " + std::to_string(e->id));
    gensym("menutest_filler")->s_thing = nullptr;
    object_free(f);
    (void)recv;
}

TEST_F(Menus, AFolderFillsEntriesAndSubmenusAndARebuildLeavesNothingStale)
{
    dir.mkdir("list");
    dir.write("list/b.tyxpat", "{}");
    dir.write("list/A.tyxpat", "{}");
    dir.write("list/.hidden.tyxpat", "{}");
    dir.write("list/picture.png", "\x89PNG");
    dir.mkdir("list/Sub");
    dir.write("list/Sub/inner.tyxpat", "{}");
    dir.mkdir("list/Sub/Deeper");
    dir.write("list/Sub/Deeper/deep.tyxpat", "{}");
    ASSERT_EQ(load(R"({"interface": {"commands": [{"message": "files", "enummsg": "x"}],
                                     "menus": [{"id": "f", "label": "F"}]}})"),
              0);
    t_jmenu *f = jmenu_lookup(gensym("f"));
    _jcommand *c = jcommand_lookup(gensym("files"));
    jcommand_addreference(c, f);
    int16_t path = tyx::files::path_registerposix(dir / "list");
    hashtab *table = hashtab_new(0);
    jmenu_enumerate_path(f, c, path, 3, nullptr, 1, table);
    std::vector<std::string> got = texts(f);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"A", "Sub", "b"}))
        << "suffixes cut, dot-files and non-patchers left out";
    t_jmenu *sub = jmenu_lookup(gensym("enumeratepath_Sub"));
    ASSERT_NE(sub, nullptr);
    got = texts(sub);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"Deeper", "inner"}));
    EXPECT_EQ(texts(jmenu_lookup(gensym("enumeratepath_Deeper"))),
              (std::vector<std::string>{"deep"}));
    // Every entry's file is in the table.
    t_jmenuitem *e = nullptr;
    for (t_jmenuitem *x : tyx::shell::jmenu_entries(f))
        if (x->kind == JMENUITEM_COMMAND && x->id)
            e = x;
    ASSERT_NE(e, nullptr);
    char name[TYX_FILENAME_CHARS];
    int16_t p = 0;
    t_atom_long type = 0;
    EXPECT_EQ(jmenu_enumerate_getfile(table, e->id, &type, name, &p, nullptr), 0);
    EXPECT_EQ(p, path);
    EXPECT_NE(jmenu_enumerate_getfile(table, 999999, &type, name, &p, nullptr), 0);

    // A rebuild after the folder changed: exactly the new listing.
    std::filesystem::remove_all(dir / "list/Sub");
    std::filesystem::remove(dir / "list/b.tyxpat");
    dir.write("list/c.tyxpat", "{}");
    object_free(table);
    table = hashtab_new(0);
    jmenu_clearenums(nullptr, c);
    jmenu_enumerate_path(f, c, path, 3, nullptr, 1, table);
    got = texts(f);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"A", "c"}));
    EXPECT_EQ(tyx::shell::jmenu_entries(f).size(), 2u);
    object_free(table);

    // With flags 6 and a filter: suffixes cut, "..." after, a name left out.
    table = hashtab_new(0);
    jmenu_enumerate_path(
        f, c, path, 6,
        [](t_atom_long, const char *n, int16_t) -> t_atom_long { return n[0] == 'A'; }, 1, table);
    EXPECT_EQ(texts(f), (std::vector<std::string>{"c..."}));
    object_free(table);
}

// A link that leads back into the folder being walked is not walked again.
TEST_F(Menus, AFolderLinkLeadingBackEndsTheWalk)
{
    dir.mkdir("loop");
    dir.write("loop/a.tyxpat", "{}");
    ASSERT_EQ(symlink(".", (dir / "loop/again").c_str()), 0);
    ASSERT_EQ(load(R"({"interface": {"commands": [{"message": "files", "enummsg": "x"}],
                                     "menus": [{"id": "f", "label": "F"}]}})"),
              0);
    t_jmenu *f = jmenu_lookup(gensym("f"));
    _jcommand *c = jcommand_lookup(gensym("files"));
    int16_t path = tyx::files::path_registerposix(dir / "loop");
    jmenu_enumerate_path(f, c, path, 3, nullptr, 1, nullptr);
    std::vector<std::string> got = texts(f);
    EXPECT_NE(std::find(got.begin(), got.end(), "a"), got.end());
    EXPECT_LE(got.size(), 2u);
}

TEST_F(Menus, AnUpdateRestoresRelabelledEntriesAndFollowsTheAnswers)
{
    target *recv = bind("menutest_receiver");
    ASSERT_EQ(load(R"({"interface": {
        "commands": [{"message": "go", "label": "Go", "target": "menutest_receiver"},
                     {"message": "stay", "label": "Stay", "target": "menutest_receiver"},
                     {"message": "subenable", "label": "Sub", "target": "owner"}],
        "menus": [{"id": "inner", "label": "Inner", "enabler": "subenable", "commands": ["stay"]},
                  {"id": "m", "label": "M", "commands": ["go", "stay", "inner"]}]}})"),
              0);
    t_jmenu *m = jmenu_lookup(gensym("m"));
    (*recv->relabel)[gensym("go")] = "Go Now";
    (*recv->answers)[gensym("go")] = 0;
    jmenu_update(m, nullptr);
    EXPECT_EQ(texts(m)[0], "Go Now") << "relabelled while it answered";
    EXPECT_FALSE(item_of(m, "go")->enabled);
    EXPECT_TRUE(item_of(m, "stay")->enabled) << "-1 leaves it";
    recv->relabel->clear();
    (*recv->answers)[gensym("go")] = 1;
    jmenu_update(m, nullptr);
    EXPECT_EQ(texts(m)[0], "Go") << "the next update restores the label";
    EXPECT_TRUE(item_of(m, "go")->enabled);
    // The submenu's entry follows its enabler asked of the target.
    target *owner = new_target("owner");
    (*owner->answers)[gensym("subenable")] = 0;
    jmenu_update(m, &owner->ob);
    EXPECT_FALSE(m->sysmenu->items[2].enabled);
    (*owner->answers)[gensym("subenable")] = 1;
    jmenu_update(m, &owner->ob);
    EXPECT_TRUE(m->sysmenu->items[2].enabled);
    object_free(owner);
}

TEST_F(Menus, APopupDispatchesTheChoiceForItsWindow)
{
    recorder rec;
    windows w;
    target *win = w.add("Doc");
    ASSERT_EQ(load(R"({"interface": {
        "commands": [{"message": "first", "label": "First", "target": "owner"},
                     {"message": "second", "label": "Second", "target": "owner"}],
        "menus": [{"id": "pop", "label": "Pop", "commands": ["first", "second"]}]}})"),
              0);
    t_jmenu *pop = jmenu_lookup(gensym("pop"));
    EXPECT_EQ(jmenu_popup(pop, &win->ob, 5, 6, gensym("nosuch")), 0);
    ASSERT_EQ(rec.popups.size(), 1u);
    EXPECT_EQ(rec.popups[0].item, 0) << "no entry of the command: nothing placed under the point";
    EXPECT_EQ(rec.popups[0].top, 6);
    EXPECT_EQ(rec.popups[0].left, 5);
    rec.choose = pop->sysmenu;
    rec.chooseitem = 2;
    EXPECT_EQ(jmenu_popup(pop, &win->ob, 0, 0, gensym("second")), 0);
    EXPECT_EQ(rec.popups.back().item, 2);
    EXPECT_EQ(log(), (std::vector<std::string>{"owner Doc: second " +
                                               std::to_string(id_of(pop, "second"))}))
        << "once, to the window's owner";
    EXPECT_EQ(jmenu_gettargetwind(), nullptr);
}

TEST_F(Menus, TheHelpMenuTakesTheHelpMenusItems)
{
    recorder rec;
    ASSERT_EQ(load(R"({"interface": {
        "commands": [{"message": "about", "label": "About"}, {"message": "open", "label": "Open..."}],
        "menus": [{"id": "file", "label": "File", "commands": ["open"]},
                  {"id": "helpmenu", "label": "Help", "commands": ["about"]}],
        "menubar": {"menus_runtime": ["file", "nosuch", "helpmenu"]}}})"),
              0);
    std::vector<MenuRef> bar = tyx::shell::sysmenu_barmenus();
    ASSERT_EQ(bar.size(), 2u) << "a name that is no menu is left out";
    EXPECT_EQ(bar[0], jmenu_lookup(gensym("file"))->sysmenu);
    MenuRef help = nullptr;
    sysmenu_gethelp(&help);
    EXPECT_EQ(bar[1], help);
    EXPECT_EQ(jmenu_lookup(gensym("helpmenu"))->sysmenu, help);
    EXPECT_EQ(help->items.size(), 1u);
    EXPECT_EQ(help->items[0].text, "About");
    EXPECT_EQ(jmenu_fromsysmenu(help), jmenu_lookup(gensym("helpmenu")));
    EXPECT_GT(rec.barchanges, 0);
}

TEST_F(Menus, ToolbarItemsFindTheirCommandOrMenu)
{
    recorder rec;
    target *recv = bind("menutest_receiver");
    (*recv->answers)[gensym("runs")] = 0;
    ASSERT_EQ(load(R"({"interface": {
        "commands": [{"message": "runs", "label": "Runs", "target": "menutest_receiver", "flags": 16},
                     {"message": "other", "label": "Other", "target": "menutest_receiver"},
                     {"message": "alone", "label": "Alone", "target": "menutest_receiver"}],
        "menus": [{"id": "choices", "label": "Choices", "commands": ["other", "runs"]}],
        "toolbars": [{"id": "tb", "commands": ["runs", "choices", "neither", 7, "alone"]},
                     {"id": "tb", "commands": ["runs"]}, {"id": "second", "commands": ["alone"]}]}})"),
              0);
    EXPECT_EQ(jtoolbar_lookup(gensym("nosuchbar")), nullptr);
    t_jtoolbar *tb = jtoolbar_lookup(gensym("second"));
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(jtoolbar_lookup(gensym("tb"))->items->size(), 1u)
        << "a later toolbar of the id replaces it";
    // The first definition, made again for the cases.
    ASSERT_EQ(
        load(
            R"({"interface": {"toolbars": [{"id": "tb", "commands": ["runs", "choices", "neither", 7]}]}})"),
        0);
    tb = jtoolbar_lookup(gensym("tb"));
    ASSERT_EQ(tb->items->size(), 4u);
    _jtoolbaritem *runs = (*tb->items)[0], *menu = (*tb->items)[1], *neither = (*tb->items)[2],
                  *number = (*tb->items)[3];
    EXPECT_EQ(menu->menu, jmenu_lookup(gensym("choices")));
    EXPECT_EQ(menu->command, jcommand_lookup(gensym("other"))) << "the menu's first command";
    EXPECT_EQ(number->name, gensym(""));
    EXPECT_EQ(number->command, nullptr);

    t_atom_long checked = -5, enabled = -5;
    jtoolbaritem_getstatus(runs, nullptr, &checked, &enabled);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(enabled, 0);
    checked = enabled = -5;
    jtoolbaritem_getstatus(neither, nullptr, &checked, &enabled);
    EXPECT_EQ(checked, -5) << "an item of neither sets nothing";
    EXPECT_EQ(enabled, -5);
    EXPECT_EQ(jtoolbaritem_processclick(neither, nullptr, 0, 0, 0), 0);
    EXPECT_TRUE(log().empty());

    jtoolbaritem_processclick(menu, nullptr, 0, 0, 0);
    EXPECT_EQ(log().back(),
              "menutest_receiver: other " + std::to_string(jcommand_lookup(gensym("other"))->id));
    jtoolbaritem_processclick(menu, nullptr, 1, 3, 4);
    EXPECT_EQ(rec.popups.size(), 1u) << "with the popup flag the menu shows";
    EXPECT_EQ(rec.popups[0].item, 0) << "no command is named like the item";

    // A command no menu holds still runs from its button.
    _jtoolbaritem *alone = (*jtoolbar_lookup(gensym("second"))->items)[0];
    log().clear();
    EXPECT_EQ(jtoolbaritem_processclick(alone, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(log().size(), 1u);
    std::vector<std::string> names;
    jtoolbar_funall(tb, TYX_METHOD(+[](_jtoolbaritem *it, std::vector<std::string> *out) {
                        out->push_back(it->name->s_name);
                    }),
                    &names);
    EXPECT_EQ(names, (std::vector<std::string>{"runs", "choices", "neither", ""}));
}
