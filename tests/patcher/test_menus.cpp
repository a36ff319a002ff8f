// Popup menus headless: the menu's items, look-and-feel and submenu copies,
// the hover reports of a presentation, and where a menu is shown, through
// a scripted presenter that moves the highlight as the toolkit's menu would
// and answers a choice.
#include "graphics/menus/popupmenu_internal.h"
#include "graphics/objects/font_internal.h"
#include "tyx/jfont.h"
#include "support/console.h"
#include "views_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace viewtest;
using tyx::graphics::MenuItemComponent;

namespace {

struct Report {
    std::string text;
    t_atom_long id, active, ticked, separator;
    bool operator==(const Report &o) const
    {
        return text == o.text && id == o.id && active == o.active && ticked == o.ticked &&
               separator == o.separator;
    }
};

std::ostream &operator<<(std::ostream &os, const Report &r)
{
    return os << "{" << r.text << " " << r.id << " " << r.active << r.ticked << r.separator << "}";
}

std::vector<Report> &reports()
{
    static std::vector<Report> r;
    return r;
}

void hear(void *arg, const char *text, t_atom_long id, t_atom_long active, t_atom_long ticked,
          t_atom_long separator)
{
    EXPECT_EQ(arg, &reports());
    reports().push_back({text, id, active, ticked, separator});
}

// What the scripted presenter saw and does.
struct Script {
    juce::Rectangle<int> target;
    int visible_item = -1;
    std::function<int(t_jpopupmenu *)> act; // the choice; may move the highlight first
    int shown = 0;
};
Script &script()
{
    static Script s;
    return s;
}

int scripted(t_jpopupmenu *menu, const juce::PopupMenu::Options &options)
{
    Script &s = script();
    s.shown++;
    s.target = options.getTargetScreenArea();
    s.visible_item = options.getItemThatMustBeVisible();
    return s.act ? s.act(menu) : 0;
}

// Highlights one item of the menu shown (by its text; null: none), as the
// toolkit does, and lets the presentation look.
void highlight(t_jpopupmenu *menu, const char *text)
{
    for (MenuItemComponent *item : tyx::graphics::popupmenu_items(*menu, true))
        item->setHighlighted(text && item->text == text);
    tyx::graphics::popupmenu_pollhover();
}

struct Item {
    std::string text;
    int id;
    bool enabled, ticked, submenu;
};

std::vector<Item> items(const juce::PopupMenu &m)
{
    std::vector<Item> out;
    for (juce::PopupMenu::MenuItemIterator it(m); it.next();) {
        const auto &i = it.getItem();
        out.push_back(
            {i.text.toStdString(), i.itemID, i.isEnabled, i.isTicked, i.subMenu != nullptr});
    }
    return out;
}

class Menus : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        reports().clear();
        script() = Script{};
        was_presenter = tyx::graphics::popupmenu_setpresenter(scripted);
        menu = jpopupmenu_create();
    }
    void TearDown() override
    {
        jpopupmenu_setitemcallback(nullptr, nullptr);
        jpopupmenu_destroy(menu);
        tyx::graphics::popupmenu_setpresenter(was_presenter);
        ViewTest::TearDown();
    }
    t_jpopupmenu *menu = nullptr;
    tyx::graphics::menu_presenter was_presenter = nullptr;
};

const t_jrgba k_red{1, 0, 0, 1}, k_green{0, 1, 0, 1}, k_blue{0, 0, 1, 1}, k_white{1, 1, 1, 1};

} // namespace

TEST_F(Menus, ItemsKeepTheirFlagsTextsAndColours)
{
    t_jrgba red = k_red;
    jpopupmenu_additem(menu, 1, "plain", nullptr, 0, 0, nullptr);
    jpopupmenu_additem(menu, 2, "ticked", nullptr, 5, 0, nullptr);
    jpopupmenu_additem(menu, 3, "inactive", &red, 0, 1, nullptr);
    jpopupmenu_addseperator(menu);
    jpopupmenu_addheader(menu, "Section");
    jpopupmenu_additem(menu, 4, "\xc3\xa9t\xc3\xa9", nullptr, 0, 0, nullptr); // UTF-8
    jpopupmenu_addownerdrawitem(menu, 5, nullptr);
    std::vector<Item> got = items(*menu);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].text, "plain");
    EXPECT_TRUE(got[0].enabled && !got[0].ticked);
    EXPECT_TRUE(got[1].ticked);
    EXPECT_FALSE(got[2].enabled);
    EXPECT_EQ(got[4].text, "Section");
    EXPECT_EQ(got[5].text, "\xc3\xa9t\xc3\xa9");
    juce::PopupMenu::MenuItemIterator it(*menu);
    for (int i = 0; i < 3; i++)
        it.next();
    EXPECT_EQ(it.getItem().colour, juce::Colours::red);
    EXPECT_EQ(menu->lookandfeel(), nullptr); // drawn by the application's look
}

TEST_F(Menus, ColoursAndFontsGiveTheMenuTheStandardLookWithThem)
{
    const int ids[] = {juce::PopupMenu::textColourId, juce::PopupMenu::backgroundColourId,
                       juce::PopupMenu::highlightedTextColourId,
                       juce::PopupMenu::highlightedBackgroundColourId,
                       juce::PopupMenu::headerTextColourId};
    juce::LookAndFeel_V4 standard;
    t_jrgba blue = k_blue;
    jpopupmenu_setheadercolor(menu, &blue);
    ASSERT_NE(menu->lookandfeel(), nullptr);
    for (int id : ids)
        EXPECT_EQ(menu->lookandfeel()->findColour(id), id == juce::PopupMenu::headerTextColourId
                                                           ? juce::Colours::blue
                                                           : standard.findColour(id))
            << std::hex << id;

    JPopupMenuLookAndFeel *lf = menu->lookandfeel();
    jpopupmenu_setcolors(menu, k_red, k_green, k_blue, k_white);
    EXPECT_EQ(menu->lookandfeel(), lf); // made once
    EXPECT_EQ(lf->findColour(0x1000600), juce::Colours::red);
    EXPECT_EQ(lf->findColour(0x1000700), juce::Colour(0xff00ff00));
    EXPECT_EQ(lf->findColour(0x1000800), juce::Colours::blue);
    EXPECT_EQ(lf->findColour(0x1000900), juce::Colours::white);

    t_jfont *font =
        jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 23);
    jpopupmenu_setfont(menu, font);
    const juce::Font given = font->font;
    EXPECT_EQ(lf->getPopupMenuFont(), given);
    jfont_destroy(font); // the menu keeps its own copy
    EXPECT_EQ(lf->getPopupMenuFont(), given);

    // Emptied, the menu keeps its look and shows only what comes after.
    jpopupmenu_additem(menu, 1, "old", nullptr, 0, 0, nullptr);
    jpopupmenu_clear(menu);
    jpopupmenu_additem(menu, 2, "new", nullptr, 0, 0, nullptr);
    ASSERT_EQ(items(*menu).size(), 1u);
    EXPECT_EQ(items(*menu)[0].text, "new");
    EXPECT_EQ(menu->lookandfeel(), lf);
}

TEST_F(Menus, ASubmenuIsCopiedAndItsLookOutlivesIt)
{
    t_jpopupmenu *sub = jpopupmenu_create();
    jpopupmenu_additem(sub, 10, "first", nullptr, 0, 0, nullptr);
    jpopupmenu_setcolors(sub, k_red, k_green, k_blue, k_white);
    JPopupMenuLookAndFeelPtr sub_look = sub->own_lookandfeel; // one more holder
    ASSERT_NE(sub_look, nullptr);
    jpopupmenu_addsubmenu(menu, "More", sub, 0);
    jpopupmenu_additem(sub, 11, "later", nullptr, 0, 0, nullptr); // not in the copy
    jpopupmenu_destroy(sub);
    EXPECT_EQ(sub_look->getReferenceCount(), 2); // the parent keeps it for its copy

    std::vector<Item> top = items(*menu);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_TRUE(top[0].submenu && top[0].enabled);
    juce::PopupMenu::MenuItemIterator it(*menu);
    ASSERT_TRUE(it.next());
    std::vector<Item> inner = items(*it.getItem().subMenu);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].text, "first");

    jpopupmenu_destroy(menu);
    menu = nullptr;
    EXPECT_EQ(sub_look->getReferenceCount(), 1); // the parent let it go
}

TEST_F(Menus, HoverReportsNameTheItemUnderTheMouseAndNoneOnLeaving)
{
    t_jpopupmenu *sub = jpopupmenu_create();
    jpopupmenu_additem(sub, 20, "deep", nullptr, 1, 0, nullptr);
    jpopupmenu_additem(menu, 1, "one", nullptr, 0, 0, nullptr);
    jpopupmenu_additem(menu, 2, "two", nullptr, 0, 1, nullptr);
    jpopupmenu_addsubmenu(menu, "More", sub, 0);
    jpopupmenu_destroy(sub);
    jpopupmenu_setitemcallback(hear, &reports());
    script().act = [](t_jpopupmenu *m) {
        highlight(m, "one");
        highlight(m, "one"); // no change, no report
        highlight(m, "two");
        highlight(m, "deep");
        highlight(m, nullptr);
        highlight(m, "one");
        return 1;
    };
    EXPECT_EQ(jpopupmenu_popup(menu, t_pt{10, 10}, 0), 1);
    std::vector<Report> want = {{"one", 1, 1, 0, 0}, {"two", 2, 0, 0, 0}, {"deep", 20, 1, 1, 0},
                                {"", 0, 0, 0, 0},    {"one", 1, 1, 0, 0}, {"", 0, 0, 0, 0}};
    EXPECT_EQ(reports(), want); // the menu's closing ends the highlight

    reports().clear();
    jpopupmenu_setitemcallback(nullptr, nullptr);
    EXPECT_EQ(jpopupmenu_popup(menu, t_pt{10, 10}, 0), 1);
    EXPECT_TRUE(reports().empty());
}

TEST_F(Menus, AMenuShowsAtAPointBesideABoxOrAboveIt)
{
    jpopupmenu_additem(menu, 7, "seven", nullptr, 0, 0, nullptr);
    script().act = [](t_jpopupmenu *) { return 7; };
    EXPECT_EQ(jpopupmenu_popup(menu, t_pt{100.9, 50.2}, 7), 7);
    EXPECT_EQ(script().target, juce::Rectangle<int>(100, 50, 1, 1));
    EXPECT_EQ(script().visible_item, 7);

    // The box is at (40, 300) 120 x 20 on the canvas; the view's canvas
    // starts at (200, 100) on the screen.
    testview *v = add_view(200, 100);
    EXPECT_EQ(jpopupmenu_popup_nearbox(menu, box, &v->ob, 0), 7);
    EXPECT_EQ(script().target, juce::Rectangle<int>(240, 400, 120, 20));
    // A view in presentation shows the box's presentation rectangle.
    v->presentation = 1;
    jpopupmenu_popup_nearbox(menu, box, &v->ob, 0);
    EXPECT_EQ(script().target, juce::Rectangle<int>(205, 106, 70, 20));
    v->presentation = 0;

    // Above the box: from its top edge to the bottom of the work area (800),
    // so the menu opens upward; the offset moves the left edge once.
    jpopupmenu_popup_abovebox(menu, box, &v->ob, 0, 0);
    EXPECT_EQ(script().target, juce::Rectangle<int>(240, 400, 120, 400));
    jpopupmenu_popup_abovebox(menu, box, &v->ob, -60, 0);
    EXPECT_EQ(script().target, juce::Rectangle<int>(180, 400, 120, 400));

    // A view that cannot convert leaves the corner at (0, 0).
    testview *blind = add_view(200, 100, true, false);
    jpopupmenu_popup_nearbox(menu, box, &blind->ob, 0);
    EXPECT_EQ(script().target, juce::Rectangle<int>(0, 0, 120, 20));
    EXPECT_EQ(script().shown, 6);
}

TEST_F(Menus, ClosingWithoutAChoiceGivesZeroAndNullMenusAreRefused)
{
    jpopupmenu_additem(menu, 3, "three", nullptr, 0, 0, nullptr);
    EXPECT_EQ(jpopupmenu_popup(menu, t_pt{0, 0}, 0), 0);
    EXPECT_EQ(jpopupmenu_popup(nullptr, t_pt{0, 0}, 0), 0);
    jpopupmenu_destroy(nullptr);
    jpopupmenu_additem(nullptr, 1, "x", nullptr, 0, 0, nullptr);
    jpopupmenu_addsubmenu(menu, "none", nullptr, 0);
    EXPECT_EQ(items(*menu).size(), 1u);
    EXPECT_EQ(script().shown, 1);
}

// The listener set: one listener once, asked in reverse for a click outside.
TEST_F(Menus, TheListenerSetHoldsEachListenerOnce)
{
    struct Keep : juce::PopupMenuListener {
        bool answer;
        int heard = 0;
        explicit Keep(bool a) : answer(a) {}
        void mouseOverMenuItem(juce::PopupMenu *, const juce::String &, int, bool, bool,
                               bool) override
        {
            heard++;
        }
        bool mouseOutsideMenu(juce::PopupMenu *) override { return answer; }
    } yes(true), no(false);
    EXPECT_FALSE(menu->clickOutsideMenu()); // the system's listener keeps menus closing
    menu->addPopupMenuListener(&yes);
    menu->addPopupMenuListener(&yes);
    menu->addPopupMenuListener(nullptr);
    EXPECT_EQ(menu->listeners.size(), 2);
    menu->addPopupMenuListener(&no);
    // Asked from the last to the first: the answer is the system's own
    // listener's, added first.
    EXPECT_FALSE(menu->clickOutsideMenu());
    menu->highlightedItemChanged(1, "a", true, false, false);
    EXPECT_EQ(yes.heard, 1);
    menu->removePopupMenuListener(&yes);
    menu->removePopupMenuListener(&no);
    EXPECT_TRUE(juce::ignoreClickOutsideMenu());
}

// The toolkit's own menu needs a display and the main thread; without them a
// menu is not shown, and the console says why.
TEST_F(Menus, WithoutADisplayTheToolkitsMenuIsNotShown)
{
    if (tyx::graphics::displays_available())
        GTEST_SKIP() << "a display is there";
    tyx::graphics::popupmenu_setpresenter(nullptr);
    jpopupmenu_additem(menu, 3, "three", nullptr, 0, 0, nullptr);
    tyxtest::rows();
    EXPECT_EQ(jpopupmenu_popup(menu, t_pt{0, 0}, 3), 0);
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "popup menu: no display to show it on"));
}

// An item is drawn by the menu's look: its own text colour, and the menu's
// highlight colour while highlighted.
TEST_F(Menus, ItemsAreDrawnWithTheMenusColours)
{
    t_jrgba red = k_red;
    jpopupmenu_setcolors(menu, k_green, k_white, k_white, k_blue);
    jpopupmenu_additem(menu, 1, "WWWWWW", &red, 0, 0, nullptr);
    jpopupmenu_additem(menu, 2, "WWWWWW", nullptr, 0, 0, nullptr);
    auto count = [](MenuItemComponent *item, bool highlighted, juce::Colour like) {
        item->setHighlighted(highlighted);
        item->setSize(120, 24);
        juce::Image image = item->createComponentSnapshot(item->getLocalBounds());
        int n = 0;
        for (int y = 0; y < image.getHeight(); y++)
            for (int x = 0; x < image.getWidth(); x++) {
                juce::Colour c = image.getPixelAt(x, y);
                if (std::abs(c.getRed() - like.getRed()) < 40 &&
                    std::abs(c.getGreen() - like.getGreen()) < 40 &&
                    std::abs(c.getBlue() - like.getBlue()) < 40 && c.getAlpha() > 200)
                    n++;
            }
        item->setHighlighted(false);
        return n;
    };
    std::vector<MenuItemComponent *> all = tyx::graphics::popupmenu_items(*menu, false);
    ASSERT_EQ(all.size(), 2u);
    for (MenuItemComponent *item : all)
        item->setLookAndFeel(menu->lookandfeel());
    EXPECT_GT(count(all[0], false, juce::Colours::red), 10);
    EXPECT_EQ(count(all[1], false, juce::Colours::red), 0);
    EXPECT_GT(count(all[1], false, juce::Colour(0xff00ff00)), 10);
    EXPECT_GT(count(all[1], true, juce::Colours::blue), 120 * 10);
    EXPECT_LT(count(all[1], false, juce::Colours::blue), 10);
    for (MenuItemComponent *item : all)
        item->setLookAndFeel(nullptr);
}
