// The cell components without a display, through a scripted client: the
// check box's begin, value and end (and no end once its table went), the
// label's number drag (held by a client's limits, brought back from the
// edge of its display), the file button (a folder, a file's bare name only
// when the search path finds that very file), the text window, units and
// value menus, the menu cell (one item opens none) and the font menu with
// its recent and favourite fonts, the slider, the colour swatch, and the
// light yellow of the menus.
#include "cells_fixture.h"
#include "dataview/component/menus_internal.h"
#include "files/dialogs/dialogs_internal.h"
#include "files/paths/path_internal.h"
#include "graphics/input/displays_internal.h"
#include "shell/fontpanel/fontpanel_internal.h"
#include "support/scratchdir.h"
#include "tyx/fileformat.h"
#include "tyx/path.h"
#include "view/lookandfeel/lookandfeel_internal.h"

using namespace dvtest;
using namespace tyx::dataview;

namespace {

using Lines = std::vector<std::string>;

// Holds the scripted menu presenter for one test: menus that open are recorded in menus_shown()
// and answered with the item number in menu_choice(). Both are reset here because they outlive the
// test. The destructor takes the presenter out again, also when an ASSERT leaves the test early.
struct Presenter {
    Presenter()
    {
        menus_shown().clear();
        menu_choice() = 0;
        set_menu_presenter(scripted_presenter);
    }
    ~Presenter() { set_menu_presenter(nullptr); }
};

TEST_F(CellsTest, ACheckBoxShowsItsValueAndReportsAClickBetweenBeginAndEnd)
{
    object *c = cells_column("c", 1, 0);
    // Two rows, but only row 0 is given a value below: a check box whose client has none must show
    // as off.
    fill(dv, "a", {"", ""});
    value("c", 0, {long_atom(1)});
    DataViewComponent *t = show();
    auto *box = cell<CheckBoxCustomComponent>(t, 0, c);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->getButton().getToggleState());
    EXPECT_FALSE(cell<CheckBoxCustomComponent>(t, 1, c)->getButton().getToggleState());
    // Taking the log also empties it, so what showing the table has logged does not reach the
    // exact comparison below.
    take_log();
    // The synchronous notification runs the listeners before it returns, so the log can be read at
    // once, without a pump().
    box->getButton().setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(take_log(), (Lines{"begin c r0", "value c r0 0", "end c r0"}));
    // The return key clicks it (later, as the toolkit's clicks come).
    EXPECT_TRUE(box->returnKeyPressed());
    pump();
    EXPECT_EQ(take_log(), (Lines{"begin c r0", "value c r0 1", "end c r0"}));
    // A column made a check-box column by the model alone is the same kind.
    object *plain = column("p");
    // This column has no entry in the client's script: the check box comes from the model's own
    // setting, and the table makes its cell when the content is updated.
    jcolumn_setcheckbox(plain, S("setvalue"));
    t->updateContent();
    EXPECT_NE(cell<CheckBoxCustomComponent>(t, 0, plain), nullptr);
}

TEST_F(CellsTest, ACheckBoxWhoseTableGoesWithTheValueSendsNoEnd)
{
    object *c = cells_column("c", 1, 0);
    fill(dv, "a", {""});
    DataViewComponent *t = show();
    auto *box = cell<CheckBoxCustomComponent>(t, 0, c);
    ASSERT_NE(box, nullptr);
    // The client, told the value, lets go of its table: the box goes too.
    owning_pv *pv = pv_of(t);
    script().onvalue = [pv] {
        script().onvalue = nullptr;
        opv_setcontained(pv, nullptr, nullptr);
    };
    take_log();
    // The table and the box are gone when this call returns, so nothing after it may use box or t.
    box->getButton().setToggleState(true, juce::sendNotificationSync);
    // The log stops at the value: "end" would have to come from a box that no longer exists.
    EXPECT_EQ(take_log(), (Lines{"begin c r0", "value c r0 1"}));
}

// Drives the label's mouse handlers directly. Each drag step adds the pixels moved since the last
// one to the value the client now holds, not to the value at mouse down, so a client that limits
// the number also limits where the next step starts.
TEST_F(CellsTest, DraggingALabelUpChangesItsNumberWithinTheClientsLimits)
{
    object *n = cells_column("n", 2, opt_dragint);
    object *f = cells_column("f", 2, opt_dragfloat);
    fill(dv, "a", {""});
    value("n", 0, {long_atom(10)});
    value("f", 0, {float_atom(1.0)});
    DataViewComponent *t = show();
    auto *whole = cell<LabelCustomComponent>(t, 0, n);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getLabel().getText(), "10");
    BoxyLabel &l = whole->getLabel();
    const juce::Point<int> down(5, 5);
    take_log();
    // The press is at y 5 and the first drag ends at y 0: 5 pixels up on a value of 10 gives 15.
    // No value is written by the press itself.
    l.mouseDown(mouse_at(&l, down, down));
    l.mouseDrag(mouse_at(&l, {5, 0}, down));
    EXPECT_EQ(script().values["n/r0"].size(), 1u);
    EXPECT_EQ(atom_getlong(&script().values["n/r0"][0]), 15) << "5 pixels up, 5 more";
    // From here the client keeps at most 17. The drag to y -5 asks for 15 + 5 = 20 and 17 is kept;
    // the drag to y -10 asks for 17 + 5 = 22, not 25, and 17 is kept again. The log shows the
    // numbers asked for, the script's values the one kept.
    script().highest = 17;
    l.mouseDrag(mouse_at(&l, {5, -5}, down));
    l.mouseDrag(mouse_at(&l, {5, -10}, down));
    l.mouseUp(mouse_at(&l, {5, -10}, down));
    EXPECT_EQ(take_log(),
              (Lines{"begin n r0", "value n r0 15", "value n r0 20", "value n r0 22", "end n r0"}))
        << "each step from the value the client kept";
    EXPECT_EQ(atom_getlong(&script().values["n/r0"][0]), 17);
    EXPECT_FALSE(l.isDragging());

    script().highest = 1e9;
    BoxyLabel &fl = cell<LabelCustomComponent>(t, 0, f)->getLabel();
    fl.mouseDown(mouse_at(&fl, down, down));
    fl.mouseDrag(mouse_at(&fl, {5, 0}, down));
    fl.mouseUp(mouse_at(&fl, {5, 0}, down));
    // In a float column a pixel counts a hundredth: 5 pixels up take 1.0 to 1.05. The comparison
    // has a tolerance because 1.05 has no exact binary form.
    EXPECT_NEAR(atom_getfloat(&script().values["f/r0"][0]), 1.05, 1e-6);
}

// Stands in for the real displays with a single one of 200 by 200 whose two areas are the same, so
// its middle is (100, 100) whatever machine runs the test.
void one_display(std::vector<tyx::graphics::display_area> &out, bool)
{
    out.push_back({{0, 0, 200, 200}, {0, 0, 200, 200}});
}

TEST_F(CellsTest, ADragNearTheEdgeOfItsDisplayGoesOnFromTheMiddle)
{
    // The source is global. It is set before the drag starts and put back on the test's last line,
    // or later tests would see this one small display.
    tyx::graphics::displays_setsource(one_display);
    object *n = cells_column("n", 2, opt_dragint);
    fill(dv, "a", {""});
    value("n", 0, {long_atom(0)});
    DataViewComponent *t = show();
    BoxyLabel &l = cell<LabelCustomComponent>(t, 0, n)->getLabel();
    // The screen's (100, 100) in the label's own coordinates, so that the offsets below are screen
    // distances wherever the label lies in its table.
    juce::Point<int> down = l.getLocalPoint(nullptr, juce::Point<int>(100, 100));
    l.mouseDown(mouse_at(&l, down, down));
    // 95 pixels up reaches y 5, outside the area 10 pixels in: the next move
    // counts from the middle (y 100).
    l.mouseDrag(mouse_at(&l, down - juce::Point<int>(0, 95), down));
    EXPECT_EQ(atom_getlong(&script().values["n/r0"][0]), 95);
    // This point is at screen y 97. Counted from the middle it is 3 pixels up, 95 + 3 = 98;
    // counted from the last position, y 5, it would be 92 pixels down and give 3.
    l.mouseDrag(mouse_at(&l, down - juce::Point<int>(0, 3), down));
    EXPECT_EQ(atom_getlong(&script().values["n/r0"][0]), 98);
    l.mouseUp(mouse_at(&l, down - juce::Point<int>(0, 3), down));
    tyx::graphics::displays_setsource(nullptr);
}

// ---- the file button

std::string g_chosen; // the file (or folder) the scripted dialog answers

// Answers at once with g_chosen, as if the user had confirmed. It writes to the same log as the
// client, so a test can check that the dialog comes before the "begin".
bool scripted_dialog(tyx::files::dialog_request &r, tyx::files::dialog_answer &a)
{
    log().push_back(r.mode == tyx::files::DIALOG_FOLDER ? "dialog folder" : "dialog open");
    a.posix = g_chosen;
    return true;
}

// The text expected for a folder, in the path form the cell shows: the folder is registered and
// asked for with an empty file name, which leaves the folder's path alone.
std::string pathname(const std::string &posix)
{
    int16_t folder = tyx::files::path_registerposix(posix);
    char full[TYX_PATH_CHARS];
    path_topathname(folder, "", full);
    return full;
}

// Adds the scripted file dialog and a scratch folder to the cell tests. The dialog presenter and
// the search path are both shared by the whole process, so TearDown puts back the earlier
// presenter and removes each folder that search() has added.
class FileCells : public CellsTest {
protected:
    void SetUp() override
    {
        CellsTest::SetUp();
        previous = tyx::files::dialog_setpresenter(scripted_dialog);
    }
    void TearDown() override
    {
        tyx::files::dialog_setpresenter(previous);
        for (int16_t key : added)
            path_removepath(key);
        CellsTest::TearDown();
    }
    // Makes a folder in the scratch directory and puts it on the search path. The id is kept in
    // added, which is what TearDown goes through; a folder added any other way would stay on the
    // path for later tests.
    int16_t search(const std::string &name)
    {
        std::filesystem::create_directories(dir / name);
        int16_t id = tyx::files::path_registerposix(dir / name);
        path_addpath(id, 0, 0);
        added.push_back(id);
        return id;
    }
    // Chooses with the cell's button; the label's text afterwards.
    std::string choose(LabelCustomComponent *cell, const std::string &posix)
    {
        // Must be set before the click: the dialog is answered inside buttonClicked(), which is
        // also why the label can be read straight after it.
        g_chosen = posix;
        cell->buttonClicked(cell->getFileButton());
        return cell->getLabel().getText().toStdString();
    }
    // Destroyed with the fixture, after TearDown, so the folders still exist while they are taken
    // off the search path.
    ScratchDir dir;
    std::vector<int16_t> added;
    tyx::files::dialog_presenter previous = nullptr;
};

TEST_F(FileCells, AFolderColumnAsksForAFolderAndKeepsItsPath)
{
    object *c = cells_column("c", 2, opt_file | opt_choose);
    // The type makes the button ask for a folder instead of a file, which the first log line below
    // confirms.
    script().filetypes["c"] = {TYX_FOURCC('f', 'o', 'l', 'd')};
    fill(dv, "a", {""});
    DataViewComponent *t = show();
    auto *label = cell<LabelCustomComponent>(t, 0, c);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getFileButton(), nullptr);
    EXPECT_EQ(label->getFileButton()->getButtonText(), "choose");
    EXPECT_EQ(label->getFileButton()->getWidth(), 60);
    std::filesystem::create_directories(dir / "chosen");
    take_log();
    std::string text = choose(label, dir / "chosen");
    EXPECT_EQ(text, pathname(dir / "chosen"));
    Lines l = take_log();
    // The dialog, "begin", at least one value and "end". It is an ASSERT because the lines below
    // index the list. "begin" follows the dialog, so the client hears nothing before the choice is
    // made.
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(l[0], "dialog folder");
    EXPECT_EQ(l[1], "begin c r0");
    EXPECT_EQ(l.back(), "end c r0");
}

TEST_F(FileCells, AFileKeepsItsBareNameOnlyWhenTheSearchPathFindsThatVeryFile)
{
    object *c = cells_column("c", 2, opt_file | opt_choose | opt_symbol);
    script().filetypes["c"] = {TYX_TYPE_TEXT};
    fill(dv, "a", {""});
    std::filesystem::create_directories(dir / "first");
    std::filesystem::create_directories(dir / "second");
    // The same name in both folders and a second name in one only: that gives a file found first,
    // a file hidden by another, and a file found in the later folder.
    dir.write("first/same.txt", "one");
    dir.write("second/same.txt", "two");
    dir.write("second/only.txt", "only");
    // The order of these two calls matters: "first" is searched before "second", which is what
    // hides second/same.txt.
    search("first");
    search("second");
    DataViewComponent *t = show();
    auto *label = cell<LabelCustomComponent>(t, 0, c);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(choose(label, dir / "first/same.txt"), "same.txt");
    EXPECT_EQ(choose(label, dir / "second/only.txt"), "only.txt");
    // A file of the same name earlier on the path is another file: the
    // chosen one is kept by its full path.
    std::string full = choose(label, dir / "second/same.txt");
    EXPECT_NE(full, "same.txt");
    EXPECT_NE(full.find("second"), std::string::npos) << full;
    // Only one atom is turned into text here, so the match with the whole path shows that
    // opt_symbol stored it in one piece.
    EXPECT_EQ(atoms_text(1, script().values["c/r0"].data()), full) << "one symbol, as asked";
}

char *g_edited = nullptr;
std::string g_window;
// Replaces the shell's text window. It notes the text, the label and whether a component was
// passed, then gives back a copy of g_edited in a new sysmem block, one byte longer for the
// closing zero. With g_edited null it answers -1, a cancelled window, and leaves *out alone.
t_atom_long scripted_window(juce::Component *near, const char *text, const char *label, char **out)
{
    g_window = std::string(text) + " | " + label + (near ? " near" : "");
    if (!g_edited)
        return -1;
    *out = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(std::strlen(g_edited) + 1)));
    std::strcpy(*out, g_edited);
    return 0;
}

TEST_F(CellsTest, TheEditButtonOpensTheTextWindowAndKeepsWhatItGivesBack)
{
    object *c = cells_column("c", 2, opt_file | opt_edit);
    fill(dv, "a", {""});
    value("c", 0, {sym_atom("before")});
    DataViewComponent *t = show();
    auto *label = cell<LabelCustomComponent>(t, 0, c);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFileButton()->getButtonText(), "edit");
    // Without a display the shell's window does not open.
    label->buttonClicked(label->getFileButton());
    EXPECT_EQ(label->getLabel().getText(), "before");
    set_text_window(scripted_window);
    // The cast only drops const to fit the variable's type; scripted_window reads the text and
    // never writes to it.
    g_edited = const_cast<char *>("after all");
    take_log();
    label->buttonClicked(label->getFileButton());
    EXPECT_EQ(g_window, "before | about c near");
    EXPECT_EQ(label->getLabel().getText(), "after all");
    EXPECT_EQ(take_log(), (Lines{"begin c r0", "value c r0 after all", "end c r0"}));
    // A null text makes the scripted window cancel, so the cell must keep the text of the edit
    // before.
    g_edited = nullptr;
    label->buttonClicked(label->getFileButton());
    EXPECT_EQ(label->getLabel().getText(), "after all") << "cancelled";
    set_text_window(nullptr);
}

TEST_F(CellsTest, AValueWithUnitsShowsTheNumberAndChoosesAnotherUnitKeepingIt)
{
    Presenter p;
    object *c = cells_column("u", 2, opt_units);
    script().units["u"] = {"ms", "s", "ticks"};
    fill(dv, "a", {""});
    // The value is two atoms, a number and its unit; the label shows the first one only.
    value("u", 0, {long_atom(10), sym_atom("ms")});
    DataViewComponent *t = show();
    auto *label = cell<LabelCustomComponent>(t, 0, c);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabel().getText(), "10");
    // The number takes six tenths of the cell's width. The press below is sent to the cell itself,
    // not to this label, and that opens the units menu.
    EXPECT_EQ(label->getLabel().getWidth(), label->proportionOfWidth(0.6f));
    take_log();
    menu_choice() = 2;
    label->mouseDown(mouse_at(label, {90, 5}, {90, 5}));
    ASSERT_EQ(menus_shown().size(), 1u);
    EXPECT_EQ(menus_shown()[0], (Lines{"1 ms", "2 s", "3 ticks"}));
    Lines l = take_log();
    // Only the last three lines are compared, so whatever opening the menu logs before them does
    // not matter here.
    EXPECT_EQ(std::vector<std::string>(l.end() - 3, l.end()),
              (Lines{"begin u r0", "value u r0 10 s", "end u r0"}));
    EXPECT_EQ(label->getLabel().getText(), "10");
    // A typed number keeps the unit.
    label->getLabel().setText("25", true);
    // The unit kept is "s", the one chosen from the menu above, not the "ms" the value began with.
    EXPECT_EQ(take_log(), (Lines{"begin u r0", "value u r0 25 s", "end u r0"}));
}

TEST_F(CellsTest, AMenuOfOneItemDoesNotOpenAndAChoiceIsWrittenAndReadBack)
{
    Presenter p;
    // Two ways of storing a choice: this column writes the item's text, the next one, with
    // opt_symbol, the item's index.
    object *m = cells_column("m", 5, 0);
    object *byindex = cells_column("i", 5, opt_symbol);
    script().menus["m"] = {"only"};
    script().menus["i"] = {"zero", "-", "two"};
    fill(dv, "a", {""});
    value("m", 0, {sym_atom("only")});
    value("i", 0, {long_atom(0)});
    DataViewComponent *t = show();
    auto *one = cell<MenuCustomComponent>(t, 0, m);
    ASSERT_NE(one, nullptr);
    take_log();
    one->mouseDown(mouse_at(one, {5, 5}, {5, 5}));
    EXPECT_TRUE(menus_shown().empty());
    EXPECT_TRUE(take_log().empty());
    // No update of the table follows: the cell asks the client for its items each time it is to
    // open, so the second item counts at once.
    script().menus["m"] = {"only", "other"};
    menu_choice() = 2;
    EXPECT_TRUE(one->returnKeyPressed());
    EXPECT_EQ(menus_shown().back(), (Lines{"1 only", "2 other"}));
    EXPECT_EQ(take_log(), (Lines{"begin m r0", "value m r0 other", "end m r0"}));
    // By index: the choice's number, and the cell re-reads it.
    auto *indexed = cell<MenuCustomComponent>(t, 0, byindex);
    // Item numbers start at 1 and the separator uses one up: "two" is item 3, and the value
    // written is its index from 0, 2.
    menu_choice() = 3;
    indexed->mouseDown(mouse_at(indexed, {5, 5}, {5, 5}));
    EXPECT_EQ(menus_shown().back(), (Lines{"1 zero", "-", "3 two"}));
    EXPECT_EQ(take_log(), (Lines{"begin i r0", "value i r0 2", "end i r0"}));
    EXPECT_EQ(indexed->getSelectedIndex(), 2);
    // A disabled cell opens nothing.
    menus_shown().clear();
    indexed->setEnabled(false);
    // The handler is called directly, so it is the cell's own code that has to notice that it is
    // disabled.
    indexed->mouseDown(mouse_at(indexed, {5, 5}, {5, 5}));
    EXPECT_TRUE(menus_shown().empty());
}

// The font panel's lists, as the test sets them.
dictionary *g_recent = nullptr, *g_favorites = nullptr;
std::vector<std::string> g_panel;
dictionary *recent() { return g_recent; }
dictionary *favorites() { return g_favorites; }
// Adds the font to the list as well as noting the call, so a font added while the menu is being
// built shows up in that same menu. addfavorite() below only notes the call.
void addrecent(symbol *s)
{
    dictionary_appendlong(g_recent, s, 1);
    g_panel.push_back(std::string("recent ") + s->s_name);
}
void addfavorite(symbol *s) { g_panel.push_back(std::string("favorite ") + s->s_name); }

TEST_F(CellsTest, TheFontMenuListsRecentAndFavouriteFontsAndEveryChoiceIsBracketed)
{
    Presenter p;
    g_recent = dictionary_new();
    g_favorites = dictionary_new();
    dictionary_appendlong(g_recent, S("Courier"), 1);
    dictionary_appendlong(g_favorites, S("Times"), 1);
    dictionary_appendlong(g_favorites, S("Helvetica"), 1);
    g_panel.clear();
    // The two dictionaries have to exist by now, as the calls hand them out whenever a menu is
    // built.
    set_fontlist_calls({recent, favorites, addrecent, addfavorite});
    object *f = cells_column("f", 5, opt_unit | opt_view);
    fill(dv, "a", {""});
    value("f", 0, {sym_atom("Monaco")});
    DataViewComponent *t = show();
    auto *menu = cell<MenuCustomComponent>(t, 0, f);
    ASSERT_NE(menu, nullptr);
    take_log();
    menu_choice() = 1001; // the second favourite
    menu->mouseDown(mouse_at(menu, {5, 5}, {5, 5}));
    ASSERT_EQ(menus_shown().size(), 1u);
    // The list held Courier alone; the cell adds its current font, Monaco, before building the
    // menu, hence item 4, marked as on. Times was added before Helvetica but comes second, so the
    // favourites are sorted by name, and 1001 is Times.
    EXPECT_EQ(menus_shown()[0],
              (Lines{"1 Show Fonts", "2 Clear", "-", "# Recently Used:", "3 Courier",
                     "4 Monaco (on)", "-", "# Favorites:", "1000 Helvetica", "1001 Times", "-",
                     "2000 Add \"Monaco\" to Favorites"}));
    EXPECT_EQ(g_panel, (Lines{"recent Monaco"}));
    EXPECT_EQ(take_log(), (Lines{"begin f r0", "value f r0 Times", "end f r0"}));
    menu_choice() = 2;
    menu->mouseDown(mouse_at(menu, {5, 5}, {5, 5}));
    EXPECT_EQ(take_log(), (Lines{"begin f r0", "value f r0 \"\"", "end f r0"}));
    // Adding the current font to the favourites sets no value.
    value("f", 0, {sym_atom("Monaco")});
    // Clear has emptied the cell, so Monaco was set again above: this item adds the cell's current
    // font. "begin" and "end" are still sent around a choice that writes nothing.
    menu_choice() = 2000;
    menu->mouseDown(mouse_at(menu, {5, 5}, {5, 5}));
    EXPECT_EQ(take_log(), (Lines{"begin f r0", "end f r0"}));
    EXPECT_EQ(g_panel.back(), "favorite Monaco");
    // With the shell's own font panel: the current font is its recent one.
    set_fontlist_calls({});
    // No item has the number 0, so nothing is chosen and the shell's real favourites are left
    // alone. Left at 2000, the choice would add Monaco to them.
    menu_choice() = 0;
    menu->mouseDown(mouse_at(menu, {5, 5}, {5, 5}));
    // With no favourites their heading is missing too, along with the separators around it.
    EXPECT_EQ(menus_shown().back(), (Lines{"1 Show Fonts", "2 Clear", "-", "# Recently Used:",
                                           "3 Monaco (on)", "2000 Add \"Monaco\" to Favorites"}));
    EXPECT_TRUE(dictionary_hasentry(fontpanel_getrecent(), S("Monaco")));
    // The scripted calls were replaced further up, so no menu can reach the two lists any more
    // when they are freed.
    object_free(g_recent);
    object_free(g_favorites);
}

TEST_F(CellsTest, ASliderWritesEveryValueWithoutBeginOrEnd)
{
    object *s = cells_column("s", 3, opt_unit | opt_symbol);
    fill(dv, "a", {""});
    value("s", 0, {float_atom(0.25)});
    DataViewComponent *t = show();
    auto *slider = cell<SliderCustomComponent>(t, 0, s);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getSlider().getMaximum(), 1);
    EXPECT_EQ(slider->getSlider().getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_DOUBLE_EQ(slider->getSlider().getValue(), 0.25);
    // Runs the messages still waiting before the log is emptied, so that nothing left over from
    // showing the cell mixes with the one line expected below.
    pump();
    take_log();
    slider->getSlider().setValue(0.5, juce::sendNotificationSync);
    EXPECT_EQ(take_log(), (Lines{"value s r0 0.50"}));
}

TEST_F(CellsTest, AColourOfThreeAtomsIsOpaqueAndAFourthIsItsAlpha)
{
    object *c = cells_column("c", 4, 0);
    fill(dv, "a", {"", "", ""});
    value("c", 0, {float_atom(1), float_atom(0), float_atom(0)});
    value("c", 1, {float_atom(0), float_atom(0), float_atom(1), float_atom(0.5)});
    value("c", 2, {float_atom(0), float_atom(1)}); // too few: the colour stays
    DataViewComponent *t = show();
    auto *red = cell<ColorCustomComponent>(t, 0, c);
    auto *blue = cell<ColorCustomComponent>(t, 1, c);
    auto *none = cell<ColorCustomComponent>(t, 2, c);
    ASSERT_TRUE(red && blue && none);
    EXPECT_EQ(red->getColour(), juce::Colours::red);
    // The tolerance is for the colour's 8-bit alpha: a half becomes 127 or 128 of 255, about 0.498
    // or 0.502.
    EXPECT_NEAR(blue->getColour().getFloatAlpha(), 0.5f, 0.01f);
    EXPECT_EQ(none->getColour(), juce::Colours::white);
    // The checkerboard shows through the translucent one only.
    juce::Image a = red->createComponentSnapshot(red->getLocalBounds(), true, 1.0f);
    juce::Image b = blue->createComponentSnapshot(blue->getLocalBounds(), true, 1.0f);
    EXPECT_EQ(a.getPixelAt(5, 5), a.getPixelAt(15, 5));
    EXPECT_NE(b.getPixelAt(5, 5), b.getPixelAt(15, 5));
    EXPECT_TRUE(near(a.getPixelAt(0, 5), juce::Colours::grey)) << "the frame";
}

TEST_F(CellsTest, TheFirstMenuCellTurnsTheApplicationsMenusLightYellow)
{
    object *m = cells_column("m", 5, 0);
    column("a");
    fill(dv, "a", {""});
    tyx::view::lookandfeel_install();
    tyx::view::TyxLookAndFeel *lf = tyx::view::lookandfeel_get();
    ASSERT_NE(lf, nullptr);
    // Checked before the table is shown, so that the yellow found afterwards can only come from
    // making the menu cell.
    EXPECT_NE(lf->findColour(juce::PopupMenu::backgroundColourId), juce::Colours::lightyellow);
    DataViewComponent *t = show();
    ASSERT_NE(cell<MenuCustomComponent>(t, 0, m), nullptr);
    EXPECT_EQ(lf->findColour(juce::PopupMenu::backgroundColourId), juce::Colours::lightyellow);
}

TEST_F(CellsTest, DisabledCellsAndRowsEnabledAgain)
{
    object *c = cells_column("c", 1, opt_disabled);
    object *l = cells_column("l", 2, 0);
    fill(dv, "a", {""});
    DataViewComponent *t = show();
    EXPECT_FALSE(cell<CheckBoxCustomComponent>(t, 0, c)->isEnabled());
    EXPECT_TRUE(cell<LabelCustomComponent>(t, 0, l)->isEnabled());
    // The row's setting outweighs the column's option both ways: enabling the row turns on the
    // check box that opt_disabled had off, and disabling it turns off the label, which has no such
    // option.
    jdataview_enablerow(dv, R(0), 1);
    EXPECT_TRUE(cell<CheckBoxCustomComponent>(t, 0, c)->isEnabled());
    jdataview_enablerow(dv, R(0), 0);
    EXPECT_FALSE(cell<LabelCustomComponent>(t, 0, l)->isEnabled());
    // Asked again for the same row, a cell is kept and loaded again.
    DataTableComponent *before = cell<DataTableComponent>(t, 0, l);
    value("l", 0, {sym_atom("again")});
    jdataview_redrawrow(dv, R(0));
    // The redraw is queued, so the queue has to run before the cell is looked at.
    sched_dequeue();
    // The same pointer as before: the component was given the new value in place and not made
    // again.
    EXPECT_EQ(cell<DataTableComponent>(t, 0, l), before);
    EXPECT_EQ(cell<LabelCustomComponent>(t, 0, l)->getLabel().getText(), "again");
}

} // namespace
