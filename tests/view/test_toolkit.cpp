// The toolkit additions without a display, each at its moment: the table's
// keys, cell hover and filler rows, the forced sort, the reporting text
// editor and its undo count, the tooltip window's tick, and fonts sized by
// character height.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "graphics/text/faces_internal.h"
#include "view/toolkit/charheightfont_internal.h"
#include "view/toolkit/tablelistbox_internal.h"
#include "view/toolkit/texteditor_internal.h"
#include "view/toolkit/tooltipwindow_internal.h"

using tyx::view::TyxTableListBox;

namespace {

// The toolkit's shared objects made on the way go at the end of the
// program.
struct toolkit_environment : testing::Environment {
    void TearDown() override { juce::DeletedAtShutdown::deleteAll(); }
};
testing::Environment *const g_toolkit_environment =
    testing::AddGlobalTestEnvironment(new toolkit_environment);

// A table model that records the hooks it is asked.
struct Model : tyx::view::TyxTableListBoxModel {
    int rows = 3;
    bool ignoreAll = false;
    bool consume = false;
    std::vector<std::string> heard;
    int getNumRows() override { return rows; }
    void paintRowBackground(juce::Graphics &g, int, int, int, bool) override
    {
        g.fillAll(juce::Colours::red);
    }
    void paintCell(juce::Graphics &, int, int, int, int, bool) override {}
    void returnKeyPressed(int row) override { heard.push_back("return " + std::to_string(row)); }
    void deleteKeyPressed(int row) override { heard.push_back("delete " + std::to_string(row)); }
    bool ignoreAllKeyPresses() override { return ignoreAll; }
    bool otherKeyPressed(const juce::KeyPress &key, int row) override
    {
        heard.push_back("other " + key.getTextDescription().toStdString() + " " +
                        std::to_string(row));
        return consume;
    }
    void cell(const char *what, int row, int col)
    {
        heard.push_back(std::string(what) + " " + std::to_string(row) + " " + std::to_string(col));
    }
    void mouseEnteredCell(int row, int col, const juce::MouseEvent &) override
    {
        cell("enter", row, col);
    }
    void mouseExitedCell(int row, int col, const juce::MouseEvent &) override
    {
        cell("exit", row, col);
    }
    void mouseMovedInCell(int row, int col, const juce::MouseEvent &) override
    {
        cell("move", row, col);
    }
    std::vector<int> background; // x, y, width, height of the last call
    void paintBackground(juce::Graphics &g, int x, int y, int w, int h) override
    {
        background = {x, y, w, h};
        g.fillAll(juce::Colours::lime);
    }
};

// A table of three columns (100 pixels each) and 20-pixel rows, 300 × 200.
class Table : public ::testing::Test {
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        table = std::make_unique<TyxTableListBox>("t", &model);
        for (int id = 1; id <= 3; ++id)
            table->getHeader().addColumn("c" + juce::String(id), id, 100);
        table->setHeaderHeight(20);
        table->setRowHeight(20);
        table->setColour(juce::ListBox::backgroundColourId, juce::Colours::white);
        table->setBounds(0, 0, 300, 200);
        table->updateContent();
    }
    void TearDown() override { table.reset(); }
    // A mouse event of the main mouse source at a point of the table.
    juce::MouseEvent event_at(juce::Component *on, juce::Point<int> tablePoint)
    {
        auto pos = on->getLocalPoint(table.get(), tablePoint).toFloat();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos, {},
                                juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, on, on,
                                juce::Time::getCurrentTime(), pos, juce::Time::getCurrentTime(), 0,
                                false);
    }
    juce::Component *row_component(int row) { return table->getComponentForRowNumber(row); }
    Model model;
    std::unique_ptr<TyxTableListBox> table;
};

} // namespace

TEST_F(Table, AKeyTheTableDoesNotUseReachesOtherKeyPressedWithTheLastSelectedRow)
{
    table->selectRow(1);
    EXPECT_FALSE(table->keyPressed(juce::KeyPress('q')));
    EXPECT_FALSE(table->keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    model.consume = true;
    EXPECT_TRUE(table->keyPressed(juce::KeyPress(' ')));
    // The table's own keys stay its own: return and delete on the selected
    // row, the arrows.
    EXPECT_TRUE(table->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(table->keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_TRUE(table->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(table->getLastRowSelected(), 2);
    // Without a selected row, return is any other key.
    table->deselectAllRows();
    table->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_EQ(model.heard.size(), 6u);
    EXPECT_EQ(model.heard[0], "other Q 1");
    EXPECT_EQ(model.heard[1].rfind("other ", 0), 0u);
    EXPECT_EQ(model.heard[2], "other spacebar 1");
    EXPECT_EQ(model.heard[3], "return 1");
    EXPECT_EQ(model.heard[4], "delete 1");
    EXPECT_EQ(model.heard[5].rfind("other return", 0), 0u) << model.heard[5];
}

TEST_F(Table, IgnoringAllKeysPassesEveryKeyOn)
{
    model.ignoreAll = true;
    table->selectRow(0);
    for (int code : {int('a'), juce::KeyPress::downKey, juce::KeyPress::returnKey,
                     juce::KeyPress::deleteKey, juce::KeyPress::endKey})
        EXPECT_FALSE(table->keyPressed(juce::KeyPress(code))) << code;
    EXPECT_TRUE(model.heard.empty());
    EXPECT_EQ(table->getLastRowSelected(), 0);
}

TEST_F(Table, TheMouseEntersMovesInAndLeavesEachCell)
{
    juce::MouseListener *hover = table->getCellHoverListener();
    ASSERT_NE(hover, nullptr);
    juce::Component *r0 = row_component(0), *r1 = row_component(1);
    ASSERT_NE(r0, nullptr);
    ASSERT_NE(r1, nullptr);
    // Row 0 is at y 20..40 of the table (under the header), row 1 at 40..60.
    hover->mouseEnter(event_at(r0, {50, 30}));
    hover->mouseMove(event_at(r0, {60, 31}));
    hover->mouseMove(event_at(r0, {150, 31}));  // into the next column
    hover->mouseExit(event_at(r0, {150, 45}));  // onto the next row...
    hover->mouseEnter(event_at(r1, {150, 45})); // ...which the mouse enters
    hover->mouseMove(event_at(r1, {151, 46}));
    hover->mouseExit(event_at(r1, {150, 500})); // out of the table
    // Below the last row there is no cell.
    hover->mouseEnter(event_at(r1, {150, 150}));
    EXPECT_EQ(model.heard,
              (std::vector<std::string>{"enter 0 1", "move 0 1", "exit 0 1", "enter 0 2",
                                        "exit 0 2", "enter 1 2", "move 1 2", "exit 1 2"}));
    // Events from outside the rows (the header) are not the cells'.
    model.heard.clear();
    hover->mouseEnter(event_at(&table->getHeader(), {50, 10}));
    EXPECT_TRUE(model.heard.empty());
}

TEST_F(Table, FillerRowsArePaintedBelowTheRowsWhileTheTableIsOpaque)
{
    juce::Image shot = table->createComponentSnapshot(table->getLocalBounds());
    // Rows 0..2 at y 20..80 are the rows' own red; below them the filler.
    EXPECT_EQ(shot.getPixelAt(50, 30), juce::Colours::red);
    EXPECT_EQ(shot.getPixelAt(50, 75), juce::Colours::red);
    EXPECT_EQ(shot.getPixelAt(50, 120), juce::Colours::lime);
    EXPECT_EQ(shot.getPixelAt(290, 195), juce::Colours::lime);
    ASSERT_EQ(model.background.size(), 4u);
    EXPECT_EQ(model.background[0], 0); // the view position
    EXPECT_EQ(model.background[1], 0);
    EXPECT_EQ(model.background[2], 300); // the largest visible size
    EXPECT_EQ(model.background[3], 180);
    // A transparent table paints no filler.
    model.background.clear();
    table->setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    shot = table->createComponentSnapshot(table->getLocalBounds());
    EXPECT_TRUE(model.background.empty());
    EXPECT_NE(shot.getPixelAt(50, 120), juce::Colours::lime);
}

namespace {

struct SortListener : juce::TableHeaderComponent::Listener {
    int announced = 0;
    void tableColumnsChanged(juce::TableHeaderComponent *) override {}
    void tableColumnsResized(juce::TableHeaderComponent *) override {}
    void tableSortOrderChanged(juce::TableHeaderComponent *) override { ++announced; }
};

void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(50); }

} // namespace

TEST_F(Table, AForcedSortReannouncesAnUnchangedOrder)
{
    SortListener l;
    table->getHeader().addListener(&l);
    table->setSortColumnId(2, true, false);
    pump();
    EXPECT_EQ(l.announced, 1);
    table->setSortColumnId(2, true, false); // unchanged: silent
    pump();
    EXPECT_EQ(l.announced, 1);
    table->setSortColumnId(2, true, true); // unchanged, forced
    pump();
    EXPECT_EQ(l.announced, 2);
    table->setSortColumnId(2, false, true); // changed and forced: once
    pump();
    EXPECT_EQ(l.announced, 3);
    EXPECT_FALSE(table->getHeader().isSortedForwards());
    table->getHeader().removeListener(&l);
}

namespace {

struct Reports : tyx::view::TyxTextEditorListener {
    std::vector<std::string> heard;
    void textEditorTextCut(juce::TextEditor &) override { heard.push_back("cut"); }
    void textEditorTextPasted(juce::TextEditor &) override { heard.push_back("pasted"); }
    void textEditorTextUndone(juce::TextEditor &) override { heard.push_back("undone"); }
    void textEditorTextRedone(juce::TextEditor &) override { heard.push_back("redone"); }
};

class Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        editor.setBounds(0, 0, 200, 30);
        editor.addListener(&reports);
    }
    void TearDown() override { editor.removeListener(&reports); }
    void type(const char *text)
    {
        for (const char *p = text; *p; ++p)
            editor.keyPressed(juce::KeyPress(*p, 0, static_cast<juce::juce_wchar>(*p)));
    }
    static juce::KeyPress command(char c, bool shift = false)
    {
        int mods =
            juce::ModifierKeys::commandModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
        return juce::KeyPress(c, mods, 0);
    }
    tyx::view::TyxTextEditor editor;
    Reports reports;
};

} // namespace

TEST_F(Editor, ItCanUndoAfterTypingAndRedoAfterUndoing)
{
    EXPECT_FALSE(editor.canUndo());
    type("abc");
    EXPECT_EQ(editor.getText(), "abc");
    EXPECT_TRUE(editor.canUndo());
    EXPECT_FALSE(editor.canRedo());
    // The typed run is one step.
    EXPECT_TRUE(editor.keyPressed(command('z')));
    EXPECT_EQ(editor.getText(), "");
    EXPECT_FALSE(editor.canUndo());
    EXPECT_TRUE(editor.canRedo());
    EXPECT_TRUE(editor.keyPressed(command('z', true)));
    EXPECT_EQ(editor.getText(), "abc");
    EXPECT_TRUE(editor.canUndo());
    EXPECT_FALSE(editor.canRedo());
    EXPECT_EQ(reports.heard, (std::vector<std::string>{"undone", "redone"}));
    // An undo with nothing to undo reports nothing.
    editor.keyPressed(command('z'));
    reports.heard.clear();
    EXPECT_FALSE(editor.keyPressed(command('z')));
    EXPECT_TRUE(reports.heard.empty());
    EXPECT_FALSE(editor.canUndo());
    // A text set from outside starts afresh.
    type("x");
    editor.setText("other", false);
    editor.performPopupMenuAction(juce::StandardApplicationCommandIDs::selectAll);
    EXPECT_FALSE(editor.canUndo());
}

TEST_F(Editor, CutPasteUndoAndRedoAreReportedForTheKeysAndTheMenu)
{
    type("hello");
    editor.setHighlightedRegion({0, 2});
    EXPECT_TRUE(editor.keyPressed(command('x')));
    editor.keyPressed(command('v'));
    editor.performPopupMenuAction(juce::StandardApplicationCommandIDs::paste);
    editor.performPopupMenuAction(juce::StandardApplicationCommandIDs::cut);
    editor.performPopupMenuAction(juce::StandardApplicationCommandIDs::undo);
    editor.performPopupMenuAction(juce::StandardApplicationCommandIDs::redo);
    EXPECT_EQ(reports.heard,
              (std::vector<std::string>{"cut", "pasted", "pasted", "cut", "undone", "redone"}));
    // The shift-insert paste is a paste too; a read-only editor does neither.
    reports.heard.clear();
    editor.keyPressed(
        juce::KeyPress(juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0));
    editor.setReadOnly(true);
    EXPECT_FALSE(editor.keyPressed(command('v')));
    editor.performPopupMenuAction(juce::StandardApplicationCommandIDs::paste);
    EXPECT_EQ(reports.heard, (std::vector<std::string>{"pasted"}));
}

namespace {

// A tooltip window that records its tips instead of showing them.
struct Tips : tyx::view::TyxTooltipWindow {
    Tips() { setTicking(false); }
    juce::Component *under = nullptr;
    bool tracking = false;
    std::vector<std::string> shown;
    int hidden = 0;
    juce::Component *getTooltipComponent(int, int) override { return under; }
    bool hideWhenMouseMoves() override { return !tracking; }
    bool hideWhenMouseIsClicked() override { return !tracking; }
    void showTipAt(juce::Point<int>, const juce::String &text) override
    {
        shown.push_back(text.toStdString());
    }
    void hideShownTip() override { ++hidden; }
};

struct Client : juce::Component, tyx::view::TyxTooltipClient {
    juce::String tip;
    int delay = 0;
    juce::String getTooltip() override { return tip; }
    int getDelayBeforeTipAppears() override { return delay; }
};

} // namespace

TEST(TooltipWindow, ATipShowsAfterTheRestAndHidesOnAChangeAClickOrTenSeconds)
{
    juce::MessageManager::getInstance();
    Tips w;
    Client a, b;
    a.tip = "tip of a";
    b.tip = "tip of b";
    b.delay = 2000;
    using In = tyx::view::TyxTooltipWindow::TickInput;
    juce::uint32 t = 100000;
    w.under = &a;
    w.tick(In{{10, 10}, t, 0}); // the mouse arrives, having moved
    w.tick(In{{20, 10}, t += 100, 0});
    EXPECT_TRUE(w.shown.empty());
    w.tick(In{{21, 10}, t += 650, 0}); // rested 650 ms: not yet
    EXPECT_TRUE(w.shown.empty());
    w.tick(In{{21, 11}, t += 100, 0}); // 750 ms
    EXPECT_EQ(w.shown, (std::vector<std::string>{"tip of a"}));
    EXPECT_TRUE(w.isTipShowing());
    // Moving within the component keeps the tip.
    w.tick(In{{40, 30}, t += 100, 0});
    EXPECT_EQ(w.hidden, 0);
    // A click hides it.
    w.tick(In{{40, 30}, t += 100, 1});
    EXPECT_EQ(w.hidden, 1);
    EXPECT_FALSE(w.isTipShowing());
    // Another component within 500 ms of the hide shows its tip at once,
    // whatever its own delay.
    w.under = &b;
    w.tick(In{{41, 30}, t += 100, 1});
    EXPECT_EQ(w.shown.back(), "tip of b");
    // Up for more than ten seconds, it goes.
    w.tick(In{{41, 30}, t += 10001, 1});
    EXPECT_EQ(w.hidden, 2);
    // After a while without a tip, b waits for its own delay.
    w.under = nullptr;
    w.tick(In{{200, 200}, t += 1000, 1});
    w.under = &b;
    w.tick(In{{210, 200}, t += 1000, 1});
    w.tick(In{{211, 200}, t += 1500, 1});
    EXPECT_EQ(w.shown.size(), 2u);
    w.tick(In{{211, 200}, t += 600, 1});
    EXPECT_EQ(w.shown.size(), 3u);
    // While tracking, clicks and time keep the tip up.
    w.tracking = true;
    w.tick(In{{300, 300}, t += 100, 5});
    w.tick(In{{300, 300}, t += 20000, 6});
    EXPECT_EQ(w.hidden, 2);
    // A component without a tip shows nothing.
    Client silent;
    w.tracking = false;
    w.under = &silent;
    w.tick(In{{300, 300}, t += 5000, 6});
    w.tick(In{{300, 300}, t += 5000, 6});
    EXPECT_EQ(w.shown.size(), 3u);
    EXPECT_EQ(w.getMillisecondsBeforeTipAppears(&a), 700);
    EXPECT_EQ(w.getMillisecondsBeforeTipAppears(&b), 2000);
}

TEST(CharacterHeightFont, AFontSizedByCharacterHeightHasThatAscent)
{
    for (float size : {9.0f, 12.0f, 30.0f}) {
        juce::Font f = tyx::view::CharacterHeightFont("DejaVu Sans", size, juce::Font::plain);
        EXPECT_NEAR(tyx::graphics::text::font_ascent(f), size, 0.01f) << size;
        EXPECT_GT(f.getHeight(), size);
        juce::Font plain("DejaVu Sans", size, juce::Font::plain);
        EXPECT_NEAR(tyx::view::characterHeightRatio(plain), f.getHeight() / size, 0.001f);
    }
    // A height that is no height changes nothing.
    juce::Font g("DejaVu Sans", 12.0f, juce::Font::plain);
    tyx::view::setCharacterHeight(g, -3);
    tyx::view::setCharacterHeight(g, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(g.getHeight(), 12.0f);
}
