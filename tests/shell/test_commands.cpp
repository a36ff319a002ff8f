// Commands of the interface file: the keys' variants, shortcut texts,
// duplicate names, dispatch to each kind of receiver (toggles, alternate
// labels, enumerated entries), the state operations and check marks by value.
#include "menus_fixture.h"

using namespace menutest;

namespace {

// A file of the commands and one menu "m" holding the listed ones.
std::string file(const std::string &commands, const std::string &menu)
{
    // commands is a comma-separated run of JSON objects and menu a comma-separated run of quoted
    // command names. Both are pasted in unchecked, so a caller must supply valid JSON without the
    // outer brackets.
    return R"({"interface": {"commands": [)" + commands +
           R"(], "menus": [{"id": "m", "label": "M", "commands": [)" + menu + "]}]}}";
}

} // namespace

TEST_F(Menus, VariantKeysArePickedInTheirOrder)
{
    // The plain key wins over its _mac variant, which counts only when the plain one is absent:
    // "both" takes label, "onlymac" falls back to label_mac. Menu lists follow the same order, b
    // using commands_mac and c ignoring it, while commands_runtime in menu a goes before commands.
    ASSERT_EQ(load(R"({"interface": {
        "commands": [
            {"message": "onlymac", "label_mac": "Mac Label"},
            {"message": "both", "label": "Plain", "label_mac": "Mac"},
            {"message": "flagsmac", "flags_mac": 16}
        ],
        "menus": [
            {"id": "a", "commands": ["onlymac"], "commands_runtime": ["both"]},
            {"id": "b", "commands_mac": ["onlymac", "both"]},
            {"id": "c", "commands": ["both"], "commands_mac": ["onlymac"]}
        ]}})"),
              0);
    EXPECT_STREQ(jcommand_lookup(gensym("onlymac"))->label->s_name, "Mac Label");
    EXPECT_STREQ(jcommand_lookup(gensym("both"))->label->s_name, "Plain");
    // The command has no plain flags key, so a state other than 0 can only come from flags_mac.
    EXPECT_EQ(jcommand_lookup(gensym("flagsmac"))->state, 1) << "flags 16 from the _mac key";
    EXPECT_EQ(texts(jmenu_lookup(gensym("a"))), (std::vector<std::string>{"Plain"}));
    EXPECT_EQ(texts(jmenu_lookup(gensym("b"))), (std::vector<std::string>{"Mac Label", "Plain"}));
    EXPECT_EQ(texts(jmenu_lookup(gensym("c"))), (std::vector<std::string>{"Plain"}));
    EXPECT_NE(jmenu_interface_getdictionary(), nullptr) << "the dictionary is kept";
}

TEST_F(Menus, ShortcutTextsParseToKeysAndModifiers)
{
    // The modifier bits are shift 1, alt or opt 2 and ctrl 4, so "ctrl alt" gives 6. They are
    // combined with or: "shift alt opt" is 3, not 5, because alt and opt share a bit. In "a " the
    // final space is the key, and the a before it adds no modifier.
    struct {
        const char *text;
        t_atom_long key;
        int16_t modifiers, glyph;
    } cases[] = {
        {"x", 'x', 0, 0},      {"shift x", 'x', 1, 0}, {"ctrl alt x", 'x', 6, 0},
        {"opt del", 9, 2, 23}, {"a ", ' ', 0, 0},      {"shift alt opt Q", 'Q', 3, 0},
    };
    for (auto &c : cases) {
        // Starts zeroed for each case, so nothing carries over from the text before.
        t_jshortcut s{};
        jmenu_parseshortcut(gensym(c.text), &s);
        EXPECT_EQ(s.enabled, 1) << c.text;
        EXPECT_EQ(s.key, c.key) << c.text;
        EXPECT_EQ(s.modifiers, c.modifiers) << c.text;
        EXPECT_EQ(s.glyph, c.glyph) << c.text;
    }
    ASSERT_EQ(load(file(R"({"message": "k", "label": "K", "shortcut": "shift k"},
                          {"message": "none", "label": "N"},
                          {"message": "both", "label": "B", "shortcut": "ctrl b"})",
                        R"("k", "none")")),
              0);
    // The parser itself accepts ctrl, as the table above shows; the warning comes from loading a
    // command that uses it. The menu does not list "both", so no item is needed to raise it.
    EXPECT_EQ(tyxtest::row_texts(tyxtest::WARNING),
              (std::vector<std::string>{"command both: shortcut \"ctrl b\" cannot be typed: the "
                                        "command key is the control key here"}));
    t_jmenu *m = jmenu_lookup(gensym("m"));
    EXPECT_EQ(item_of(m, "k")->key, 'k');
    EXPECT_EQ(item_of(m, "k")->modifiers, 1);
    EXPECT_EQ(item_of(m, "none")->key, 0) << "an empty shortcut is none";
    // An empty text switches the command's shortcut off. The item holds its own copy of the key,
    // taken when the menu was made, and is not updated from here.
    jcommand_setshortcut(jcommand_lookup(gensym("k")), "");
    EXPECT_EQ(jcommand_lookup(gensym("k"))->shortcut.enabled, 0);
    EXPECT_EQ(item_of(m, "k")->key, 'k') << "items already made keep theirs";
}

TEST_F(Menus, ADuplicateNameIsSaidOnceAndTheLaterWins)
{
    // The notice goes to standard output, so the capture has to begin before the load. Comparing
    // the whole output also proves that it is printed once.
    testing::internal::CaptureStdout();
    ASSERT_EQ(
        load(file(R"({"message": "dup", "label": "First"}, {"message": "dup", "label": "Second"})",
                  R"("dup")")),
        0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "jcommand_new: duplicate command for dup\n");
    EXPECT_STREQ(jcommand_lookup(gensym("dup"))->label->s_name, "Second");
}

// A second interface file naming a command again while a menu of the first
// still holds its items: those items keep a whole command to dispatch.
TEST_F(Menus, ACommandReplacedWhileItsItemsStandStaysWhole)
{
    target *t = bind("menutest_receiver");
    ASSERT_EQ(load(file(R"({"message": "again", "label": "A", "target": "menutest_receiver"})",
                        R"("again")")),
              0);
    // The id is taken while the first definition is in force and used after the second load, as an
    // item on screen would do.
    t_atom_long id = id_of(jmenu_lookup(gensym("m")), "again");
    testing::internal::CaptureStdout();
    // This file has no menus, so menu "m" and its item stay. Its definition also names no target:
    // a log line from menutest_receiver therefore shows that the old id still dispatches with the
    // target of the first definition.
    ASSERT_EQ(load(R"({"interface": {"commands": [{"message": "again", "label": "B"}]}})"), 0);
    // Ends the capture and drops its text, the duplicate notice that the test above checks.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(jmenu_process(id, nullptr), 0);
    EXPECT_EQ(log(), (std::vector<std::string>{"menutest_receiver: again " + std::to_string(id)}));
    (void)t;
}

TEST_F(Menus, DispatchSendsEachKindOfCommandItsMessage)
{
    target *recv = bind("menutest_receiver");
    // A recording target bound to tyx, so that the optionsdirty message shows up in the log beside
    // the command's own message.
    target *tyx = bind("tyx");
    (void)recv;
    (void)tyx;
    // Flag bit 0 makes a command a toggle, and bit 1 stops it from marking the options dirty, so
    // "quiet" with 3 has both.
    ASSERT_EQ(load(file(R"(
        {"message": "plain", "label": "Plain", "target": "menutest_receiver"},
        {"message": "toggle", "label": "Toggle", "flags": 1, "target": "menutest_receiver"},
        {"message": "quiet", "label": "Quiet", "flags": 3, "target": "menutest_receiver"},
        {"message": "swap", "label": "Show", "invlabel": "Hide", "invmsg": "hide", "target": "menutest_receiver"})",
                        R"("plain", "toggle", "quiet", "swap")")),
              0);
    t_jmenu *m = jmenu_lookup(gensym("m"));
    auto id = [m](const char *c) { return id_of(m, c); };
    // The number at the end depends on the kind of command: a plain one sends its item id, a
    // toggle sends the new state.
    auto line = [](const std::string &s, t_atom_long v) {
        return "menutest_receiver: " + s + " " + std::to_string(v);
    };

    EXPECT_EQ(jmenu_process(id("plain"), nullptr), 0);
    EXPECT_EQ(log().back(), line("plain", id("plain")));

    // A toggle sends the inverse of the mark and marks the options dirty;
    // the mark stays until the receiver reports its state.
    jmenu_command_setstate(gensym("toggle"), 1);
    // log() hands out the list itself, so clearing it here lets the next check compare the whole
    // list.
    log().clear();
    EXPECT_EQ(jmenu_process(id("toggle"), nullptr), 0);
    EXPECT_EQ(log(), (std::vector<std::string>{line("toggle", 0), "tyx: optionsdirty"}));
    EXPECT_NE(item_of(m, "toggle")->mark, 0);
    log().clear();
    // The mark of "quiet" was never set, so its inverse is 1, where the marked "toggle" above sent
    // 0.
    jmenu_process(id("quiet"), nullptr);
    EXPECT_EQ(log(), (std::vector<std::string>{line("quiet", 1)}))
        << "bit 1 keeps the options clean";

    // While its item shows the alternate label, the alternate message goes.
    EXPECT_EQ(jmenu_command_invert(gensym("swap"), 1), 0);
    log().clear();
    // Only the message changes with the label: the id sent is the same for "hide" and "swap".
    jmenu_process(id("swap"), nullptr);
    EXPECT_EQ(log().back(), "menutest_receiver: hide " + std::to_string(id("swap")));
    jmenu_command_invert(gensym("swap"), 0);
    jmenu_process(id("swap"), nullptr);
    EXPECT_EQ(log().back(), line("swap", id("swap")));

    EXPECT_EQ(jmenu_process(999999, nullptr), -1) << "no command has the id";
    EXPECT_EQ(jmenu_command_setstate(gensym("nosuchcommand"), 1), -1);
    EXPECT_EQ(jmenu_command_enable(gensym("nosuchcommand"), 1), -1);
    EXPECT_EQ(jmenu_command_settext(gensym("nosuchcommand"), "x"), -1);
}

TEST_F(Menus, OwnerAndWindowTargetsNeedTheirReceiver)
{
    ASSERT_EQ(load(file(R"({"message": "ownerthing", "label": "O", "target": "owner"},
                          {"message": "windowthing", "label": "W", "target": "window"},
                          {"message": "unbound", "label": "U", "target": "menutest_nobody"})",
                        R"("ownerthing", "windowthing", "unbound")")),
              0);
    t_jmenu *m = jmenu_lookup(gensym("m"));
    // The binding belongs to the symbol and would outlast this test, so it is kept here and put
    // back at the end.
    object *saved = gensym("owner")->s_thing;
    gensym("owner")->s_thing = nullptr;
    EXPECT_EQ(jmenu_process(id_of(m, "ownerthing"), nullptr), -1) << "no window, nothing bound";
    EXPECT_EQ(jmenu_process(id_of(m, "windowthing"), nullptr), -1);
    EXPECT_EQ(jmenu_process(id_of(m, "unbound"), nullptr), -1);
    // A dispatch that fails with -1 must not have sent anything on the way.
    EXPECT_TRUE(log().empty());
    target *owner = bind("owner");
    EXPECT_EQ(jmenu_process(id_of(m, "ownerthing"), nullptr), 0) << "the object bound to owner";
    EXPECT_EQ(log().back(), "owner: ownerthing " + std::to_string(id_of(m, "ownerthing")));

    // With a window: the window, and its associated object.
    windows w;
    target *win = w.add("Front");
    // An object is still bound to owner from above, yet the log names "owner Front": when a window
    // is given, its associated object goes before the bound one.
    EXPECT_EQ(jmenu_process(id_of(m, "ownerthing"), &win->ob), 0);
    EXPECT_EQ(log().back(), "owner Front: ownerthing " + std::to_string(id_of(m, "ownerthing")));
    EXPECT_EQ(jmenu_process(id_of(m, "windowthing"), &win->ob), 0);
    EXPECT_EQ(log().back(), "window Front: windowthing " + std::to_string(id_of(m, "windowthing")));
    // The target window is set while a command is being sent and is cleared again before
    // jmenu_process returns.
    EXPECT_EQ(jmenu_gettargetwind(), nullptr) << "only for the dispatch";
    gensym("owner")->s_thing = saved;
    (void)owner;
}

TEST_F(Menus, TheEnableProtocolAsksTheReceiver)
{
    target *recv = bind("menutest_receiver");
    // The second argument leaves this target without the updatecommand method, which is the
    // "silent" case below.
    target *plain = bind("menutest_plain", false);
    (*recv->answers)[gensym("yes")] = 1;
    (*recv->answers)[gensym("no")] = 0;
    // The menu lists "yes" alone. The other commands are found by name, since asking for the
    // enable state needs no menu item.
    ASSERT_EQ(load(file(R"({"message": "yes", "target": "menutest_receiver"},
                          {"message": "no", "target": "menutest_receiver"},
                          {"message": "other", "target": "menutest_receiver"},
                          {"message": "silent", "target": "menutest_plain"},
                          {"message": "own", "target": "owner"})",
                        R"("yes")")),
              0);
    // The answer has three values: 1 enabled, 0 disabled, and -1 when no receiver gave an answer.
    auto ask = [](const char *c, object *t = nullptr) {
        return jcommand_getenable(jcommand_lookup(gensym(c)), t);
    };
    EXPECT_EQ(ask("yes"), 1);
    EXPECT_EQ(ask("no"), 0);
    // The receiver is bound and has the method, but holds no answer for this name, which is told
    // apart from a plain 0.
    EXPECT_EQ(ask("other"), -1);
    EXPECT_EQ(ask("silent"), -1) << "no updatecommand method";
    EXPECT_EQ(ask("own"), -1) << "owner without a target";
    (*recv->answers)[gensym("own")] = 0;
    // The receiver is not bound to owner; it is asked because it is passed as the target.
    EXPECT_EQ(ask("own", &recv->ob), 0) << "owner: the target given";
    (void)plain;
}

TEST_F(Menus, ValueAttributesMoveTheCheckMark)
{
    ASSERT_EQ(load(R"({"interface": {
        "commands": [
            {"message": "pick", "enummsg": "fill", "enumtarget": "menutest_filler",
             "attributes": [{"name": "byname", "type": "name"}, {"name": "bynumber", "type": "number"},
                            {"name": "byindex", "type": "index"}, {"name": "plainvalue", "type": "long"}]}
        ],
        "menus": [{"id": "m", "commands": ["pick"]}]}})"),
              0);
    _jcommand *c = jcommand_lookup(gensym("pick"));
    t_jmenu *m = jmenu_lookup(gensym("m"));
    // Removes the item made at load, so that the four entries added next are the whole menu and
    // sit at positions 0 to 3.
    jmenu_clearcommands(m, c);
    for (const char *t : {"red", "12", "blue", "7"})
        jmenu_addenum(m, c, t);
    // One character for each item in menu order, 1 where it is marked: with red, 12, blue and 7,
    // "0010" means blue.
    auto marks = [m] {
        std::string s;
        for (const sysmenu_item &it : m->sysmenu->items)
            s += it.mark ? '1' : '0';
        return s;
    };
    object_attr_setsym(c, gensym("byname"), gensym("blue"));
    EXPECT_EQ(marks(), "0010");
    object_attr_setsym(c, gensym("byname"), gensym("red"));
    EXPECT_EQ(marks(), "1000") << "the old value's item loses its mark";
    object_attr_setsym(c, gensym("byname"), gensym(""));
    EXPECT_EQ(marks(), "0000") << "the empty symbol matches nothing";
    // The type "number" compares the value with the entry's text read as a number, so 7 finds the
    // entry "7" at position 3, not a position 7.
    object_attr_setlong(c, gensym("bynumber"), 7);
    EXPECT_EQ(marks(), "0001");
    // Positions count from 0, so 1 is the entry "12". The mark set through bynumber stays: an
    // attribute clears only the mark of its own old value.
    object_attr_setlong(c, gensym("byindex"), 1);
    EXPECT_EQ(marks(), "0101");
    object_attr_setlong(c, gensym("plainvalue"), 2);
    EXPECT_EQ(marks(), "0101") << "another type only stores the value";
    EXPECT_EQ(object_attr_getlong(c, gensym("plainvalue")), 2);
}

TEST_F(Menus, StateOperationsReachEveryItemOfTheCommand)
{
    // Menu "two" holds the command twice around a separator, so its items are reached by position,
    // 0 and 2, to show that an operation does not stop at the first match.
    ASSERT_EQ(load(R"({"interface": {
        "commands": [{"message": "both", "label": "Both", "invlabel": "Inverted"}],
        "menus": [{"id": "one", "commands": ["both"]}, {"id": "two", "commands": ["both", "-", "both"]}]}})"),
              0);
    t_jmenu *one = jmenu_lookup(gensym("one")), *two = jmenu_lookup(gensym("two"));
    jmenu_command_enable(gensym("both"), 0);
    EXPECT_FALSE(item_of(one, "both")->enabled);
    EXPECT_FALSE(two->sysmenu->items[2].enabled);
    jmenu_command_setstate(gensym("both"), 1);
    EXPECT_NE(two->sysmenu->items[0].mark, 0);
    EXPECT_NE(two->sysmenu->items[2].mark, 0);
    // The state is kept on the command as well as on the items' marks.
    EXPECT_EQ(jcommand_lookup(gensym("both"))->state, 1);
    jmenu_command_invert(gensym("both"), 1);
    // The label changes on both items of the command, and the separator between them keeps its
    // text.
    EXPECT_EQ(texts(two), (std::vector<std::string>{"Inverted", "-", "Inverted"}));
    jmenu_command_settext(gensym("both"), "Text");
    EXPECT_EQ(texts(one), (std::vector<std::string>{"Text"}));
    // The fixed ids bound later do not replace an id already in the table.
    t_atom_long id = id_of(one, "both");
    // Asks for the id that the command already has; the table must still lead from it to the same
    // command.
    jmenu_command_setid(gensym("both"), id);
    EXPECT_EQ(jcommand_fromid(id), jcommand_lookup(gensym("both")));
    // This id is not yet in the table, so it is added, with 0 as the result, and finds the same
    // command.
    EXPECT_EQ(jmenu_command_setid(gensym("both"), 0x71756974), 0);
    EXPECT_EQ(jcommand_fromid(0x71756974), jcommand_lookup(gensym("both")));
}
