// The cell components in a window, with the real pointer and keys: the
// return key starts a label's edit (only in the return-key column when there
// is one), a cell edited off screen is scrolled in first, a menu cell's
// modal menu is chosen from by keys or closed from outside, a colour cell
// opens the picker beside itself and its colour reaches the client, a
// check box is clicked, and a dragged number's pointer comes back where it
// went down. Then the demonstration boxes of a patcher, both tables in its
// window: their colours, a check box posting its row's line, a colour cell's
// picker, and "fcb" printing a cell through a print box. Every table is in
// the box of a patcher window.
#include <functional>

#include "../patcher/patcher_fixture.h"
#include "cells_fixture.h"
#include "display_fixture.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "shell/dialogs/boxeditor_internal.h"
#include "support/lostrelease.h"
#include "tyx/jvalues.h"
#include "tyx/jpatcher.h"
#include "view/toolkit/texteditor_internal.h"

using namespace dvtest;
using namespace tyx::dataview;

namespace {

using Lines = std::vector<std::string>;

constexpr unsigned long kReturn = 0xff0d;

// Types the key at a modal picker until it closes: a key typed through the
// server can be lost under load, and then the picker's modal loop would
// never end. After five tries the picker is closed, so that the test fails
// instead of hanging. It stops when it goes, with the test.
class Retyper : juce::Timer {
public:
    Retyper(tyxtest::xinput *input, unsigned long key) : input_(input), key_(key) {}
    ~Retyper() override { stopTimer(); }
    void start(juce::Component *modal)
    {
        if (!modal)
            return;
        modal_ = modal;
        input_->tap(key_);
        startTimer(3000);
    }

private:
    void timerCallback() override
    {
        if (!modal_ || !modal_->isCurrentlyModal(false)) {
            stopTimer();
        } else if (++tries_ == 5) {
            stopTimer();
            ADD_FAILURE() << "the picker never got its key";
            modal_->exitModalState(0);
        } else {
            input_->tap(key_);
        }
    }
    tyxtest::xinput *input_;
    unsigned long key_;
    juce::Component::SafePointer<juce::Component> modal_;
    int tries_ = 0;
};

// Calls f with the colour cell's picker once it is up: the click that opens
// it may arrive late under load. Without a picker after ten seconds, f is
// not called and the test's own wait fails.
void when_picker_up(std::function<void(tyx::view::ColourSelectorWithSwatches *)> f, int tries = 100)
{
    juce::Timer::callAfterDelay(100, [f, tries] {
        if (tyx::view::ColourSelectorWithSwatches *p = ColorCustomComponent::openPicker())
            f(p);
        else if (tries > 0)
            when_picker_up(f, tries - 1);
    });
}

class CellsOnDisplay : public TableOnDisplay {
protected:
    void SetUp() override
    {
        TableOnDisplay::SetUp();
        if (IsSkipped())
            return;
        script() = cell_script{};
        ccl = cells_client_new();
        made.push_back(ccl);
        jdataview_setclient(dv, ccl);
    }
    void TearDown() override
    {
        script() = cell_script{};
        TableOnDisplay::TearDown();
    }
    object *cells_column(const char *name, t_atom_long kind, t_atom_long options,
                         t_atom_long width = 100)
    {
        object *c = column(name, width);
        jcolumn_setrowcomponentmsg(c, S("comp"));
        jcolumn_setvaluemsg(c, S("setvalue"), S("beginvalue"), S("endvalue"));
        script().kinds[name] = {kind, options};
        return c;
    }
    void value(const char *column, int row, std::vector<atom> atoms)
    {
        script().values[std::string(column) + "/" + row_name(R(row))] = std::move(atoms);
    }
    static juce::Component *cell_of(DataViewComponent *c, int row, object *column)
    {
        return c->getCellComponent(row, static_cast<int>(jcolumn_getid(column)));
    }
    // The table, in a window, with the focus.
    DataViewComponent *shown_focused(int w = 400, int h = 200)
    {
        DataViewComponent *c = on_screen(w, h);
        if (!c) {
            ADD_FAILURE() << "no table on screen";
            return nullptr;
        }
        c->getTable()->grabKeyboardFocus();
        wait_until([c] { return c->getTable()->hasKeyboardFocus(true); });
        return c;
    }
    object *ccl = nullptr;
};

TEST_F(CellsOnDisplay, TheReturnKeyStartsEditingALabelOnTheSelectedRow)
{
    object *text = cells_column("t", 2, 0);
    object *other = cells_column("o", 2, 0);
    fill(dv, "a", {"", ""});
    value("t", 1, {sym_atom("hello")});
    value("o", 1, {sym_atom("world")});
    DataViewComponent *c = shown_focused();
    auto *label = dynamic_cast<LabelCustomComponent *>(cell_of(c, 1, text));
    ASSERT_NE(label, nullptr);
    c->getTable()->selectRow(1);
    input->tap(kReturn);
    ASSERT_TRUE(wait_until([&] { return label->getLabel().isBeingEdited(); }));
    // The edit is the table's edited cell: the editing commands reach it.
    EXPECT_EQ(jdataview_iscelltextselected(dv, 0), 1) << "all of it selected";
    type("bye");
    take_log();
    input->tap(kReturn);
    ASSERT_TRUE(wait_until([&] { return !label->getLabel().isBeingEdited(); }));
    EXPECT_EQ(take_log(), (Lines{"begin t r1", "value t r1 bye", "end t r1"}));
    EXPECT_EQ(jdataview_iscelltextselected(dv, 0), 0) << "no cell is edited";

    // With a return-key column, only its cell reacts.
    jdataview_setreturnkeycolumn(dv, other);
    c->getTable()->grabKeyboardFocus();
    ASSERT_TRUE(wait_until([&] { return c->getTable()->hasKeyboardFocus(true); }));
    auto *second = dynamic_cast<LabelCustomComponent *>(cell_of(c, 1, other));
    label = dynamic_cast<LabelCustomComponent *>(cell_of(c, 1, text));
    ASSERT_TRUE(second && label);
    // A key the loaded server loses is typed again, at most three times
    // (Return on a label already being edited does nothing). The table may
    // lose the focus meanwhile, when the cells are made again for the value
    // just set: it takes it back before each try.
    for (int tries = 0; tries < 3 && !second->getLabel().isBeingEdited(); tries++) {
        if (!c->getTable()->hasKeyboardFocus(true)) {
            c->getTable()->grabKeyboardFocus();
            wait_until([&] { return c->getTable()->hasKeyboardFocus(true); }, 5000);
        }
        input->tap(kReturn);
        wait_until([&] { return second->getLabel().isBeingEdited(); }, 5000);
    }
    ASSERT_TRUE(second->getLabel().isBeingEdited());
    EXPECT_FALSE(label->getLabel().isBeingEdited());
    second->getLabel().hideEditor(true);
}

TEST_F(CellsOnDisplay, TheEditingCommandsWorkOnTheEditedCellsText)
{
    object *text = cells_column("t", 2, 0);
    fill(dv, "a", {""});
    value("t", 0, {sym_atom("hello")});
    DataViewComponent *c = shown_focused();
    auto *label = dynamic_cast<LabelCustomComponent *>(cell_of(c, 0, text));
    ASSERT_NE(label, nullptr);
    // Nothing is edited: the commands do nothing.
    juce::SystemClipboard::copyTextToClipboard("kept");
    jdataview_cellcut(dv);
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "kept");
    c->getTable()->selectRow(0);
    input->tap(kReturn);
    ASSERT_TRUE(wait_until([&] { return label->getLabel().isBeingEdited(); }));
    juce::TextEditor *ed = label->getLabel().getCurrentTextEditor();
    ASSERT_NE(ed, nullptr);
    jdataview_cellcopy(dv);
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "hello");
    jdataview_cellclear(dv);
    EXPECT_EQ(ed->getText(), "");

    EXPECT_EQ(jdataview_iscelltextselected(dv, 0), 0) << "nothing left to select";
    EXPECT_EQ(jdataview_iscelltextselected(dv, 1), 1) << "a paste is always offered";
    jdataview_cellpaste(dv);
    EXPECT_EQ(ed->getText(), "hello");
    auto *tyxed = dynamic_cast<tyx::view::TyxTextEditor *>(ed);
    ASSERT_NE(tyxed, nullptr);
    EXPECT_EQ(tyxed->canUndo(), true) << "the paste, not the clear, is a step";
    tyxed->performUndo();
    EXPECT_EQ(ed->getText(), "");
    EXPECT_EQ(tyxed->canUndo(), false);
    jdataview_cellpaste(dv);
    ed->setHighlightedRegion({1, 3});
    jdataview_cellcut(dv);
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "el");
    EXPECT_EQ(ed->getText(), "hlo");
    take_log();
    input->tap(kReturn);
    ASSERT_TRUE(wait_until([&] { return !label->getLabel().isBeingEdited(); }));
    EXPECT_EQ(take_log(), (Lines{"begin t r0", "value t r0 hlo", "end t r0"}));
}

TEST_F(CellsOnDisplay, ACellEditedOffScreenIsScrolledInFirst)
{
    object *text = cells_column("t", 2, 0);
    std::vector<std::string> rows(40, "");
    fill(dv, "a", rows);
    value("t", 30, {sym_atom("far")});
    DataViewComponent *c = shown_focused(400, 150);
    EXPECT_EQ(cell_of(c, 30, text), nullptr) << "not on screen";
    jdataview_editcell(dv, S("t"), R(30));
    // 300 ms later the model asks its views to edit the cell.
    run(299);
    EXPECT_EQ(cell_of(c, 30, text), nullptr);
    run(2);
    auto *edited = dynamic_cast<LabelCustomComponent *>(cell_of(c, 30, text));
    ASSERT_NE(edited, nullptr);
    ASSERT_TRUE(wait_until([&] { return edited->getLabel().isBeingEdited(); }));
    // Scrolled down to it: the row lies in the viewport's area.
    juce::Viewport *vp = c->getTable()->getViewport();
    EXPECT_GT(vp->getViewPositionY(), 0);
    EXPECT_TRUE(vp->getViewArea().contains(
        vp->getViewedComponent()->getLocalPoint(edited, juce::Point<int>(2, 2))));
    edited->getLabel().hideEditor(true);
}

TEST_F(CellsOnDisplay, AMenuCellsModalMenuIsChosenFromByKeysOrClosedFromOutside)
{
    object *m = cells_column("m", 5, 0);
    script().menus["m"] = {"one", "two", "three"};
    fill(dv, "a", {""});
    value("m", 0, {sym_atom("one")});
    DataViewComponent *c = shown_focused();
    auto *menu = dynamic_cast<MenuCustomComponent *>(cell_of(c, 0, m));
    ASSERT_NE(menu, nullptr);
    // The pointer rests on the cell, as the user's would: one outside the
    // patcher window is a click elsewhere to the menu.
    juce::Point<int> on = menu->getScreenBounds().getCentre();
    input->move(on.x, on.y);
    ASSERT_TRUE(wait_until(
        [&] { return menu->isMouseOver(true) && juce::Desktop::getMousePosition() == on; }));
    take_log();
    // Closed from outside: nothing chosen, nothing told.
    juce::MessageManager::callAsync([] { juce::PopupMenu::dismissAllActiveMenus(); });
    menu->returnKeyPressed();
    EXPECT_TRUE(take_log().empty());
    // Chosen by the keys once the menu is up: down twice from the top,
    // return. The keys go to the menu as the toolkit routes them while it is
    // modal, not through the display server, whose focus the menu's window
    // may not have yet when they come (they were lost so on a loaded
    // machine). Should the menu not take them, it is closed from outside
    // five seconds on, so that its modal loop ends (and the choice checked
    // below is missing).
    std::atomic<bool> typed{false};
    struct WhenShown : juce::Timer {
        std::function<void()> then;
        int ticks = 0, shown = -1;
        void timerCallback() override
        {
            ++ticks;
            if (juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0)
                return;
            if (shown < 0) {
                shown = ticks;
                then();
            } else if (ticks > shown + 250) {
                juce::PopupMenu::dismissAllActiveMenus();
            }
        }
    } keys;
    keys.then = [&typed] {
        juce::Component *shownmenu =
            juce::ModalComponentManager::getInstance()->getModalComponent(0);
        if (!shownmenu)
            return;
        juce::Component::SafePointer<juce::Component> alive(shownmenu);
        for (int code :
             {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey})
            if (alive != nullptr)
                alive->keyPressed(juce::KeyPress(code));
        typed = true;
    };
    keys.startTimer(20);
    menu->returnKeyPressed();
    keys.stopTimer();
    EXPECT_TRUE(typed);
    EXPECT_EQ(take_log(), (Lines{"begin m r0", "value m r0 two", "end m r0"}));
}

TEST_F(CellsOnDisplay, AColourCellOpensThePickerBesideItAndTheColourReachesTheClient)
{
    object *col = cells_column("c", 4, 0, 60);
    fill(dv, "a", {""});
    value("c", 0, {float_atom(1), float_atom(0), float_atom(0), float_atom(1)});
    DataViewComponent *c = shown_focused();
    juce::Component *cell = cell_of(c, 0, col);
    ASSERT_NE(cell, nullptr);
    juce::Rectangle<int> cellArea = cell->getScreenBounds();
    juce::Rectangle<int> pickerArea;
    Retyper retype(input.get(), kReturn);
    take_log();
    // While the picker is up: its place, a colour set, then the return key.
    when_picker_up([&](tyx::view::ColourSelectorWithSwatches *p) {
        pickerArea = p->getScreenBounds();
        p->setCurrentColour(juce::Colour(0, 0, 255));
        juce::Component::SafePointer<juce::Component> picker(p);
        juce::Timer::callAfterDelay(200, [&retype, picker] { retype.start(picker); });
    });
    click(cellArea.getCentre());
    ASSERT_TRUE(wait_until([] { return !ColorCustomComponent::pickerOpen(); }));
    EXPECT_FALSE(pickerArea.isEmpty());
    EXPECT_FALSE(pickerArea.intersects(cellArea)) << "beside the cell";
    EXPECT_LT(
        pickerArea.getConstrainedPoint(cellArea.getCentre()).getDistanceFrom(cellArea.getCentre()),
        120);
    Lines l = take_log();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l.front(), "begin c r0");
    EXPECT_EQ(l[l.size() - 2], "value c r0 0.00 0.00 1.00 1.00");
    EXPECT_EQ(l.back(), "end c r0");
}

TEST_F(CellsOnDisplay, ACheckBoxIsClickedAndADraggedNumbersPointerComesBack)
{
    object *box = cells_column("b", 1, 0, 40);
    object *num = cells_column("n", 2, opt_dragint, 80);
    fill(dv, "a", {""});
    value("b", 0, {long_atom(0)});
    value("n", 0, {long_atom(100)});
    DataViewComponent *c = shown_focused();
    take_log();
    click(cell_of(c, 0, box)->getScreenBounds().getCentre());
    wait_until([] { return log().size() >= 3; }, 10000);
    EXPECT_EQ(take_log(), (Lines{"begin b r0", "value b r0 1", "end b r0"}));
    juce::Component *label = cell_of(c, 0, num);
    juce::Point<int> down = label->getScreenBounds().getCentre();
    input->move(down.x, down.y);
    settle(3);
    input->button(true);
    settle(3);
    for (int dy = 2; dy <= 10; dy += 2) {
        input->move(down.x, down.y - dy);
        settle(2);
    }
    input->button(false);
    auto ended = [] { return !log().empty() && log().back() == "end n r0"; };
    if (!wait_until(ended, 5000))
        tyxtest::give_lost_release(label);
    EXPECT_TRUE(wait_until(ended, 5000))
        << "same cell " << (cell_of(c, 0, num) == label) << ", source dragging "
        << juce::Desktop::getInstance().getMainMouseSource().isDragging() << ", under "
        << (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse()
                ? juce::Desktop::getInstance()
                          .getMainMouseSource()
                          .getComponentUnderMouse()
                          ->getName()
                          .toStdString() +
                      typeid(*juce::Desktop::getInstance()
                                  .getMainMouseSource()
                                  .getComponentUnderMouse())
                          .name()
                : std::string("none"));
    settle(2);
    EXPECT_EQ(atom_getlong(&script().values["n/r0"][0]), 110);
    EXPECT_EQ(juce::Desktop::getMousePosition(), down) << "put back where it went down";
    Lines l = take_log();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.front(), "begin n r0");
    EXPECT_EQ(l.back(), "end n r0");
}

TEST_F(CellsOnDisplay, TheEditButtonOpensTheShellsTextWindowAndItsTextComesBack)
{
    object *c = cells_column("c", 2, opt_file | opt_edit, 200);
    fill(dv, "a", {""});
    value("c", 0, {sym_atom("before")});
    DataViewComponent *t = shown_focused();
    auto *label = dynamic_cast<LabelCustomComponent *>(cell_of(t, 0, c));
    ASSERT_NE(label, nullptr);
    take_log();
    // The window, once it runs, is given a new text and confirmed (asked
    // again and again from the message loop, which the window's own modal
    // loop goes on running).
    std::string seen;
    bool answered = false;
    int tries = 0;
    std::function<void()> answer = [&] {
        auto *w = dynamic_cast<tyx::shell::ModalEditorWindow *>(
            juce::Component::getCurrentlyModalComponent());
        if (!w && ++tries < 250) {
            juce::Timer::callAfterDelay(20, answer);
            return;
        }
        answered = true;
        if (!w)
            return;
        tyx::shell::ModalEditorComponent *e = w->getEditorComponent();
        seen =
            e->getEditor().getText().toStdString() + " | " + e->getLabel().getText().toStdString();
        e->getEditor().setText("after all");
        e->getOKButton().triggerClick();
    };
    juce::Timer::callAfterDelay(20, answer);
    click(label->getFileButton()->getScreenBounds().getCentre());
    // The answer runs out before the test does, found or not.
    wait_until([&] { return answered; }, 7000);
    EXPECT_TRUE(wait_until([&] { return label->getLabel().getText() == "after all"; }))
        << label->getLabel().getText();
    EXPECT_EQ(seen, "before | about c");
    EXPECT_EQ(take_log(), (Lines{"begin c r0", "value c r0 after all", "end c r0"}));
}

// ---- the demonstration boxes of a patcher

class DemoOnDisplay : public TableOnDisplay {
protected:
    static int col(DataViewComponent *c, const char *name)
    {
        return static_cast<int>(jdataview_colname2id(c->getModel(), gensym(name)));
    }
    // A patcher of the window's size, freed with the fixture.
    t_jpatcher *window_patcher(const char *rect)
    {
        t_jpatcher *made = patchertest::patcher_from(rect);
        if (made)
            patchers.push_back(made);
        return made;
    }
    t_jpatcher *p = nullptr;
};

TEST_F(DemoOnDisplay, APatchersTwoDemonstrationTablesShowAndAnswerTheUser)
{
    // One window, the two tables side by side.
    p = window_patcher("@rect 20 20 940 300");
    ASSERT_NE(p, nullptr);
    t_jbox *test =
        patchertest::box_from(p, "@tyxclass jdatatest @id obj-1 @patching_rect 10 10 320 240");
    t_jbox *grid =
        patchertest::box_from(p, "@tyxclass fcb @id obj-2 @patching_rect 350 10 560 240");
    t_jbox *print = patchertest::box_from(
        p, "@tyxclass newobj @text \"print grid\" @id obj-3 @patching_rect 10 270 80 20");
    ASSERT_TRUE(test && grid && print);
    atom args[4];
    atom_setobj(args, grid);
    atom_setlong(args + 1, 0);
    atom_setobj(args + 2, print);
    atom_setlong(args + 3, 0);
    jpatcher_connect(p, gensym("connect"), 4, args);
    DataViewComponent *t = show_box(p, test);
    DataViewComponent *g = show_box(p, grid);
    ASSERT_TRUE(t && g);

    // Both tables paint their cells' colours.
    juce::Image ti = shot(t), gi = shot(g);
    juce::TableHeaderComponent &th = t->getTable()->getHeader();
    juce::Rectangle<int> one = th.getColumnPosition(th.getIndexOfColumnId(col(t, "one"), true));
    EXPECT_TRUE(
        near(ti.getPixelAt(1 + one.getX() + 10, 1 + 40 + 9), juce::Colour::greyLevel(0.776f)));
    EXPECT_TRUE(near(gi.getPixelAt(1 + 3, 1 + 22 + 18 + 9), juce::Colour::greyLevel(0.8f)))
        << describe(gi.getPixelAt(4, 50));

    // A click on row one's check box posts its line.
    console_takerows();
    juce::Component *check = t->getCellComponent(0, col(t, "five"));
    ASSERT_NE(check, nullptr);
    click(check->getScreenBounds().getCentre());
    EXPECT_EQ(tyxtest::row_texts(), (Lines{"row one value5"}));

    // Row four's colour cell opens the picker; the colour reaches the box.
    juce::Component *colour = t->getCellComponent(3, col(t, "five"));
    ASSERT_NE(colour, nullptr);
    bool opened = false;
    when_picker_up([&](tyx::view::ColourSelectorWithSwatches *pk) {
        opened = pk->isShowing();
        pk->setCurrentColour(juce::Colours::green);
        juce::Timer::callAfterDelay(200, [pk] { pk->close(); });
    });
    click(colour->getScreenBounds().getCentre());
    ASSERT_TRUE(wait_until([] { return !ColorCustomComponent::pickerOpen(); }));
    EXPECT_TRUE(opened);
    Lines posted = tyxtest::row_texts();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), "some other value row 4");

    // "fcb" prints a cell through the print box.
    atom rc[2];
    atom_setlong(rc, 2);
    atom_setlong(rc + 1, 3);
    object_method_typed(grid, gensym("list"), 2, rc, nullptr);
    EXPECT_EQ(tyxtest::row_texts(), (Lines{"2 3 26."}));
    settle(5);
    gi = shot(g);
    juce::TableHeaderComponent &gh = g->getTable()->getHeader();
    juce::Rectangle<int> c3 = gh.getColumnPosition(3);
    EXPECT_TRUE(
        near(gi.getPixelAt(1 + c3.getX() + 3, 1 + 22 + 2 * 18 + 9), juce::Colour::greyLevel(0.67f)))
        << "the cell printed is the one selected";
}

TEST_F(DemoOnDisplay, ThePatchersColourCommandColoursItsBoxesAsOneUndoableStep)
{
    p = window_patcher("@rect 40 40 300 200");
    t_jbox *a = patchertest::box_from(p, "@tyxclass jdatatest @id obj-1");
    t_jbox *b = patchertest::box_from(p, "@tyxclass jdatatest @id obj-2");
    ASSERT_TRUE(a && b);
    t_jrgba red = {1, 0, 0, 1}, grey = {0.5, 0.5, 0.5, 1};
    object_attr_setcolor(a, gensym("color"), &red);
    object_attr_setcolor(b, gensym("color"), &grey);
    // The patcher component the picker shows beside (no box components yet).
    juce::Component patchercomponent;
    patchercomponent.setSize(300, 200);
    auto w = std::make_unique<Window>();
    w->setContentNonOwned(&patchercomponent, true);
    w->setTopLeftPosition(40, 40);
    w->setVisible(true);
    ASSERT_TRUE(wait_until([&] { return patchercomponent.isShowing(); }));
    juce::Colour startedWith;
    Retyper retype(input.get(), kReturn);
    juce::Timer::callAfterDelay(300, [&] {
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto *pk = dynamic_cast<tyx::view::ColourSelectorWithSwatches *>(
                    juce::Desktop::getInstance().getComponent(i))) {
                startedWith = pk->getCurrentColour();
                // Two changes while it is open, then the return key.
                pk->setCurrentColour(juce::Colours::blue);
                juce::Timer::callAfterDelay(100, [&retype, pk] {
                    pk->setCurrentColour(juce::Colours::green);
                    juce::Component::SafePointer<juce::Component> picker(pk);
                    juce::Timer::callAfterDelay(100, [&retype, picker] { retype.start(picker); });
                });
            }
    });
    atom targets[2];
    atom_setobj(targets, a);
    atom_setobj(targets + 1, b);
    {
        tyx::view::PatcherColourPopup popup(&patchercomponent, 2, targets);
    }
    EXPECT_EQ(startedWith, juce::Colours::red) << "the first target's colour";
    t_jrgba ca, cb;
    object_attr_getcolor(a, gensym("color"), &ca);
    object_attr_getcolor(b, gensym("color"), &cb);
    EXPECT_NEAR(ca.green, 128 / 255.0, 0.01);
    EXPECT_EQ(cb.red, 0);
    EXPECT_NEAR(cb.green, 128 / 255.0, 0.01);
    // One undo puts both colours back.
    auto *controller = reinterpret_cast<t_jpatchercontroller *>(
        jpatcher_get_controller(reinterpret_cast<object *>(p)));
    ASSERT_EQ(jpatchercontroller_undo(controller), 0);
    object_attr_getcolor(a, gensym("color"), &ca);
    object_attr_getcolor(b, gensym("color"), &cb);
    EXPECT_EQ(ca.red, 1);
    EXPECT_EQ(cb.red, 0.5);
    w->clearContentComponent();
}

} // namespace
