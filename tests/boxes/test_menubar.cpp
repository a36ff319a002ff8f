// The menubar box: its script (items with their disabled mark and
// shortcut, menus of its own, the errors of a script out of order), the
// script saved and read back into the same menus, and choices passed on by
// the receiver bound to "menubar".
#include "boxes/menubar_internal.h"
#include "patcher/patcher_hooks.h"

#include <cstring>
#include "objectbox_fixture.h"
#include "patcher/cords/patcher_cords.h"
#include "support/console.h"
#include "tyx/binbuf.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/typedcalls.h"

using namespace patchertest;

namespace {

// Each test gets a fresh empty patcher, made after the base SetUp and freed before the base
// TearDown. The tests put their boxes into it and free none of them themselves.
class MenubarBox : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = empty_patcher();
        // Rows left by the set-up are taken away here, so a test that checks the console sees only
        // what it caused itself.
        console_takerows();
    }
    void TearDown() override
    {
        object_free(p);
        PatcherTest::TearDown();
    }
    // Parses the text into atoms and uses the first as the message name and the rest as arguments:
    // "file 1 Open Thing/O" becomes the message file with 1, Open and Thing/O. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void send(object *o, const char *text)
    {
        t_atom_long n = 0;
        atom *av = nullptr;
        atom_setparse(&n, &av, text);
        ASSERT_GT(n, 0);
        object_method_typed(o, atom_getsym(av), n - 1, av + 1, nullptr);
        sysmem_freeptr(av);
    }
    // Renders the box's script through a temporary binbuf. The text is copied out by the size
    // reported, not up to a null, and before the handle that holds it is freed.
    std::string script(object *o)
    {
        t_binbuf *b = binbuf_new();
        menubar_savescript(o, b, false);
        t_handle h = sysmem_newhandle(0);
        t_atom_long size = 0;
        binbuf_totext(b, h, &size);
        std::string text(*h, static_cast<size_t>(size));
        sysmem_freehandle(h);
        object_free(b);
        return text;
    }
    t_jpatcher *p = nullptr;
};

TEST_F(MenubarBox, ItemTextsGiveTheirDisabledMarkAndShortcut)
{
    // A leading "(" disables the item and a final "/" with one character is its shortcut, so
    // "(Go/G" splits into Go, 'G' and disabled. A shortcut of 0 means none.
    struct {
        const char *in;
        std::string text;
        t_atom_long shortcut;
        bool enabled;
    } cases[] = {{"Open Thing/O", "Open Thing", 'O', true},
                 {"(Run", "Run", 0, false},
                 {"(Go/G", "Go", 'G', false},
                 {"/x", "/x", 0, true}, // too short to carry a shortcut
                 {"", "", 0, true}};
    for (const auto &c : cases) {
        mbitem_parse r = menubar_parse(c.in);
        EXPECT_EQ(r.text, c.text) << c.in;
        EXPECT_EQ(r.shortcut, c.shortcut) << c.in;
        EXPECT_EQ(r.enabled, c.enabled) << c.in;
        // Formatting has to undo parsing exactly for each text here but the empty one, which is
        // only parsed.
        if (c.in[0]) {
            EXPECT_EQ(menubar_format(r.text, r.shortcut, r.enabled), std::string(c.in));
        }
    }
}

TEST_F(MenubarBox, AScriptMakesTheMenusAndSavesAsTheSameScript)
{
    t_jbox *b = object_box(p, "menubar 2");
    ASSERT_NE(b, nullptr);
    object *m = b->b_object;
    // The argument sets the number of outlets within 4 to 64, so 2 is raised to 4 and, below, 100
    // is lowered to 64.
    EXPECT_EQ(outlet_count(m), 4); // 2 is held at 4
    t_jbox *big = object_box(p, "menubar 100");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(outlet_count(big->b_object), 64);
    send(m, "about My Patch");
    send(m, "file 1 Open Thing/O");
    send(m, "newitem 3");
    send(m, "end");
    std::string saved = script(m);
    EXPECT_NE(saved.find("#X about My Patch"), std::string::npos) << saved;
    EXPECT_NE(saved.find("#X file 1 Open Thing/O"), std::string::npos) << saved;
    EXPECT_NE(saved.find("#X newitem 3"), std::string::npos) << saved;
    // No closeitem was sent above; saving writes this line of its own accord.
    EXPECT_NE(saved.find("#X closeitem"), std::string::npos) << saved;

    // Six menus: a menu of its own with a disabled item; read back from the
    // saved script into a new box, the same script again.
    t_jbox *b6 = object_box(p, "menubar 6");
    object *m6 = b6->b_object;
    send(m6, "about Six");
    // Menus with a title of their own start at index 5, and the box's argument is the highest
    // index allowed. "menubar 6" therefore has room for 5 and 6.
    send(m6, "menutitle 5 Tools");
    send(m6, "item 5 1 (Run");
    send(m6, "item 5 2 Walk/W");
    send(m6, "end");
    std::string first = script(m6);
    t_jbox *again = object_box(p, "menubar 6");
    object *ma = again->b_object;
    t_atom_long n = 0;
    atom *av = nullptr;
    atom_setparse(&n, &av, first.c_str());
    // Every "#X" message after the "#N" line, to the new box.
    t_atom_long i = 0;
    // The saved text opens with the "#N" line that creates the box. This stops at its semicolon,
    // and the increment after the loop steps over it.
    while (i < n && !(av[i].a_type == A_SEMI))
        ++i;
    ++i;
    while (i < n) {
        t_atom_long end = i;
        while (end < n && av[end].a_type != A_SEMI)
            ++end;
        // A message needs "#X" and a name, so shorter runs between semicolons are skipped. For "#X
        // item 5 2 Walk/W" the run is five atoms long, the name is the second, and 5 - 2 = 3
        // arguments follow it.
        if (end - i >= 2)
            object_method_typed(ma, atom_getsym(av + i + 1), end - i - 2, av + i + 2, nullptr);
        i = end + 1;
    }
    sysmem_freeptr(av);
    // The whole text is compared, "#N" line included, so both boxes must be made with the same
    // argument.
    EXPECT_EQ(script(ma), first);
    EXPECT_NE(first.find("#X menutitle 5 Tools"), std::string::npos) << first;
    EXPECT_NE(first.find("#X item 5 1 (Run"), std::string::npos) << first;
}

TEST_F(MenubarBox, ScriptMessagesOutOfOrderAreRefusedWithTheirErrors)
{
    t_jbox *b = object_box(p, "menubar 5");
    object *m = b->b_object;
    send(m, "end"); // the script the box was made for never came
    console_takerows();
    // With argument 5 the lowest and highest menu index are both 5, which is why 4 and 9 fail on
    // opposite sides. The last case relies on the two menutitle messages before it having failed:
    // had either set up menu 5, its item would be accepted.
    struct {
        const char *message;
        const char *error;
    } cases[] = {
        {"file 1 Open", "file: not reading a script"},
        {"about", "about: bad or missing arguments"},
        {"menutitle 4 Tools", "menutitle: index must be >= 5 (was 4)"},
        {"menutitle 9 Tools", "menutitle: index must be <= 5 (was 9)"},
        {"item 6 1 Run", "item: 6 illegal as item number"},
        {"item 5 1 Run", "item: menu 5 not initialized with menutitle message"},
    };
    for (const auto &c : cases) {
        send(m, c.message);
        // Taking the rows after each message keeps an error of one case from satisfying the next.
        std::vector<ConsoleRow> rows = console_takerows();
        EXPECT_TRUE(tyxtest::has_row(rows, 1, c.error)) << c.message;
    }
}

TEST_F(MenubarBox, AChoiceThroughTheReceiverSendsTheItemNumberOutOfItsMenu)
{
    t_jbox *b = object_box(p, "menubar 5");
    object *m = b->b_object;
    send(m, "about Choices");
    send(m, "file 7 Open Thing/O");
    send(m, "newitem 3");
    send(m, "end");
    t_jbox *file = object_box(p, "print file");
    // Outlet 1 belongs to the file menu, so the print box hears that menu's choices and nothing
    // from the other outlets.
    jpatcher_connectobj(p, b, 1, file, 0, 0, 0, 0);
    object *receiver = gensym("menubar")->s_thing;
    ASSERT_NE(receiver, nullptr);
    object_method(m, S("int"), reinterpret_cast<void *>(1));
    console_takerows();
    atom a;
    // The id packs the menu and the item number together; the 7 is the number given in "file 7
    // Open Thing/O".
    atom_setlong(&a, menubar_itemid(m, 2, 7));
    object_method_typed(receiver, S("anything_choice"), 1, &a, nullptr);
    object_method_typed(receiver, S("customnew"), 1, &a, nullptr);
    // Both messages carry the same atom, yet customnew prints 3, the number set by "newitem 3",
    // and not the 7 in the atom. Reading the rows also takes them away, which the check for no
    // rows after stop depends on.
    EXPECT_EQ(tyxtest::row_texts(0), (std::vector<std::string>{"7", "3"}));
    object_method(m, S("stop"));
    object_method_typed(receiver, S("customnew"), 1, &a, nullptr);
    EXPECT_TRUE(tyxtest::row_texts(0).empty());
}

} // namespace

// The script editor: the script without its "#N" line in the shell's box
// editor titled "menubar script" over the box; the confirmed text is the
// script again, a cancelled one changes nothing.
namespace {
// One call of the editor. The label and text are copied, so they can be checked after the call has
// returned; the box is kept only to compare its address.
struct editor_call {
    object *box;
    std::string label, text;
};
std::vector<editor_call> g_editor_calls;
std::string g_editor_answer;
bool g_editor_confirms = false;
// Stands in for the shell's editor. A cancel returns -1 and leaves the out pointer untouched. A
// confirm returns 0 and hands over a null-terminated copy of the answer, allocated with
// sysmem_newptr and not freed here. The call is recorded before the choice, so cancelled calls
// count too.
t_atom_long fake_editor(object *box, object *, const char *label, const char *text, t_atom_long,
                        char **out)
{
    g_editor_calls.push_back({box, label, text});
    if (!g_editor_confirms)
        return -1;
    *out = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(g_editor_answer.size() + 1)));
    std::memcpy(*out, g_editor_answer.c_str(), g_editor_answer.size() + 1);
    return 0;
}
} // namespace

TEST_F(MenubarBox, ADoubleClickEditsTheScriptInTheBoxEditor)
{
    t_jbox *b = object_box(p, "menubar 6");
    ASSERT_NE(b, nullptr);
    object *m = b->b_object;
    send(m, "about First");
    send(m, "menutitle 5 Tools");
    send(m, "item 5 1 Run");
    send(m, "end");
    std::string before = script(m);
    // The editor hook is global, so the one it replaces is kept and put back after the second
    // double click.
    auto was = tyx::patcher::set_box_editor(fake_editor);
    g_editor_calls.clear();
    g_editor_confirms = false;
    object_method(m, gensym("dblclick"));
    ASSERT_EQ(g_editor_calls.size(), 1u);
    EXPECT_EQ(g_editor_calls[0].box, &b->b_ob) << "over the box that holds it";
    EXPECT_EQ(g_editor_calls[0].label, "menubar script");
    EXPECT_EQ(g_editor_calls[0].text.find("#N"), std::string::npos) << g_editor_calls[0].text;
    EXPECT_NE(g_editor_calls[0].text.find("#X item 5 1 Run"), std::string::npos);
    EXPECT_EQ(script(m), before) << "cancelled: the script stays";

    g_editor_confirms = true;
    // Index 6 is the highest this box allows, and the old Tools menu sat at 5. A script merged
    // into the old one would still show Tools, so its absence proves the menus are replaced.
    g_editor_answer = "#X about Second; #X menutitle 6 Sounds; #X item 6 1 Play/P; #X end;";
    object_method(m, gensym("dblclick"));
    tyx::patcher::set_box_editor(was);
    std::string after = script(m);
    EXPECT_NE(after.find("#X about Second"), std::string::npos) << after;
    EXPECT_NE(after.find("#X menutitle 6 Sounds"), std::string::npos) << after;
    EXPECT_NE(after.find("#X item 6 1 Play/P"), std::string::npos) << after;
    EXPECT_EQ(after.find("Tools"), std::string::npos) << "the old menus went";
    // Nothing may stay bound to "#X" once the edited text has been read, or later "#X" lines would
    // still reach this box.
    EXPECT_EQ(gensym("#X")->s_thing, nullptr);
    EXPECT_TRUE(console_takerows().empty());
}
