// The system menu layer over its own records: how appended texts stand,
// shortcuts, references, the menu bar with the Help menu last, items by
// command id, popups through the backend and keys matched to items.
#include "menus_fixture.h"

using namespace menutest;

namespace {

// Menus are built by id and title, filled with items counted from 1, and then read back through
// the layer's getters, the bar's list or a key match. The fixture keeps each menu it makes and
// disposes of it in TearDown, so tests can make menus freely. Command ids tie an item to its text,
// its popup answer and its shortcut. Popups go to a replaceable backend, which a recorder stands
// in for here.
struct SysMenu : Menus {
    // The menu is not put in the bar; a test that needs it there inserts it. It is noted in made
    // for disposal at the end.
    MenuRef menu(const char *title = "M", int16_t id = 901)
    {
        MenuRef m = sysmenu_new(id, title);
        made.push_back(m);
        return m;
    }
    void TearDown() override
    {
        // The menus go before the base fixture is torn down. A test that disposes of one itself
        // must also take it out of made, or it would be disposed of twice here.
        for (MenuRef m : made)
            sysmenu_dispose(m);
        Menus::TearDown();
    }
    std::vector<MenuRef> made;
};

} // namespace

TEST_F(SysMenu, AppendedTextsStandAsTheLayerSetsThem)
{
    struct {
        const char *given, *shown;
    } cases[] = {
        {"Save/S", "Save/S"}, // a letter first: the text as it stands
        {"1/2", "1/2"},       // a digit first: through the placeholder, unchanged
        {"-a", " -a"},        // not a separator
        {"", " "},
        {"-", "-"},
        {"Plain", "Plain"},
    };
    for (auto &c : cases) {
        MenuRef m = menu();
        // The cast drops const from a string literal, so the append may read the text but must not
        // write into it.
        sysmenu_appenditem(m, const_cast<char *>(c.given));
        char out[256];
        sysmenu_gettext(m, 1, out);
        EXPECT_STREQ(out, c.shown) << c.given;
        EXPECT_EQ(sysmenu_itemcount(m), 1) << c.given;
    }
    MenuRef m = menu();
    sysmenu_appendrawitem(m, "ok");
    // The bytes 0xff and 0xfe never occur in UTF-8, so the new text is refused and "ok" has to
    // survive.
    sysmenu_settext(m, 1, "\xff\xfe"); // not UTF-8: the text stays
    char out[256];
    sysmenu_gettext(m, 1, out);
    EXPECT_STREQ(out, "ok");
    sysmenu_gettext(m, 7, out);
    EXPECT_STREQ(out, "") << "an item past the end has no text";
}

TEST_F(SysMenu, ShortcutsReferencesAndMarks)
{
    MenuRef m = menu();
    sysmenu_appendrawitem(m, "a");
    sysmenu_setshortcut(m, 1, 0, 'k', 1, 0, 0);
    EXPECT_EQ(tyx::shell::sysmenu_itemat(m, 1)->key, 0) << "enabled 0 changes nothing";
    // 1 | 8 is 9, and 9 & 7 leaves 1: the bit worth 8 is dropped before the modifiers are stored.
    sysmenu_setshortcut(m, 1, 1, 'k', 1 | 8, 0, 0);
    EXPECT_EQ(tyx::shell::sysmenu_itemat(m, 1)->key, 'k');
    EXPECT_EQ(tyx::shell::sysmenu_itemat(m, 1)->modifiers, 1) << "modifiers & 7";
    sysmenu_setshortcut(m, 1, 1, 9, 2, 0, kSysmenuDeleteGlyph);
    EXPECT_EQ(tyx::shell::sysmenu_itemat(m, 1)->glyph, kSysmenuDeleteGlyph);

    EXPECT_EQ(sysmenu_getreference(m, 0x6a6d656e), 0) << "no reference yet";
    // A reference is kept under its tag: the same tag gives 42 back, while a tag never set still
    // answers 0.
    sysmenu_setreference(m, 0x6a6d656e, 42);
    EXPECT_EQ(sysmenu_getreference(m, 0x6a6d656e), 42);
    EXPECT_EQ(sysmenu_getreference(m, 0x6f746872), 0);

    // Starting from -1 shows that the 0 was written by the call and is not left over from the
    // initial value.
    int16_t mark = -1;
    sysmenu_getcheck(m, 1, &mark);
    EXPECT_EQ(mark, 0);
    sysmenu_checkitem(m, 1, 1);
    sysmenu_getcheck(m, 1, &mark);
    EXPECT_NE(mark, 0);
}

TEST_F(SysMenu, TheHelpMenuStaysLastAndMenusAreFoundById)
{
    MenuRef a = menu("A", 910), b = menu("B", 911), c = menu("C", 912);
    MenuRef help = nullptr;
    ASSERT_EQ(sysmenu_gethelp(&help), 0);
    // Help goes in first to show that later menus still land ahead of it. The bar grows as help;
    // A, help; A, C, help; A, B, C, help.
    sysmenu_insert(help, 0);
    sysmenu_insert(a, 0);
    sysmenu_insert(c, 0);
    sysmenu_insert(b, 912); // before C
    EXPECT_EQ(tyx::shell::sysmenu_barmenus(), (std::vector<MenuRef>{a, b, c, help}));
    EXPECT_EQ(sysmenu_menufromid(911), b);
    sysmenu_deletemh(b);
    EXPECT_EQ(sysmenu_menufromid(911), nullptr);
    // The saved bar is a separate record: it outlives the clearing, and it can be disposed of
    // after setbar without emptying the bar. B was deleted before the save, so it does not come
    // back.
    sysmenu_bar *saved = sysmenu_getbar();
    sysmenu_clearbar();
    EXPECT_TRUE(tyx::shell::sysmenu_barmenus().empty());
    sysmenu_setbar(saved);
    sysmenu_disposebar(saved);
    EXPECT_EQ(tyx::shell::sysmenu_barmenus(), (std::vector<MenuRef>{a, c, help}));

    // An item of a submenu of the bar is found by its command id.
    MenuRef sub = menu("S", 913);
    sysmenu_appendrawitem(a, "sub");
    // sub is never inserted itself; the search by command id reaches it through the first item of
    // A.
    sysmenu_assignsubmenu(a, 1, sub);
    sysmenu_appendrawitem(sub, "deep");
    sysmenu_cmdid_set(sub, 1, 77);
    sysmenu_cmdid_settext(77, "deeper");
    char out[256];
    sysmenu_gettext(sub, 1, out);
    EXPECT_STREQ(out, "deeper");
    sysmenu_cmdid_settext(78, "none"); // no item has the id: nothing
    sysmenu_dispose(sub);
    EXPECT_EQ(tyx::shell::sysmenu_itemat(a, 1)->submenu, nullptr)
        << "a disposed menu leaves the items that hung it";
    // sub is already disposed of, so it must leave the list before TearDown walks it.
    made.erase(std::find(made.begin(), made.end(), sub));
}

TEST_F(SysMenu, PopupsAnswerTheChosenItemOrZero)
{
    // The recorder notes each popup asked for and chooses nothing until choose and chooseitem are
    // set, hence the 0 of the first call.
    recorder rec;
    MenuRef m = menu("P", 920);
    sysmenu_appendrawitem(m, "one");
    sysmenu_appendrawitem(m, "two");
    sysmenu_cmdid_set(m, 2, 5);
    EXPECT_EQ(sysmenu_cmdid_popup(m, 10, 20, 2), 0u) << "dismissed";
    ASSERT_EQ(rec.popups.size(), 1u);
    EXPECT_EQ(rec.popups[0].top, 10);
    EXPECT_EQ(rec.popups[0].left, 20);
    EXPECT_EQ(rec.popups[0].item, 2);
    rec.choose = m;
    rec.chooseitem = 2;
    // The menu's id stands in the high 16 bits and the item in the low ones: 920 * 65536 + 2 is
    // 60293122. The command id form below turns the same choice into the item's id, 5.
    EXPECT_EQ(sysmenu_popup(m, 0, 0, 0), (920 << 16) | 2);
    EXPECT_EQ(sysmenu_cmdid_popup(m, 0, 0, 0), 5u);
    EXPECT_EQ(sysmenu_menufromid(920), m) << "a popup stands in the submenu list";

    // Without a backend (no display) nothing is chosen.
    tyx::shell::sysmenu_setbackend(nullptr);
    EXPECT_EQ(sysmenu_popup(m, 0, 0, 0), 0);
}

TEST_F(SysMenu, AKeyMatchesTheEnabledItemOfItsShortcutInTheBar)
{
    MenuRef bar = menu("Bar", 930), sub = menu("Sub", 931);
    sysmenu_insert(bar, 0);
    sysmenu_appendrawitem(bar, "Open");
    sysmenu_setshortcut(bar, 1, 1, 'o', 0, 0, 0);
    sysmenu_cmdid_set(bar, 1, 11);
    sysmenu_appendrawitem(bar, "More");
    sysmenu_assignsubmenu(bar, 2, sub);
    sysmenu_appendrawitem(sub, "Save As");
    sysmenu_setshortcut(sub, 1, 1, 's', 1, 0, 0);
    sysmenu_cmdid_set(sub, 1, 12);
    sysmenu_appendrawitem(sub, "Delete");
    // This item is matched by the key 9 together with the true second argument of
    // sysmenu_matchkey, which the letter shortcuts leave false.
    sysmenu_setshortcut(sub, 2, 1, 9, 0, 0, kSysmenuDeleteGlyph);
    sysmenu_cmdid_set(sub, 2, 13);
    uint32_t id = 0;
    EXPECT_TRUE(tyx::shell::sysmenu_matchkey('O', false, 0, &id));
    EXPECT_EQ(id, 11u) << "letters match in either case";
    EXPECT_FALSE(tyx::shell::sysmenu_matchkey('o', false, 1, &id)) << "shift is not its shortcut";
    EXPECT_TRUE(tyx::shell::sysmenu_matchkey('S', false, 1, &id));
    EXPECT_EQ(id, 12u);
    EXPECT_TRUE(tyx::shell::sysmenu_matchkey(9, true, 0, &id));
    EXPECT_EQ(id, 13u);
    // The same key matched this item a few lines above, so the disabling alone makes the
    // difference.
    sysmenu_setitem(sub, 1, 0);
    EXPECT_FALSE(tyx::shell::sysmenu_matchkey('s', false, 1, &id)) << "a disabled item";
    EXPECT_FALSE(tyx::shell::sysmenu_matchkey('z', false, 0, &id));
}
