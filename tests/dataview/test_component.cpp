// The data view's table without a display: made through the maker start-up
// registered and owned by its patcher view; its painting probed in
// snapshots (the row colours, the gradient, the row insets, the grid, the
// filler rows, a client's own painting); its geometry (the automatic widths,
// the right column that follows the container); type-ahead on a clock of the
// test's; clicks, the column menu, hover and drags; the model's queries; and
// either side going first.
#include "component_fixture.h"
#include "dataview/component/menus_internal.h"
#include "view/drag/dragrecipient.h"
#include "view/drag/jdrag_internal.h"

using namespace dvtest;

namespace {

using Lines = std::vector<std::string>;

const juce::Colour white = juce::Colours::white;
// 0.95 × 255 is 242.25, which an 8-bit channel holds as 242.
const juce::Colour grey95(242, 242, 242);
// Black at 0.2 over white and over the 0.95 grey.
const juce::Colour gridOnWhite(204, 204, 204);
// Black at 0.2 leaves 0.8 of what lies beneath: 255 × 0.8 = 204 on white, and 242 × 0.8 = 193.6,
// so 194, on the grey.
const juce::Colour gridOnGrey(194, 194, 194);

// A component 300 × 200 holds the table 1 pixel inside (the model's inset),
// under a header 22 high: row r spans y 23 + 18r to 40 + 18r.
constexpr int rowTop(int r) { return 23 + 18 * r; }

// JUCE's table header names columns by int, so the model's wider id is narrowed once here for the
// header and cell calls.
int id_of(object *column) { return static_cast<int>(jcolumn_getid(column)); }

// Answers nothing at all.
object *mute_client()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        // No method is added between class_new and class_register, so the table finds no handler
        // for any cell message it looks up on this client. The object has the size of the
        // fixture's client struct.
        mclass *k = class_new("dvtest_mute", nullptr, nullptr, sizeof(client), nullptr, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return static_cast<object *>(object_alloc(c));
}

// The rows go in through jdataview_addrow with no cell texts, so stripes and grid have to come
// from the table's own defaults, with no help from the client.
TEST_F(TableTest, AClientThatAnswersNothingShowsBlankStripedRowsWithGridLines)
{
    object *mute = mute_client();
    made.push_back(mute);
    jdataview_setclient(dv, mute);
    column("a");
    column("b");
    for (int i = 0; i < 4; ++i)
        jdataview_addrow(dv, R(i));
    DataViewComponent *c = show();
    ASSERT_NE(c, nullptr);
    juce::Image img = shot(c);
    // The table starts at x 1 and both columns are 100 wide, so column a covers x 1 to 100 and b
    // covers 101 to 200. The last pixel of a column is its grid line, hence probes at 100 and 200;
    // 20 and 150 lie well inside a cell. Adding 8 to rowTop lands near the middle of an 18-pixel
    // row, clear of its edges.
    struct probe {
        int x, y;
        juce::Colour want;
    } probes[] = {
        {20, rowTop(0) + 8, white},
        {20, rowTop(1) + 8, grey95},
        {150, rowTop(2) + 8, white},
        {150, rowTop(3) + 8, grey95},
        {100, rowTop(0) + 8, gridOnWhite},
        {100, rowTop(1) + 8, gridOnGrey},
        {200, rowTop(3) + 8, gridOnGrey},
        // Below the last row, the filler rows go on with the stripes and
        // the grid.
        {20, rowTop(4) + 8, white},
        {20, rowTop(5) + 8, grey95},
        {100, rowTop(5) + 8, gridOnGrey},
    };
    for (const probe &p : probes)
        EXPECT_TRUE(near(img.getPixelAt(p.x, p.y), p.want))
            << p.x << "," << p.y << " is " << describe(img.getPixelAt(p.x, p.y));
    // No text anywhere in the cells.
    for (int x = 2; x < 98; ++x)
        ASSERT_TRUE(near(img.getPixelAt(x, rowTop(0) + 8), white)) << x;
    // A row or column the model does not have is an empty cell.
    char text[16] = "junk";
    // The buffer starts as "junk" so that the check after this one proves the call empties it,
    // besides returning -1. A caller that ignores the result still gets a valid string.
    EXPECT_EQ(c->getCellText(99, 99, text, sizeof text), -1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(c->getCellDoubleValue(99, 1), 0);
}

TEST_F(TableTest, TheCellTextIsDrawnAndAClientMayPaintACellItself)
{
    column("a");
    object *p = column("p");
    jcolumn_setcustompaint(p, S("paintcell"));
    fill(dv, "a", {"MMMMMMMM", ""});
    DataViewComponent *c = show();
    // Drops what making the table logged, so the log read at the end holds lines from painting
    // alone.
    take_log();
    juce::Image img = shot(c);
    int dark = 0;
    for (int x = 2; x < 98; ++x)
        for (int y = rowTop(0); y < rowTop(1); ++y)
            dark += img.getPixelAt(x, y).getBrightness() < 0.5f;
    // The area searched is 96 by 18 pixels, 1728 in all. Eight wide letters darken far more than
    // 20 of them, so the limit does not hang on the font or its smoothing, while an empty cell
    // would give none.
    EXPECT_GT(dark, 20) << "the text of row 0";
    // The client painted its cells in column p (x 100 .. 200).
    EXPECT_TRUE(near(img.getPixelAt(150, rowTop(0) + 8), juce::Colours::red))
        << describe(img.getPixelAt(150, rowTop(0) + 8));
    // Row 1 has an empty text and is still red: the custom painting does not depend on the cell
    // having anything to show.
    EXPECT_TRUE(near(img.getPixelAt(150, rowTop(1) + 8), juce::Colours::red));
    EXPECT_EQ(pv_of(c)->lent, nullptr) << "the context is taken back";
    Lines l = take_log();
    EXPECT_NE(std::find(l.begin(), l.end(), "paint p r1"), l.end());
}

// With the gradient on, the two row colours no longer alternate by row: each unselected row runs
// from the first at its top to the second at its bottom, so even and odd rows are expected to look
// alike.
TEST_F(TableTest, WithTheGradientRowsRunFromOneColourToTheOther)
{
    t_jrgba red = {1, 0, 0, 1}, blue = {0, 0, 1, 1}, green = {0, 0.5, 0, 1};
    jdataview_setrowcolor1(dv, &red);
    jdataview_setrowcolor2(dv, &blue);
    jdataview_setselectcolor(dv, &green);
    jdataview_setusegradient(dv, 1);
    column("a");
    fill(dv, "a", {"", "", ""});
    DataViewComponent *c = show();
    c->getTable()->selectRow(1);
    juce::Image img = shot(c);
    // Row 1 is left out because it is selected and is probed by itself below. Row 3 lies past the
    // three rows of the model and must be shaded like a real one.
    for (int r : {0, 2, 3 /* a filler row */}) {
        juce::Colour top = img.getPixelAt(20, rowTop(r) + 1);
        juce::Colour bottom = img.getPixelAt(20, rowTop(r) + 16);
        // Only the stronger channel is compared, since a pixel just inside the edge is already a
        // slight mix of both colours.
        EXPECT_GT(top.getRed(), top.getBlue()) << r << " " << describe(top);
        EXPECT_GT(bottom.getBlue(), bottom.getRed()) << r << " " << describe(bottom);
    }
    // The selected row: from the selection colour brightened to itself.
    juce::Colour top = img.getPixelAt(20, rowTop(1) + 1);
    juce::Colour bottom = img.getPixelAt(20, rowTop(1) + 17);
    // The selection green of 0.5 has a brightness near 0.5, so the top must be above about 0.6 for
    // the brightening to count.
    EXPECT_GT(top.getBrightness(), bottom.getBrightness() + 0.1f) << describe(top);
    // 0.5 × 255 rounds to 128. The tolerance of 10 allows for the last pixel row not being quite
    // at the gradient's end.
    EXPECT_TRUE(near(bottom, juce::Colour(0, 128, 0), 10)) << describe(bottom);
    EXPECT_EQ(bottom.getRed(), bottom.getBlue());
}

// Both row colours are the same grey, so striping cannot be mistaken for the inset, and the white
// of the line stands out from the fill.
TEST_F(TableTest, ATopRowInsetDrawsAWhiteLineExceptOnSelectedRows)
{
    t_jrgba grey = {0.5, 0.5, 0.5, 1}, green = {0, 1, 0, 1};
    jdataview_setrowcolor1(dv, &grey);
    jdataview_setrowcolor2(dv, &grey);
    jdataview_setselectcolor(dv, &green);
    // One pixel at the top and none at the bottom: the line is at rowTop(r), and the row's colour
    // begins at rowTop(r) + 1.
    jdataview_setrowinset(dv, 1, 0);
    column("a");
    fill(dv, "a", {"", "", ""});
    DataViewComponent *c = show();
    c->getTable()->selectRow(1);
    juce::Image img = shot(c);
    const juce::Colour mid(128, 128, 128);
    EXPECT_TRUE(near(img.getPixelAt(20, rowTop(0)), white))
        << describe(img.getPixelAt(20, rowTop(0)));
    EXPECT_TRUE(near(img.getPixelAt(20, rowTop(0) + 1), mid));
    EXPECT_TRUE(near(img.getPixelAt(20, rowTop(2)), white));
    EXPECT_FALSE(near(img.getPixelAt(20, rowTop(1)), white)) << "the selected row has none";
    // JUCE's lime is the full green 0, 255, 0 set as the selection colour; its Colours::green is
    // the darker 0, 128, 0.
    EXPECT_TRUE(near(img.getPixelAt(20, rowTop(1) + 1), juce::Colours::lime));
}

TEST_F(TableTest, ColoursByCellFillEachColumnAndTheRestOfTheRow)
{
    static symbol *const s_color = gensym("getcellcolor");
    // The lambda captures nothing, so the unary plus below can turn it into the plain function
    // pointer that class_addmethod takes. Symbols are unique for each name, so comparing pointers
    // is enough to tell the columns apart.
    auto cellcolor = [](client *, symbol *col, void *row, t_atom_long odd, t_jrgba *c) -> void * {
        *c = col == gensym("a") ? t_jrgba{1, 0, 0, 1} : t_jrgba{0, 0, 1, 1};
        return nullptr;
    };
    // The method goes on the client's class, not on this one object, and before show(), so the
    // table finds it however early it looks. A_CANT marks arguments that are raw C pointers, which
    // cannot be checked as message atoms.
    class_addmethod(object_class(tcl), TYX_METHOD(+cellcolor), "getcellcolor", A_CANT, 0);
    ASSERT_TRUE(zgetfn(tcl, s_color));
    column("a");
    column("b");
    fill(dv, "a", {""});
    DataViewComponent *c = show();
    juce::Image img = shot(c);
    EXPECT_TRUE(near(img.getPixelAt(50, rowTop(0) + 8), juce::Colours::red));
    EXPECT_TRUE(near(img.getPixelAt(150, rowTop(0) + 8), juce::Colours::blue));
    // Right of the last column: the row's own colour.
    EXPECT_TRUE(near(img.getPixelAt(250, rowTop(0) + 8), white));
}

TEST_F(TableTest, AnAutomaticColumnOfEmptyCellsIsFortyPixelsTimesTheZoom)
{
    object *a = column("a", 77);
    object *b = column("b", 0);
    // The flag is written straight into the column's struct, so nothing is notified; the stored
    // width of 77 stays and comes back into use when the flag is cleared below.
    column_of(a)->autosize = 1;
    fill(dv, "a", {"", ""});
    DataViewComponent *c = show();
    int id = static_cast<int>(jcolumn_getid(a));
    EXPECT_EQ(c->getColumnAutoSizeWidth(id), 40);
    EXPECT_EQ(c->getColumnAutoSizeWidth(static_cast<int>(jcolumn_getid(b))), 100)
        << "a stored width of 0";
    // The texts are swapped behind the table's back with no refresh, so the larger result shows
    // that the width is measured from the client's present texts at the call.
    cells()["a"] = {"", std::string(40, 'M')};
    EXPECT_GT(c->getColumnAutoSizeWidth(id), 100) << "the widest text + 8";
    cells()["a"] = {"", ""};
    // The minimum scales with the zoom: 40 × 2 = 80.
    pv_of(c)->zoom = 2;
    EXPECT_EQ(c->getColumnAutoSizeWidth(id), 80);
    // Without the flag the texts no longer matter and the stored width is used, zoomed as well: 77
    // × 2 = 154.
    column_of(a)->autosize = 0;
    EXPECT_EQ(c->getColumnAutoSizeWidth(id), 154);
}

TEST_F(TableTest, TheRightColumnTakesTheWidthTheContainerGivesWithinItsLimits)
{
    juce::Component patcher;
    patcher.setSize(300, 200);
    jdataview_setautosizeright(dv, 1);
    jdataview_setautosizerightcolumn(dv, 1);
    column("a");
    object *b = column("b");
    fill(dv, "a", {""});
    // The patcher view is built by hand here because its patchercomponent has to be set before
    // jdataview_patchervis makes the table: that component is the container the table follows.
    auto *pv = static_cast<owning_pv *>(object_alloc(owning_pv_class()));
    pv->zoom = 1;
    pv->patchercomponent = &patcher;
    pvs.push_back(&pv->ob);
    jdataview_patchervis(dv, &pv->ob);
    auto *c = dynamic_cast<DataViewComponent *>(pv->contained);
    ASSERT_NE(c, nullptr);
    // A width of 10 is plainly wrong, so the 300 checked next can only have come from the
    // container.
    c->setBounds(0, 0, 10, 200);
    sched_dequeue(); // the deferred set-up follows the container once
    EXPECT_EQ(c->getWidth(), 300);
    int idb = static_cast<int>(jcolumn_getid(b));
    juce::TableHeaderComponent &h = c->getTable()->getHeader();
    c->updateContent();
    // 298 visible, less the inset + 1 and the first column.
    EXPECT_EQ(h.getColumnWidth(idb), 298 - 2 - 100);
    patcher.setSize(400, 200);
    EXPECT_EQ(c->getWidth(), 400);
    // The same sum for the new width: 400 - 2 visible, less 2 and the first column's 100, gives
    // 296.
    EXPECT_EQ(h.getColumnWidth(idb), 296);
    // At a container width of 600 the column would need 598 - 2 - 100 = 496, above this maximum.
    // The new width is then refused as a whole: the column stays at 296 and is not stretched to
    // 300.
    jcolumn_setmaxwidth(b, 300);
    patcher.setSize(600, 200);
    EXPECT_EQ(h.getColumnWidth(idb), 296) << "beyond its maximum it keeps its width";
    // Without a horizontal scroll bar while the right column follows.
    EXPECT_FALSE(c->getTable()->getViewport()->isHorizontalScrollBarShown());
    // From here the table must ignore the container's size, which the next resize to 700 shows:
    // its width stays at 600.
    jdataview_patcherinvis(dv, &pv->ob);
    patcher.setSize(700, 200);
    EXPECT_EQ(c->getWidth(), 600) << "no longer following";
}

// ---- type-ahead on the test's clock

juce::uint32 g_now = 0;
// Time moves only when a test writes g_now, so pauses are exact and no test has to wait.
juce::uint32 test_clock() { return g_now; }

// Holds the test's clock for one scope. The destructor takes it out even when an ASSERT leaves the
// test early, so later tests do not run on a stopped clock.
struct ClockSet {
    ClockSet() { DataViewComponent::setTypeAheadClock(test_clock); }
    ~ClockSet() { DataViewComponent::setTypeAheadClock(nullptr); }
};

TEST_F(TableTest, TypeAheadGrowsWithinASecondAndStartsAgainAfterAPause)
{
    ClockSet clock;
    object *name = column("name");
    jdataview_setsearchcolumn(dv, name);
    fill(dv, "name", {"a1", "ab", "b", "d"});
    DataViewComponent *c = show();
    asking() = true;
    take_log();
    // Each key: what the client heard (the rows asked, the row selected).
    auto key = [&](juce::juce_wchar ch, juce::uint32 at) {
        // The clock is set before the key is sent, since the gap to the previous key decides
        // whether the typed text grows or starts afresh.
        g_now = at;
        bool used = c->otherKeyPressed(juce::KeyPress(static_cast<int>(ch), 0, ch), 0);
        int asked = 0;
        std::string chosen;
        // take_log empties the log, so each key reports its own lines and nothing from the key
        // before it.
        for (const std::string &line : take_log()) {
            // rfind with position 0 can match only at the start of the line, so this is a prefix
            // test. The prefix "selected name " is 14 characters long, which is where the row's
            // name is cut below.
            asked += line.rfind("ask name", 0) == 0;
            if (line.rfind("selected name ", 0) == 0)
                chosen = line.substr(14);
        }
        // The result is the count of rows asked, a space, the row selected and, if the key was
        // consumed, " used". A key that asks nothing, selects nothing and is consumed therefore
        // gives "0  used", with two spaces.
        return std::to_string(asked) + " " + chosen + (used ? " used" : "");
    };
    // The first key asks the client for the text of all four rows and picks the first match, a1 in
    // r0. The key is acted on yet reported as not consumed.
    EXPECT_EQ(key('a', 5000), "4 r0");
    EXPECT_EQ(c->typeAheadText(), "a");
    // 900 ms after the last key the text becomes "ab", which matches r1. No row is asked again, as
    // the texts from the first key are still held.
    EXPECT_EQ(key('b', 5900), "0 r1") << "within a second: ab, the cache kept";
    // 1100 ms have passed since the last key, so "ab" is dropped and so are the held texts: all
    // four rows are asked again, and "d" matches r3.
    EXPECT_EQ(key('d', 7000), "4 r3") << "after the pause: the empty text, then d";
    EXPECT_EQ(c->typeAheadText(), "d");
    // Consumed, but neither added to the text nor allowed to change the selection, though it comes
    // only 100 ms after the last key.
    EXPECT_EQ(key(' ', 7100), "0  used") << "the space bar is swallowed";
    EXPECT_EQ(c->typeAheadText(), "d");
    EXPECT_EQ(c->getTable()->getSelectedRow(), 3);
    // Keys with no character type nothing.
    EXPECT_EQ(key(0, 7200), "0 ");
}

TEST_F(TableTest, KeysReachTheModelUnlessKeyFocusIsOff)
{
    object *name = column("name");
    jdataview_setsearchcolumn(dv, name);
    jdataview_setenabledeletekey(dv, 1);
    fill(dv, "name", {"x", "y", "z"});
    DataViewComponent *c = show();
    tyx::view::TyxTableListBox *t = c->getTable();
    // The keys go in at the table, as real ones would, so the path from the table to type-ahead
    // and deletion is tested too.
    t->keyPressed(juce::KeyPress('y', 0, 'y'));
    EXPECT_EQ(t->getSelectedRow(), 1);
    t->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
    // The y key selected row 1, so the delete key took out r1 and left the other two in order.
    EXPECT_EQ(order(dv), "r0 r2");
    jdataview_setkeyfocusable(dv, 0);
    EXPECT_TRUE(c->ignoreAllKeyPresses());
    EXPECT_FALSE(t->getWantsKeyboardFocus());
    // Selected by hand so that both refused keys would have something to do: delete could remove
    // r0, and z matches r2. The unchanged selection and order then show that neither got through.
    t->selectRow(0);
    EXPECT_FALSE(t->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_FALSE(t->keyPressed(juce::KeyPress('z', 0, 'z')));
    EXPECT_EQ(t->getSelectedRow(), 0);
    EXPECT_EQ(order(dv), "r0 r2");
}

// ---- clicks, hover and drags

juce::MouseEvent event_on(juce::Component *on)
{
    // A single click at the origin with no modifier keys, so it is read neither as a popup click
    // nor as one that extends the selection. The same component is both the receiver and the
    // originator.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                            juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, on, on,
                            juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1,
                            false);
}

std::vector<std::string> g_menu;
int g_menu_choice = 0;
// Stands in for showing a menu: it notes the items and returns g_menu_choice at once, where a real
// menu would wait for the user. It appends to g_menu, so a test clears that list first.
int scripted_menu(juce::PopupMenu &menu, const juce::PopupMenu::Options &)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        g_menu.push_back(
            item.isSeparator ? "-" : item.text.toStdString() + (item.isEnabled ? "" : " (off)"));
    }
    return g_menu_choice;
}

TEST_F(TableTest, ClicksSelectTheRowAndTellTheClientAfterTheColumnsMenu)
{
    object *a = column("a");
    object *m = column("m");
    jcolumn_setcustommenu(m, S("colmenu"), S("colmenuresult"));
    fill(dv, "a", {"x", "y"});
    DataViewComponent *c = show();
    int ida = static_cast<int>(jcolumn_getid(a)), idm = static_cast<int>(jcolumn_getid(m));
    take_log();
    c->cellClicked(1, ida, event_on(c));
    EXPECT_EQ(c->getTable()->getSelectedRow(), 1);
    c->cellDoubleClicked(0, ida, event_on(c));
    // The double click on row 0 adds one line and no selection lines: selecting is the work of the
    // single click alone.
    EXPECT_EQ(take_log(), (Lines{"selectedrow r1", "selected a r1", "doubleclick a r0"}));

    tyx::dataview::set_menu_presenter(scripted_menu);
    g_menu.clear();
    g_menu_choice = 3;
    c->cellClicked(0, idm, event_on(c));
    EXPECT_EQ(g_menu, (Lines{"one", "-", "three"}));
    // The number the presenter returned reaches the client as it is, and before the selection
    // lines, so the client handles the menu while the earlier row is still selected.
    EXPECT_EQ(take_log(), (Lines{"menuresult m r0 3", "selectedrow r0", "selected m r0"}));
    // JUCE menus return 0 when dismissed without a choice. The row is still selected and told to
    // the client; just the menu result is missing.
    g_menu_choice = 0;
    c->cellClicked(1, idm, event_on(c));
    EXPECT_EQ(take_log(), (Lines{"selectedrow r1", "selected m r1"})) << "no choice, no result";
    // The presenter is global, so it is taken out again for the tests that follow. The checks
    // above are EXPECTs, which do not leave the test, so this line is reached.
    tyx::dataview::set_menu_presenter(nullptr);
}

// All three hint calls write to this one list, so the order between them can be checked as well as
// their contents.
std::vector<std::string> g_hints;
void hint_text(t_atom_long, const char *headline, const char *text)
{
    g_hints.push_back(std::string(headline) + ": " + text);
}
void hint_message(const char *category, const char *name)
{
    // The word "stored" sets hints looked up by category and name apart from those that bring
    // their own text.
    g_hints.push_back(std::string("stored ") + category + " " + name);
}
void hint_clear() { g_hints.push_back("clear"); }

TEST_F(TableTest, HoveringOverCellsAndHeaderCellsWritesTheirHints)
{
    g_hints.clear();
    // The functions are matched by position: text, then message, then clear.
    tyx::dataview::set_clue_calls({hint_text, hint_message, hint_clear});
    object *a = column("a");
    jcolumn_setcellcluemsg(a, S("hint"));
    fill(dv, "a", {"x", "y"});
    DataViewComponent *c = show();
    int ida = static_cast<int>(jcolumn_getid(a));
    juce::MouseEvent e = event_on(c);
    c->mouseEnteredCell(0, ida, e);
    c->mouseMovedInCell(0, ida, e); // the same cell: nothing
    // A new row in the same column writes its hint straight over the old one, with no clear in
    // between; a clear comes when the mouse leaves.
    c->mouseMovedInCell(1, ida, e);
    c->mouseExitedCell(1, ida, e);
    juce::TableHeaderComponent &h = c->getTable()->getHeader();
    c->tableHeaderMouseEnter(h, ida, e);
    c->tableHeaderMouseExit(h, ida, e);
    EXPECT_EQ(g_hints, (Lines{"cell: first", "cell: other", "clear",
                              "stored jdataview columnheader", "clear"}));
    tyx::dataview::set_clue_calls({});
}

// A drag container around the table, as the patcher component is.
struct Container : juce::Component, tyx::view::DragContainer {};

TEST_F(TableTest, ADraggedRowCarriesItsRowObjectWhereThereIsAContainer)
{
    column("a");
    fill(dv, "a", {"x", "y"});
    DataViewComponent *c = show();
    juce::SparseSet<int> rows;
    // The range is half-open, so it holds row 0 alone, while the row selected next is row 1.
    rows.addRange({0, 1});
    c->getTable()->selectRow(1);
    EXPECT_EQ(c->getDragSourceDescription(rows).toString(), "") << "dragging not enabled";
    jdataview_setdragenabled(dv, 1);
    EXPECT_EQ(c->getDragSourceDescription(rows).toString(), "") << "no container to drag in";
    Container container;
    // Being a child of the container is what lets the table find somewhere to drag; enabling
    // dragging was not enough, as the check before showed.
    container.addAndMakeVisible(c);
    juce::String token = c->getDragSourceDescription(rows).toString();
    // The description is a token in text form, which is turned back into the drag object here. The
    // same token is needed to release it.
    object *drag = jdrag_fromstring(token.toRawUTF8());
    ASSERT_NE(drag, nullptr) << token;
    EXPECT_EQ(jdrag_itemcount(drag), 1);
    jdrag_release(token.toRawUTF8());
    // A JUCE parent does not own its children, so this merely unlinks the table; its patcher view
    // still owns it.
    container.removeChildComponent(c);
    c->getTable()->deselectAllRows();
    EXPECT_EQ(c->getDragSourceDescription(rows).toString(), "") << "nothing selected";
}

// ---- the model's queries

TEST_F(TableTest, TheRowsAndTheSelectionAreBlocksTheCallerFrees)
{
    DataViewComponent *c = show();
    void **all = jdataview_getallrows(dv);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all[0], nullptr) << "an empty model: only the end";
    sysmem_freeptr(all);
    // Unlike the list of all rows, an empty selection gives no block at all, so a caller has to
    // test for null before reading the first entry.
    EXPECT_EQ(jdataview_getselectedrows(dv), nullptr);
    column("a");
    fill(dv, "a", {"x", "y", "z"});
    jdataview_setcanselectmultiple(dv, 1);
    c->getTable()->selectRow(2);
    // The last argument keeps row 2 selected while row 0 is added. Row 2 was selected first, yet
    // the block lists r0 before r2: it follows the table's order, not the order of selecting.
    c->getTable()->selectRow(0, false, false);
    void **sel = jdataview_getselectedrows(dv);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel[0], R(0));
    EXPECT_EQ(sel[1], R(2));
    EXPECT_EQ(sel[2], nullptr);
    sysmem_freeptr(sel);
    EXPECT_EQ(jdataview_selectedrowcount(dv), 2);
    jdataview_selectnone(dv);
    EXPECT_EQ(jdataview_selectedrowcount(dv), 0);
    jdataview_selectall(dv);
    EXPECT_EQ(jdataview_selectedrowcount(dv), 3);
    // Starting from -1 shows that the call really wrote the minimum of 0 checked below.
    double min = -1, max = -1, start = -1, size = -1;
    EXPECT_EQ(jdataview_getvertscrollvalues(dv, &min, &max, &start, &size), 0);
    EXPECT_EQ(min, 0);
}

TEST_F(TableTest, ACellsFilterValueIsTheClientsSymbolWhole)
{
    object *a = column("a");
    fill(dv, "a", {"x"});
    DataViewComponent *c = show();
    // A symbol's address does not fit the interface's long: it comes back as
    // the pointer it is.
    EXPECT_EQ(jdataview_getcellfilterval(dv, S("a"), R(0)), S("0123456789."));
    EXPECT_EQ(c->getCellFilterVal(0, id_of(a)), "0123456789.");
    EXPECT_EQ(c->getCellFilterVal(5, id_of(a)), "") << "no row, not asked";
}

TEST_F(TableTest, AColumnAddedBeforeAnotherTakesItsPlaceInTheHeader)
{
    object *a = column("a");
    object *b = column("b");
    DataViewComponent *c = show();
    // The third argument names the column that the new one goes in front of; without it x would
    // not land between a and b.
    object *x = jdataview_addcolumn(dv, S("x"), S("b"), 0);
    juce::TableHeaderComponent &h = c->getTable()->getHeader();
    // With false, hidden columns count too, so the index is a place among all the columns and not
    // just the visible ones.
    EXPECT_EQ(h.getColumnIdOfIndex(0, false), jcolumn_getid(a));
    EXPECT_EQ(h.getColumnIdOfIndex(1, false), jcolumn_getid(x));
    EXPECT_EQ(h.getColumnIdOfIndex(2, false), jcolumn_getid(b));
    // The model's display order is the table's.
    EXPECT_EQ(jdataview_getnthcolumn(dv, 1), x);
}

TEST_F(TableTest, WidthsRoundTripWithAHiddenColumnAsZero)
{
    object *cols[4];
    const char *names[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
        cols[i] = column(names[i], 60 + 10 * i);
    DataViewComponent *c = show();
    jcolumn_setvisible(cols[2], 0);
    juce::TableHeaderComponent &h = c->getTable()->getHeader();
    // The order is now d, a, b, c in the header, while the columns were added as a, b, c, d. The
    // saved text below must follow the header.
    h.moveColumn(static_cast<int>(jcolumn_getid(cols[3])), 0); // the user moved d first
    dictionary *d = nullptr;
    // d goes in as null and comes back as a new dictionary, which the test frees once the widths
    // are restored.
    jdataview_savecolumnwidths(dv, &d);
    ASSERT_NE(d, nullptr);
    t_atom_long count = 0;
    symbol **keys = nullptr;
    ASSERT_EQ(dictionary_getkeys(d, &count, &keys), 0);
    dictionary_freekeys(d, count, keys);
    EXPECT_EQ(count, 4);
    // In the order of storing.
    std::string saved;
    dictionary_funall(
        d,
        [](dictionary_entry *e, void *out) {
            atom v;
            dictionary_entry_getvalue(e, &v);
            *static_cast<std::string *>(out) += std::string(dictionary_entry_getkey(e)->s_name) +
                                                "=" + std::to_string(atom_getlong(&v)) + " ";
        },
        &saved);
    // The widths given were 60, 70, 80 and 90. Column c is saved as 0 in place of its 80 because
    // it is hidden, so 0 doubles as the mark for hidden.
    EXPECT_EQ(saved, "d=90 a=60 b=70 c=0 ");
    // Changed, then restored.
    jcolumn_setvisible(cols[2], 1);
    jcolumn_setwidth(cols[0], 120);
    // The saved 0 hides c again, and a goes from 120 back to 60.
    jdataview_restorecolumnwidths(dv, d);
    object_free(d);
    EXPECT_FALSE(h.isColumnVisible(static_cast<int>(jcolumn_getid(cols[2]))));
    EXPECT_EQ(h.getColumnWidth(static_cast<int>(jcolumn_getid(cols[0]))), 60);
    // The model's own flag has to follow as well, or it would disagree with the header.
    EXPECT_EQ(jcolumn_getvisible(cols[2]), 0);
}

// ---- the model's notifications

// The labels of the columns on the header's column menu.
Lines on_menu(juce::TableHeaderComponent &h)
{
    juce::PopupMenu m;
    // JUCE's header lists just the columns flagged to appear on its menu, so a label found here
    // shows that the column may be hidden by the user.
    h.addMenuItems(m, 0);
    Lines out;
    for (juce::PopupMenu::MenuItemIterator it(m); it.next();)
        if (!it.getItem().isSeparator)
            out.push_back(it.getItem().text.toStdString());
    return out;
}

// The steps share one table and build on each other: the fourth row, the width of 150 and the sort
// set in one step are relied on in later ones, so their order matters.
TEST_F(TableTest, EachNotificationDoesItsOwnStepAndAnUnknownNameOnlyPostsALine)
{
    object *a = column("a");
    jcolumn_setlabel(a, S("Alpha"));
    fill(dv, "a", {"c", "a", "b"});
    DataViewComponent *c = show();
    tyx::view::TyxTableListBox *t = c->getTable();
    juce::TableHeaderComponent &h = t->getHeader();
    const int ida = id_of(a);
    EXPECT_EQ(h.getColumnName(ida), "Alpha");

    // A hidden column comes without a refresh of the rows; shown, it
    // refreshes them (a row the table has not heard of yet appears).
    indexmap_append(model()->rows, R(3));
    // Five pixels into the fourth row, in the table's own coordinates: 22 for the header plus 3 ×
    // 18 plus 5 is 81. The 1-pixel inset does not come in here.
    const int y3 = 22 + 3 * 18 + 5;
    object *hidden = jdataview_addcolumn_hidden(dv, S("h"), nullptr, 0);
    EXPECT_EQ(h.getNumColumns(false), 2);
    EXPECT_FALSE(h.isColumnVisible(id_of(hidden)));
    // The model has four rows by now, but the table still counts three, so there is no row at this
    // place.
    EXPECT_EQ(t->getRowContainingPosition(10, y3), -1);
    jcolumn_setvisible(hidden, 1);
    EXPECT_TRUE(h.isColumnVisible(id_of(hidden)));
    EXPECT_EQ(t->getRowContainingPosition(10, y3), 3);
    jcolumn_setvisible(hidden, 0);
    // Sent by name, this shows the hidden columns in the header and sets their visible flag in the
    // model too.
    object_method(dv, gensym("showhidden"));
    EXPECT_TRUE(h.isColumnVisible(id_of(hidden)));
    EXPECT_EQ(jcolumn_getvisible(hidden), 1);

    // Widths follow; new limits leave the width, and a flag change keeps
    // the column's place and width.
    jcolumn_setwidth(a, 130);
    EXPECT_EQ(h.getColumnWidth(ida), 130);
    // The minimum is above the present width of 130, which is left alone until a width is next
    // set: asking for 140 then gives 150.
    jcolumn_setminwidth(a, 150);
    EXPECT_EQ(h.getColumnWidth(ida), 130);
    h.setColumnWidth(ida, 140);
    EXPECT_EQ(h.getColumnWidth(ida), 150) << "the new minimum holds";
    auto listed = [&h](const char *label) {
        Lines m = on_menu(h);
        return std::find(m.begin(), m.end(), label) != m.end();
    };
    EXPECT_FALSE(listed("Alpha"));
    jcolumn_sethideable(a, 1);
    EXPECT_TRUE(listed("Alpha"));
    EXPECT_EQ(h.getIndexOfColumnId(ida, false), 0);
    EXPECT_EQ(h.getColumnWidth(ida), 150);
    jcolumn_setlabel(a, S("A2"));
    EXPECT_EQ(h.getColumnName(ida), "A2");

    // Row height, selection, inset.
    jdataview_setheight(dv, 25);
    EXPECT_EQ(t->getRowHeight(), 25);
    jdataview_setheight(dv, 18);
    jdataview_selectcell(dv, S("a"), R(2));
    EXPECT_EQ(t->getSelectedRow(), 2);
    jdataview_setinset(dv, 5);
    EXPECT_EQ(t->getX(), 1) << "the model never tells the inset";
    // The setter stored the 5 without telling the view, so the test sends the notification itself
    // to see the table move.
    notify_name(model(), note_name(note::insetchanged), nullptr);
    EXPECT_EQ(t->getX(), 5);

    // The font: a character-height font only once it is built again.
    jdataview_setfontname(dv, S("DejaVu Sans"));
    EXPECT_FLOAT_EQ(c->getGlobalFont()->getHeight(), 14);
    notify_name(model(), note_name(note::usecharheight), nullptr);
    EXPECT_FLOAT_EQ(c->getGlobalFont()->getHeight(), 14);
    // The same size of 14 is asked for again, but this makes the view build a new font, now by
    // character height, so its full height comes out above 14.
    jdataview_setfontsize(dv, 14);
    EXPECT_GT(c->getGlobalFont()->getHeight(), 14.5f);

    // A border without a colour sets only the thickness.
    juce::Colour outline = t->findColour(juce::ListBox::outlineColourId);
    jdataview_setborderthickness(dv, 3);
    EXPECT_EQ(t->getOutlineThickness(), 3);
    EXPECT_EQ(t->findColour(juce::ListBox::outlineColourId), outline);
    t_jrgba red = {1, 0, 0, 1};
    jdataview_setbordercolor(dv, &red);
    EXPECT_EQ(t->findColour(juce::ListBox::outlineColourId), juce::Colours::red);

    // Sorting backwards: the header shows it at once, the rows are sorted
    // once the header reports.
    jdataview_sortcolumn(dv, S("a"), 0);
    EXPECT_EQ(h.getSortColumnId(), ida);
    EXPECT_FALSE(h.isSortedForwards());
    // JUCE's header reports a change of sorting from a later message, so the rows keep their order
    // until pump() has run.
    EXPECT_EQ(order(dv), "r0 r1 r2 r3");
    pump();
    // The texts are c, a and b for r0 to r2 and none for r3. Backwards that is c, b, a and the
    // empty one last: r0 r2 r1 r3.
    EXPECT_EQ(order(dv), "r0 r2 r1 r3");
    EXPECT_EQ(jdataview_getsortcolumn(dv), ida);
    // A column added again does not sort the rows again.
    cells()["a"] = {"c", "a", "b", "z"};
    // Changes the column's flags, which adds it to the header anew. The texts were changed just
    // before, so a sort set off by this would bring r3, now "z", to the front.
    jcolumn_setdraggable(a, 0);
    pump();
    EXPECT_EQ(order(dv), "r0 r2 r1 r3");
    EXPECT_EQ(h.getSortColumnId(), ida) << "the sort is kept";
    jdataview_resort(dv);
    pump();
    // An explicit resort does use the new texts: z, c, b, a backwards is r3 r0 r2 r1.
    EXPECT_EQ(order(dv), "r3 r0 r2 r1");

    // A name the view does not know posts its line and changes nothing.
    console_takerows();
    // The console was emptied just above, so the whole list compared below comes from this one
    // call.
    jdataview_enablecell(dv, S("a"), R(0), 0);
    EXPECT_EQ(tyxtest::row_texts(),
              (Lines{"DataViewComponent::handleNotification: unknown notification [cellenabled]"}));
    EXPECT_EQ(h.getNumColumns(false), 2);
}

// ---- either side going first

TEST_F(TableTest, AModelFreedDuringACellChangeGetsNoEndOfIt)
{
    object *a = column("a");
    jcolumn_setvaluemsg(a, S("setvalue"), S("beginvalue"), S("endvalue"));
    fill(dv, "a", {"x"});
    DataViewComponent *c = show();
    int ida = static_cast<int>(jcolumn_getid(a));
    take_log();
    c->notifyBeginChange(0, ida);
    c->setCellIntegerValue(0, ida, 3);
    object_free(dv);
    // The model is gone, so the fixture's pointer is cleared as well and does not outlive it.
    dv = nullptr;
    EXPECT_TRUE(c->modelFreed());
    c->notifyEndChange(0, ida);
    // The begin and the value were sent while the model lived. The end that would close the pair
    // is dropped, as there is no model left to reach the client through.
    EXPECT_EQ(take_log(), (Lines{"begin a r0", "value a r0 3"}));
    // Without its model it paints and answers nothing.
    shot(c);
    EXPECT_EQ(c->getNumRows(), 0);
    // Even without a model the answer is a block holding just the end mark, so callers can read
    // and free it as they do for an empty model.
    void **rows = c->getRows();
    EXPECT_EQ(rows[0], nullptr);
    sysmem_freeptr(rows);
}

TEST_F(TableTest, ATableDeletedFirstLeavesItsModelAndOneLetGoReachesItNoMore)
{
    column("a");
    fill(dv, "a", {"x"});
    DataViewComponent *c = show();
    // A second patcher view on the same model, stored as pvs[1]; one model can feed several tables
    // at once.
    DataViewComponent *second = show();
    ASSERT_NE(second, nullptr);
    // The first patcher view's box component deletes its table.
    opv_setcontained(pv_of(c), nullptr, nullptr);
    jdataview_addrow(dv, R(1)); // reaches the second table alone
    EXPECT_EQ(second->getNumRows(), 2);
    jdataview_patcherinvis(dv, pvs[1]);
    // The component still exists here, as letting go does not delete it; it has just lost its
    // model and counts no rows.
    EXPECT_EQ(second->getNumRows(), 0) << "let go of, it no longer reaches the model";
    // With no table left to hold a selection, the model reports none.
    EXPECT_EQ(jdataview_selectedrowcount(dv), 0);
}

} // namespace
