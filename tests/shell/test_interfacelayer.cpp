// The interface layer and the application commands: the shipped interface
// file, the menu update for the front window, the Windows menu, keys and
// command events, and the commands of the options object the menus send.
#include "menus_fixture.h"

#include <cctype>
#include <set>

#include "shell/prefs/prefs_internal.h"
#include "shell/services/trace_internal.h"
#include "tyx/jmenu.h"
#include "tyx/preferences.h"

using namespace menutest;

namespace {

// The options object's enable answer for a command.
t_atom_long enable_answer(const char *cmd)
{
    // object_method hands its result back as a pointer, so the answer passes through intptr_t to
    // become a signed number. That matters because -1 is one of the answers the tests expect.
    return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(
        object_method(gensym("tyx")->s_thing, gensym("updatecommand"), gensym(cmd))));
}

// The message takes the system menu behind the jmenu, not the jmenu itself, which is why a test
// can also send it a menu made with sysmenu_new.
void updatemenu(t_jmenu *m)
{
    object_method(gensym("tyx")->s_thing, gensym("updatemenu"), m->sysmenu);
}

} // namespace

TEST_F(Menus, TheShippedInterfaceFileIsWhole)
{
    // Two channels are watched during the load: the captured standard output must not contain
    // "duplicate", and every row posted becomes a failure of its own, showing its text.
    testing::internal::CaptureStdout();
    ASSERT_EQ(load_shipped(), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("duplicate"), std::string::npos) << out;
    for (const std::string &e : tyxtest::row_texts())
        ADD_FAILURE() << "posted while loading: " << e;
    tyx::shell::menu_tables &t = tyx::shell::menus_tables();
    // Without this guard an empty table would let the loop below pass with nothing checked.
    ASSERT_FALSE(t.commands.empty());
    object *options = &x->t_ob;
    std::set<std::pair<int16_t, t_atom_long>> keys;
    for (auto &entry : t.commands) {
        _jcommand *c = entry.second;
        if (c->target == gensym("tyx")) {
            // A command sent to tyx may be served by a method or by an attribute of the same name,
            // so either one is enough.
            EXPECT_TRUE(zgetfn(options, c->name) || object_attr_get(options, c->name))
                << c->name->s_name << " is no message of tyx";
        }
        // An empty enummsg means the command has no list to fill. A filled one must be a real
        // method, since an attribute could not build the entries.
        if (c->enumtarget == gensym("tyx") && c->enummsg != gensym("")) {
            EXPECT_NE(zgetfn(options, c->enummsg), nullptr) << c->enummsg->s_name;
        }
        EXPECT_EQ(c->shortcut.modifiers & 4, 0)
            << c->name->s_name << ": control is the command key here";
    }
    // No two items of the menu bar share a shortcut.
    for (MenuRef m : tyx::shell::sysmenu_barmenus())
        for (const sysmenu_item &it : m->items)
            if (it.key) {
                // insert reports false in second when the pair is already present. Folding to
                // upper case makes 'k' and 'K' with equal modifiers collide, while the same letter
                // with different modifiers stays a separate shortcut.
                EXPECT_TRUE(keys.insert({it.modifiers, std::toupper(it.key)}).second)
                    << it.text << " repeats a shortcut";
            }
    // These toolbars are looked up by id, and each must exist before its items are walked. An item
    // with neither a command nor a menu would do nothing when clicked.
    for (const char *id : {"tyxwindow", "docwindow", "filepreferenceswindow", "defaultswindow"}) {
        t_jtoolbar *tb = jtoolbar_lookup(gensym(id));
        ASSERT_NE(tb, nullptr) << id;
        for (_jtoolbaritem *it : *tb->items)
            EXPECT_TRUE(it->command || it->menu) << id << ": " << it->name->s_name;
    }
    std::vector<std::string> titles;
    for (MenuRef m : tyx::shell::sysmenu_barmenus())
        titles.push_back(m->title);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"File", "Edit", "Options", "Extras", "Window", "Help"}))
        << "the Help menu last";
}

TEST_F(Menus, TheMenusFollowTheFrontWindow)
{
    // One command is aimed at the owner, three at the window and one names no target, so a single
    // menu covers the different ways an item's state is decided.
    ASSERT_EQ(load(R"({"interface": {
        "commands": [{"message": "ownerthing", "label": "O", "target": "owner"},
                     {"message": "close", "label": "Close", "target": "window"},
                     {"message": "selectwindow", "label": "Front", "target": "window"},
                     {"message": "minimize", "label": "Minimize", "target": "window"},
                     {"message": "resume", "label": "Resume"}],
        "menus": [{"id": "m", "label": "M", "commands": ["ownerthing", "close", "selectwindow", "minimize", "resume"]}]}})"),
              0);
    t_jmenu *m = jmenu_lookup(gensym("m"));
    windows w;
    w.nofront = true;
    updatemenu(m);
    for (const char *c : {"ownerthing", "close", "selectwindow", "minimize"})
        EXPECT_FALSE(item_of(m, c)->enabled) << c << ": no window";
    EXPECT_FALSE(item_of(m, "resume")->enabled) << "the scheduler runs";

    // Front and topmost are deliberately different windows here. selectwindow depends on that
    // difference, whereas ownerthing, close and minimize are decided by the front window and its
    // owner.
    target *front = w.add("Front");
    target *back = w.add("Back");
    w.nofront = false;
    w.topmost = back;
    (*reinterpret_cast<target *>(front->assoc)->answers)[gensym("ownerthing")] = 1;
    front->hasclose = 0;
    updatemenu(m);
    EXPECT_TRUE(item_of(m, "ownerthing")->enabled) << "asked of the front window's owner";
    EXPECT_TRUE(item_of(m, "minimize")->enabled);
    EXPECT_FALSE(item_of(m, "close")->enabled) << "no close button";
    EXPECT_TRUE(item_of(m, "selectwindow")->enabled) << "not the topmost window";
    // With no topmost window recorded, selectwindow has nothing to do although a front window
    // remains. Giving the close button back in the same step shows that close is worked out afresh
    // at each update.
    w.topmost = nullptr;
    front->hasclose = 1;
    updatemenu(m);
    EXPECT_TRUE(item_of(m, "close")->enabled);
    EXPECT_FALSE(item_of(m, "selectwindow")->enabled);

    // A system menu that is none of the interface's: nothing changes.
    jmenu_command_enable(gensym("minimize"), 0);
    // minimize was just disabled by hand while the front window would allow it. If updating this
    // foreign menu touched m as well, the item would come back enabled and the check below would
    // fail.
    MenuRef other = sysmenu_new(990, "Other");
    sysmenu_appendrawitem(other, "x");
    // Item numbers start at 1 in this call but at 0 in the items vector, so item 1 here is
    // items[0] below.
    sysmenu_setitem(other, 1, 0);
    object_method(gensym("tyx")->s_thing, gensym("updatemenu"), other);
    EXPECT_FALSE(item_of(m, "minimize")->enabled);
    EXPECT_FALSE(other->items[0].enabled);
    sysmenu_dispose(other);

    // A chosen command event goes to the front window.
    log().clear();
    // The item is still disabled from the step above, yet the event is expected to arrive. The log
    // line ends with the command id, so the expected text is built from the same id_of lookup.
    SendCommandProcessEvent(static_cast<uint32_t>(id_of(m, "minimize")));
    EXPECT_EQ(log(), (std::vector<std::string>{"window Front: minimize " +
                                               std::to_string(id_of(m, "minimize"))}));
}

TEST_F(Menus, TheWindowsMenuListsListedVisibleWindowsByTitle)
{
    ASSERT_EQ(load_shipped(), 0);
    tyxtest::rows();
    windows w;
    w.add("b");
    target *a = w.add("a");
    w.add("B");
    w.add(nullptr);
    // The two flags are listed and visible, in that order: this window is listed but hidden, the
    // next visible but unlisted. Neither may appear in the menu.
    w.add("hidden", true, false);
    w.add("unlisted", false, true);
    t_jmenu *m = jmenu_lookup(gensym("windowmenu"));
    ASSERT_NE(m, nullptr);
    updatemenu(m);
    std::vector<std::string> all = texts(m);
    // The window entries come after the menu's fixed items, so only the last four texts are
    // compared. The order is by character code: '<' sorts before 'B', and capitals before small
    // letters. A window with a null title is shown as <untitled>.
    std::vector<std::string> listed(all.end() - 4, all.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"<untitled>", "B", "a", "b"}));
    // Choosing "a" brings its window to the front, once.
    t_jmenuitem *entry = nullptr;
    // The entry is found by the owner it carries in data, not by its text, so the search does not
    // depend on how titles are displayed.
    for (t_jmenuitem *e : tyx::shell::jmenu_entries(m))
        if (e->data == a->assoc)
            entry = e;
    ASSERT_NE(entry, nullptr);
    // The id is kept before the menu is rebuilt, because the stale-id check further down needs the
    // old number.
    t_atom_long old = entry->id;
    log().clear();
    EXPECT_EQ(jmenu_process(old, &w.list.front()->ob), 0);
    EXPECT_EQ(log(), (std::vector<std::string>{"window a: bringtofront"}));
    // An id of an earlier rebuild does nothing.
    updatemenu(m);
    // Title "a" still belongs to an open window, so the outdated id is the only reason the message
    // sent below may have no effect.
    log().clear();
    atom args[2], rv;
    atom_setsym(args, gensym("a"));
    atom_setlong(args + 1, old);
    object_method_typed(gensym("tyx")->s_thing, gensym("window"), 2, args, &rv);
    EXPECT_TRUE(log().empty());
    // Minimize All and Bring All to Front reach every window.
    send("minimizeall");
    // All six windows count, including the hidden, the unlisted and the untitled one, unlike in
    // the menu. The next check cuts the log line at the colon, so it does not matter which window
    // comes first.
    EXPECT_EQ(log().size(), w.list.size());
    EXPECT_EQ(log().front().substr(log().front().find(':')), ": minimize");
    log().clear();
    send("bringalltofront");
    EXPECT_EQ(log().size(), w.list.size());
    log().clear();
    tyx_refreshall();
    EXPECT_EQ(log().front(), "window unlisted: refresh") << "from the last window to the first";
    EXPECT_EQ(log().back(), "window b: refresh");
}

TEST_F(Menus, AKeyRunsTheCommandOfItsShortcut)
{
    recorder rec;
    target *recv = bind("menutest_receiver");
    ASSERT_EQ(load(R"({"interface": {
        "commands": [{"message": "keyed", "label": "Keyed", "shortcut": "shift k", "target": "menutest_receiver"},
                     {"message": "off", "label": "Off", "shortcut": "j", "target": "menutest_receiver"}],
        "menus": [{"id": "m", "label": "M", "commands": ["keyed", "off"]}],
        "menubar": {"menus_runtime": ["m"]}}})"),
              0);
    (*recv->answers)[gensym("off")] = 0;
    // The third argument carries the modifiers, and 1 is shift. The receiver has no answer set for
    // "keyed", which leaves that command enabled, whereas "off" was given the answer 0.
    EXPECT_TRUE(tyx::shell::interface_keycommand('K', false, 1, nullptr));
    EXPECT_EQ(log().back(), "menutest_receiver: keyed " +
                                std::to_string(id_of(jmenu_lookup(gensym("m")), "keyed")));
    EXPECT_FALSE(tyx::shell::interface_keycommand('K', false, 0, nullptr)) << "without shift";
    log().clear();
    EXPECT_FALSE(tyx::shell::interface_keycommand('j', false, 0, nullptr))
        << "disabled once the menu was brought up to date";
    EXPECT_TRUE(log().empty());
}

TEST_F(Menus, TheCommandsOfTheOptionsObjectKeepTheirMenusState)
{
    ASSERT_EQ(load_shipped(), 0);
    t_jmenu *options = jmenu_lookup(gensym("optionsmenu"));
    // Tracing: the check mark turns over once per change, overdrive is
    // enabled only while tracing is off.
    EXPECT_EQ(jcommand_lookup(gensym("traceenable"))->state, 0);
    // The repeated call is the point: a plain toggle would turn the mark off again, so the state
    // must follow the value and end at 1.
    trace_enable(1);
    trace_enable(1);
    EXPECT_EQ(tyx::shell::trace_get().trace, 1);
    EXPECT_EQ(jcommand_lookup(gensym("traceenable"))->state, 1);
    EXPECT_FALSE(item_of(options, "overdrive")->enabled);
    EXPECT_EQ(enable_answer("traceenable"), 1);
    // The label is read by position, the fourth entry of the shipped options menu, so inserting an
    // item above it in the interface file breaks this check.
    EXPECT_STREQ(texts(options)[3].c_str(), "Disable Tracing")
        << "the alternate label while tracing";
    trace_enable(0);
    EXPECT_EQ(jcommand_lookup(gensym("traceenable"))->state, 0);
    EXPECT_TRUE(item_of(options, "overdrive")->enabled);
    // The answer is dropped on purpose. Asking for it brings the label up to date before the text
    // is read.
    enable_answer("traceenable");
    EXPECT_STREQ(texts(options)[3].c_str(), "Enable Tracing");

    // Overdrive and probing report their state on their items.
    tyx_overdrive(&x->t_ob, 1);
    EXPECT_NE(item_of(options, "overdrive")->mark, 0);
    tyx_overdrive(&x->t_ob, 0);
    EXPECT_EQ(item_of(options, "overdrive")->mark, 0);
    object_attr_setchar(x, gensym("probeenable"), 1);
    EXPECT_EQ(probe_enabled(), 1);
    EXPECT_EQ(item_of(options, "probeenable")->text, "Disable Probing");
    // Here the answer is -1 where traceenable gave 1. The mark is checked only after asking.
    EXPECT_EQ(enable_answer("probeenable"), -1);
    EXPECT_NE(item_of(options, "probeenable")->mark, 0)
        << "a long attribute of tyx checks its command";
    object_attr_setchar(x, gensym("probeenable"), 0);
    EXPECT_EQ(item_of(options, "probeenable")->text, "Enable Probing");

    // Snap to grid: a value it already has changes nothing.
    send("snaptogrid", {L(1)});
    // The symbol's s_thing holds the address of a single char rather than an object, hence the
    // cast through void pointer to char.
    EXPECT_EQ(*static_cast<char *>(static_cast<void *>(gensym("g_tyx_snaptogrid")->s_thing)), 1);
    // Only the command states are turned back. The stored snap value stays 1, so the second
    // snaptogrid message below brings a value already held.
    jmenu_command_setstate(gensym("snaptogrid"), 0);
    jmenu_command_setstate(gensym("newobjectlist"), 0);
    send("newobjectlist", {L(1)});
    send("snaptogrid", {L(1)});
    EXPECT_EQ(*static_cast<char *>(static_cast<void *>(gensym("g_tyx_snaptogrid")->s_thing)), 1);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR), std::vector<std::string>{});
}

TEST_F(Menus, KeyCommandsAreStoredByContextAndKey)
{
    auto lookup = [this](std::vector<atom> args) {
        atom rv;
        // The result starts as the number 7, so a lookup that writes nothing shows up as a wrong
        // type instead of passing for an empty symbol.
        atom_setlong(&rv, 7);
        object_method_typed(&x->t_ob, gensym("lookupcommand"),
                            static_cast<t_atom_long>(args.size()), args.data(), &rv);
        return rv;
    };
    // Defining takes the key first and then the context, while looking up takes the context first
    // and then the key.
    send("definecommand", {S("k"), S("patcher")});
    atom none = lookup({S("patcher"), S("k")});
    EXPECT_EQ(none.a_type, A_SYM) << "two arguments store nothing";
    EXPECT_EQ(none.a_w.w_sym, gensym(""));
    send("definecommand", {S("k"), S("patcher"), S("print"), L(1), L(2)});
    atom got = lookup({S("patcher"), S("k")});
    ASSERT_EQ(got.a_type, A_OBJ);
    // The result is typed as an object but is read as an array of atoms: argument count, a zero,
    // the selector, then the arguments. For "print 1 2" slot 0 holds 2, slot 2 holds print and
    // slot 4 holds the second argument, 2.
    auto *rec = reinterpret_cast<atom *>(got.a_w.w_obj);
    EXPECT_EQ(atom_getlong(rec), 2) << "the arguments after the selector";
    EXPECT_EQ(atom_getlong(rec + 1), 0);
    EXPECT_EQ(atom_getsym(rec + 2), gensym("print"));
    EXPECT_EQ(atom_getlong(rec + 4), 2);
    // Same key and context, no arguments: the record must now say post with a count of 0. It is
    // looked up again because the earlier pointer belongs to the replaced record.
    send("definecommand", {S("k"), S("patcher"), S("post")});
    got = lookup({S("patcher"), S("k")});
    EXPECT_EQ(atom_getsym(reinterpret_cast<atom *>(got.a_w.w_obj) + 2), gensym("post"))
        << "replaced";
    EXPECT_EQ(atom_getlong(reinterpret_cast<atom *>(got.a_w.w_obj)), 0);
    atom only = lookup({S("patcher")});
    EXPECT_EQ(only.a_w.w_sym, gensym("")) << "a context alone";
    EXPECT_EQ(lookup({S("other"), S("k")}).a_w.w_sym, gensym(""));
}

TEST_F(Menus, TheColourListHasSeventeenSwatchesEachRebuild)
{
    ASSERT_EQ(load(R"({"interface": {
        "commands": [{"message": "color", "label": "Color", "enummsg": "listcolors", "enumtarget": "tyx"}],
        "menus": [{"id": "colors", "label": "Colors", "commands": ["color"]}]}})"),
              0);
    t_jmenu *m = jmenu_lookup(gensym("colors"));
    // The first pass checks the list made by loading, the second the list made by the explicit
    // rebuild. If old entries were kept, the second pass would count 34 instead of 17.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(m->sysmenu->items.size(), 17u) << "pass " << pass;
        // The icons run without a gap from 143 to 159, in menu order.
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(m->sysmenu->items[static_cast<size_t>(i)].icon, 143 + i);
        jmenu_command_invalidate(gensym("color"), nullptr, nullptr);
        object_method(&x->t_ob, gensym("listcolors"), m, jcommand_lookup(gensym("color")));
    }
}

namespace {

// The constructor is a plain function with no context to write to, so it leaves its argument in a
// global for the test.
void *g_inspected = nullptr;
// Returning null means no inspector is really created; noting the argument is all the test needs.
void *inspector_new(void *x)
{
    g_inspected = x;
    return nullptr;
}

} // namespace

TEST_F(Menus, PreferencesMakeTheInspectorOnTheOptionsObject)
{
    // This first message has to come before the class is registered below, since it covers the
    // case where the class is not found.
    send("preferences");
    EXPECT_TRUE(tyxtest::rows().empty()) << "nothing while there is no inspector class";
    mclass *c = class_new("singleinspector", TYX_METHOD(inspector_new), nullptr, sizeof(object),
                          nullptr, A_CANT, 0);
    class_register(gensym("nobox"), c);
    g_inspected = nullptr;
    send("preferences");
    EXPECT_EQ(g_inspected, x);
}

TEST_F(Menus, PreferenceEditorsListTheirFolderButDspStatus)
{
    dir.mkdir("preference-editors");
    dir.write("preference-editors/Audio Setup.tyxpat", "{}");
    dir.write("preference-editors/DSP Status.tyxpat", "{}");
    // The folder must be on the search path before the interface is loaded, because loading is
    // what fills the menu from it.
    path_addpath(tyx::files::path_registerposix(dir.path()), 1, 0);
    ASSERT_EQ(load(R"({"interface": {
        "commands": [{"message": "editor", "label": "Editors", "enummsg": "listeditors", "enumtarget": "tyx"}],
        "menus": [{"id": "editors", "label": "Editors", "commands": ["editor"]}]}})"),
              0);
    t_jmenu *m = jmenu_lookup(gensym("editors"));
    // "Audio Setup.tyxpat" loses its extension and gains three dots; "DSP Status.tyxpat" is in the
    // same folder but must be left out.
    EXPECT_EQ(texts(m), (std::vector<std::string>{"Audio Setup..."}));
    // Called for its effect alone: rows posted so far are dropped, so the first row read below
    // comes from the call under test.
    tyxtest::rows();
    prefeditors_fromcmd(id_of(m, "editor"));
    std::vector<std::string> posted = tyxtest::row_texts(tyxtest::POST);
    ASSERT_FALSE(posted.empty());
    char line[64];
    // The id is posted in hexadecimal, so the expected line is formatted from the id the menu
    // really has instead of a fixed number.
    std::snprintf(line, sizeof line, "prefeditors_fromcmd cmd %lx",
                  static_cast<unsigned long>(id_of(m, "editor")));
    EXPECT_EQ(posted.front(), line);
}
