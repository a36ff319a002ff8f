// The two demonstration boxes in a patcher, each shown in a stand-in
// patcher view: "jdatatest" (its texts, its colours by cell, its own
// painting, the cells of column "five" posting their rows' lines, its column
// messages) and "fcb" (its grid of numbers, one cell selected and painted so;
// made only with a box dictionary).
#include "../patcher/patcher_fixture.h"
#include "cells_fixture.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"

using namespace dvtest;
using namespace tyx::dataview;

namespace {

using Lines = std::vector<std::string>;

class DemoTest : public TableTest {
protected:
    void TearDown() override
    {
        // The views first, then the patcher with its boxes.
        for (object *pv : pvs)
            object_free(pv);
        pvs.clear();
        if (p)
            object_free(p);
        p = nullptr;
        TableTest::TearDown();
    }
    // A box of the class in a patcher, and its table in a new stand-in view.
    DataViewComponent *box(const char *attributes, int w = 500, int h = 200)
    {
        // The patcher is made on the first call and kept, so a second box in the same test joins
        // the first one.
        if (!p)
            p = patchertest::empty_patcher();
        b = patchertest::box_from(p, attributes);
        if (!b)
            return nullptr;
        auto *pv = static_cast<owning_pv *>(object_alloc(owning_pv_class()));
        pv->zoom = 1;
        // Recorded before the box is told of the view, so TearDown frees the view even when no
        // table comes out of it.
        pvs.push_back(&pv->ob);
        object_method(b, gensym("newpatcherview"), &pv->ob);
        auto *c = dynamic_cast<DataViewComponent *>(pv->contained);
        // A view that contains something other than a table gives null here, which the tests
        // assert on before using the result.
        if (c)
            c->setBounds(0, 0, w, h);
        sched_dequeue();
        return c;
    }
    // Gives the column's id, not its place in the header. Header calls that want a place go
    // through getIndexOfColumnId first.
    static int col(DataViewComponent *c, const char *name)
    {
        return static_cast<int>(jdataview_colname2id(c->getModel(), gensym(name)));
    }
    static std::string text(DataViewComponent *c, int row, const char *column)
    {
        char t[64];
        c->getCellText(row, col(c, column), t, sizeof t);
        return t;
    }
    // Splits the text into atoms and sends the first as the message, the rest as its arguments:
    // "setcell 2 4 1.5" gives n = 4, so the message setcell gets three arguments. The text must
    // start with a symbol.
    void send(const char *text)
    {
        t_atom_long n = 0;
        atom *a = nullptr;
        atom_setparse(&n, &a, text);
        object_method_typed(b, atom_getsym(a), n - 1, a + 1, nullptr);
        // atom_setparse was given no buffer (n is 0 and a is null), so the array it made is freed
        // here.
        sysmem_freeptr(a);
    }
    t_jpatcher *p = nullptr;
    t_jbox *b = nullptr;
};

TEST_F(DemoTest, AFreshJdatatestShowsItsTextsAndAddsRowsAfterItsFour)
{
    DataViewComponent *c = box("@tyxclass jdatatest");
    ASSERT_NE(c, nullptr);
    object *dv = c->getModel();
    EXPECT_EQ(jdataview_getnumrows(dv), 4);
    EXPECT_EQ(jdataview_getcolumnheaderheight(dv), 40);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(text(c, r, "two"), std::to_string(2 * (r + 1)));
        EXPECT_EQ(text(c, r, "one"), "1--" + std::to_string(r + 1));
        EXPECT_EQ(text(c, r, "four"), "0--" + std::to_string(r + 1));
    }
    send("addrow");
    ASSERT_EQ(jdataview_getnumrows(dv), 5);
    // The new row holds 0 in "two" and still stands last, at row 4, although the header is sorted
    // forwards by that column: adding a row does not sort again.
    EXPECT_EQ(text(c, 4, "two"), "0");
    EXPECT_EQ(text(c, 4, "one"), "1--0");
    juce::TableHeaderComponent &h = c->getTable()->getHeader();
    EXPECT_EQ(h.getColumnName(col(c, "four")), "checked?");
    EXPECT_TRUE(h.isSortedForwards());
    EXPECT_EQ(h.getSortColumnId(), col(c, "two")) << "two is sorted at first";
    // The box's own messages.
    console_takerows();
    send("bang");
    send("colname x");
    EXPECT_EQ(h.getColumnName(col(c, "three")), "oof!");
    send("addcolumn");
    EXPECT_TRUE(h.isColumnVisible(col(c, "col 6")));
    EXPECT_EQ(h.getColumnWidth(col(c, "col 6")), 100);
    // The escaped backslash keeps "col 6" one atom. Without it the name would be "col" and 6 would
    // become a separate argument.
    send("setcolumnwidth col\\ 6 150");
    EXPECT_EQ(h.getColumnWidth(col(c, "col 6")), 150);
    send("setcolumnvisible one 0");
    EXPECT_FALSE(h.isColumnVisible(col(c, "one")));
    send("deletecolumn col\\ 6");
    send("deletecolumn nosuch");
    // The added column made six, its deletion leaves five, and the unknown name takes nothing
    // away.
    EXPECT_EQ(jdataview_getnumcolumns(dv), 5);
    send("scrollstuff");
    Lines rows = tyxtest::row_texts();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "test");
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the row open.
    EXPECT_EQ(rows[1].rfind("horiz ", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("vert 0.00 ", 0), 0u) << rows[2];
}

TEST_F(DemoTest, JdatatestColoursByCellAndPaintsItsThirdColumnItself)
{
    DataViewComponent *c = box("@tyxclass jdatatest");
    ASSERT_NE(c, nullptr);
    juce::Image img = shot(c);
    juce::TableHeaderComponent &h = c->getTable()->getHeader();
    // Gives a point 10 pixels in from the column's left edge at half the height of an 18 pixel
    // row. Row 1 gives y = 1 + 40 + 18 + 9 = 68.
    auto centre = [&](const char *name, int row) {
        juce::Rectangle<int> r = h.getColumnPosition(h.getIndexOfColumnId(col(c, name), true));
        // The table is 1 inside the box, under a header of 40.
        return juce::Point<int>(1 + r.getX() + 10, 1 + 40 + 18 * row + 9);
    };
    juce::Point<int> one0 = centre("one", 0), one1 = centre("one", 1);
    EXPECT_TRUE(near(img.getPixelAt(one0.x, one0.y), juce::Colour::greyLevel(0.776f)))
        << describe(img.getPixelAt(one0.x, one0.y));
    // The second row has the first row's grey darkened by a tenth, about 0.698.
    EXPECT_TRUE(near(img.getPixelAt(one1.x, one1.y), juce::Colour::greyLevel(0.776f * 0.9f)));
    // Column three: the diagonals cross in the middle of a grey 0.9 square.
    juce::Rectangle<int> three = h.getColumnPosition(h.getIndexOfColumnId(col(c, "three"), true));
    const int mx = 1 + three.getCentreX(), my = 1 + 40 + 9;
    EXPECT_LT(img.getPixelAt(mx, my).getBrightness(), 0.5f) << describe(img.getPixelAt(mx, my));
    // Twenty pixels left of the crossing both diagonals are missed, so the plain fill is read.
    EXPECT_TRUE(near(img.getPixelAt(mx - 20, my), juce::Colour::greyLevel(0.9f)))
        << describe(img.getPixelAt(mx - 20, my));
}

TEST_F(DemoTest, TheCellsOfColumnFivePostTheirRowsLines)
{
    DataViewComponent *c = box("@tyxclass jdatatest");
    ASSERT_NE(c, nullptr);
    const int five = col(c, "five");
    // One column holds a different kind of cell in each row, so each cast also checks that the row
    // got its own kind.
    auto *check = dynamic_cast<CheckBoxCustomComponent *>(c->getCellComponent(0, five));
    auto *label = dynamic_cast<LabelCustomComponent *>(c->getCellComponent(1, five));
    auto *slider = dynamic_cast<SliderCustomComponent *>(c->getCellComponent(2, five));
    auto *colour = dynamic_cast<ColorCustomComponent *>(c->getCellComponent(3, five));
    ASSERT_TRUE(check && label && slider && colour);
    EXPECT_TRUE(check->getButton().getToggleState()) << "row one starts on";
    pump(); // the slider's own value, told back
    console_takerows();
    // Synchronous notification runs the cell's listeners before the call returns. The rows below
    // must therefore come in the order of these changes: check box, slider, label, although the
    // label's row lies above the slider's.
    check->getButton().setToggleState(false, juce::sendNotificationSync);
    slider->getSlider().setValue(7, juce::sendNotificationSync);
    label->getLabel().setText("x", true);
    EXPECT_EQ(tyxtest::row_texts(),
              (Lines{"row one value5", "row three value5", "some other value row 2"}));
    // The check box column "four" keeps its flags (row 1 on, row 2 off).
    EXPECT_FALSE(dynamic_cast<CheckBoxCustomComponent *>(c->getCellComponent(1, col(c, "four")))
                     ->getButton()
                     .getToggleState());
    auto *four = dynamic_cast<CheckBoxCustomComponent *>(c->getCellComponent(0, col(c, "four")));
    ASSERT_NE(four, nullptr);
    EXPECT_TRUE(four->getButton().getToggleState());
    four->getButton().setToggleState(false, juce::sendNotificationSync);
    // After the table updates its content the check box is fetched again, so the cleared flag has
    // to survive the refresh and not just the click.
    c->updateContent();
    EXPECT_FALSE(dynamic_cast<CheckBoxCustomComponent *>(c->getCellComponent(0, col(c, "four")))
                     ->getButton()
                     .getToggleState());
}

TEST_F(DemoTest, FcbSelectsOneCellAtATimeAndPaintsIt)
{
    DataViewComponent *c = box("@tyxclass fcb", 600, 260);
    ASSERT_NE(c, nullptr);
    object *dv = c->getModel();
    EXPECT_EQ(jdataview_getnumrows(dv), 10);
    EXPECT_EQ(jdataview_getnumcolumns(dv), 10);
    EXPECT_EQ(text(c, 2, "c 3"), "26.00");
    EXPECT_EQ(text(c, 0, "c 0"), "20.00");
    const int c3 = col(c, "c 3");
    // The click goes straight to the component with the column's id, whereas at() below takes a
    // column's place counted from 0.
    c->cellClicked(2, c3, mouse_at(c, {0, 0}, {0, 0}));
    juce::Image img = shot(c);
    juce::TableHeaderComponent &h = c->getTable()->getHeader();
    auto at = [&](int row, int column) {
        juce::Rectangle<int> r = h.getColumnPosition(column);
        juce::Point<int> p(1 + r.getX() + 3, 1 + 22 + 18 * row + 9);
        return img.getPixelAt(p.x, p.y);
    };
    EXPECT_TRUE(near(at(2, 3), juce::Colour::greyLevel(0.67f))) << describe(at(2, 3));
    // The neighbour in the same row stays white, so the selection covers one cell and not the row.
    EXPECT_TRUE(near(at(2, 2), juce::Colours::white)) << describe(at(2, 2));
    EXPECT_TRUE(near(at(1, 1), juce::Colour::fromFloatRGBA(0.7f, 0.8f, 0.8f, 1)))
        << describe(at(1, 1));
    // "list 2 4" selects another cell; "setcell" sets a value.
    send("list 2 4");
    send("setcell 2 4 1.5");
    EXPECT_EQ(text(c, 2, "c 4"), "1.50");
    send("setcell 20 4 1.5");
    send("addrow");
    send("addcolumn");
    // Ten rows and the one from "addrow": the "setcell" for row 20 lay outside the grid and added
    // none.
    EXPECT_EQ(jdataview_getnumrows(dv), 11);
    // The cell where the new row and the new column meet starts at zero.
    EXPECT_EQ(text(c, 10, "c 10"), "0.00");
    EXPECT_EQ(text(c, 2, "c 4"), "1.50") << "the old values kept";
    console_takerows();
    send("setscroll 0 1");
    EXPECT_EQ(tyxtest::row_texts(), (Lines{"scroller call succeeded"}));
    // Only with a box dictionary is there an object.
    EXPECT_EQ(object_new(gensym("box"), gensym("fcb")), nullptr);
}

} // namespace
