// The data view's table in the box of a patcher window, driven by the real
// pointer and keys: a table of four columns shows its stripes and grid (on
// the server too), a click on a sortable
// header sorts the rows and shows the triangle (and one on an unsortable
// header does nothing), typed letters select the row they start, and a
// column width the user drags is saved as the window closes and comes back
// in the next window; a client's own cell painting finds the view's context,
// and the view's zoom reaches the table.
#include "display_fixture.h"
#include "support/xgrab.h"
#include "tyx/attr.h"
#include "tyx/classes.h"

using namespace dvtest;

namespace {

using Lines = std::vector<std::string>;

class FourColumns : public TableOnDisplay {
protected:
    void SetUp() override
    {
        TableOnDisplay::SetUp();
        if (IsSkipped())
            return;
        build();
    }
    // The client's columns: a name to search, a sortable number, a fixed
    // text, and a fourth.
    void build()
    {
        name = column("name");
        jcolumn_setlabel(name, S("Name"));
        number = column("number", 80);
        jcolumn_setnumeric(number, 1);
        jcolumn_setlabel(number, S("Number"));
        fixed = column("fixed", 60);
        jcolumn_setsortable(fixed, 0);
        column("four", 50);
        jdataview_setsearchcolumn(dv, name);
        fill(dv, "name", {"cherry", "banana", "apple", "bar"});
        cells()["number"] = {"30", "10", "40", "20"};
        cells()["fixed"] = {"x", "y", "z", "w"};
        cells()["four"] = {"", "", "", ""};
    }
    int id(object *c) { return static_cast<int>(jcolumn_getid(c)); }
    // The screen point in the middle of a column's header cell, nudged.
    juce::Point<int> header_point(DataViewComponent *c, object *column, int dx = 0)
    {
        juce::TableHeaderComponent &h = c->getTable()->getHeader();
        juce::Rectangle<int> r = h.getColumnPosition(h.getIndexOfColumnId(id(column), true));
        return h.localPointToGlobal(juce::Point<int>(r.getCentreX() + dx, r.getCentreY()));
    }
    // Dark pixels where the sort triangle of a header cell is drawn.
    int triangle_pixels(DataViewComponent *c, object *column)
    {
        juce::TableHeaderComponent &h = c->getTable()->getHeader();
        juce::Rectangle<int> r = h.getColumnPosition(h.getIndexOfColumnId(id(column), true));
        juce::Image img = h.createComponentSnapshot(h.getLocalBounds(), true, 1.0f);
        int dark = 0;
        for (int x = r.getRight() - 16; x < r.getRight() - 6; ++x)
            for (int y = 4; y < h.getHeight() - 4; ++y)
                dark += img.getPixelAt(x, y).getBrightness() < 0.6f;
        return dark;
    }
    object *name = nullptr, *number = nullptr, *fixed = nullptr;
};

TEST_F(FourColumns, TheTableInAWindowShowsItsStripesAndGrid)
{
    DataViewComponent *c = on_screen(400, 200);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->isShowing());
    EXPECT_EQ(c->getWidth(), 400) << "the table fills its box";
    EXPECT_EQ(c->getHeight(), 200);
    juce::Image img = shot(c);
    // Row 0 white, row 1 the 0.95 grey; the grid at each column's right.
    EXPECT_TRUE(near(img.getPixelAt(150, 23 + 9), juce::Colours::white));
    EXPECT_TRUE(near(img.getPixelAt(150, 23 + 18 + 9), juce::Colour(242, 242, 242)));
    EXPECT_TRUE(near(img.getPixelAt(100, 23 + 9), juce::Colour(204, 204, 204)))
        << describe(img.getPixelAt(100, 23 + 9));
    EXPECT_TRUE(near(img.getPixelAt(180, 23 + 18 + 9), juce::Colour(194, 194, 194)));

    // What the server shows of the window at the same places.
    tyxtest::xgrab grab(x.display);
    ASSERT_TRUE(grab.ok());
    tyxtest::ximage im;
    juce::ComponentPeer *peer = c->getPeer();
    ASSERT_TRUE(grab.grab(reinterpret_cast<unsigned long>(peer->getNativeHandle()), &im));
    auto server = [&](int px, int py) {
        juce::Point<int> at = peer->getComponent().getLocalPoint(c, juce::Point<int>(px, py));
        return juce::Colour(static_cast<juce::uint32>(0xFF000000u | im.at(at.x, at.y)));
    };
    EXPECT_TRUE(near(server(150, 23 + 9), juce::Colours::white)) << describe(server(150, 32));
    EXPECT_TRUE(near(server(150, 23 + 18 + 9), juce::Colour(242, 242, 242)))
        << describe(server(150, 50));
    EXPECT_TRUE(near(server(100, 23 + 9), juce::Colour(204, 204, 204)))
        << describe(server(100, 32));
}

TEST_F(FourColumns, AClickOnASortableHeaderSortsTheRowsAndShowsTheTriangle)
{
    DataViewComponent *c = on_screen(400, 200);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(triangle_pixels(c, number), 0);
    click(header_point(c, number));
    ASSERT_TRUE(wait_until([&] { return order(dv) == "r1 r3 r0 r2"; })) << order(dv);
    // Away from the header, the triangle shows on the sorted column.
    input->move(5, 5);
    settle(5);
    EXPECT_GT(triangle_pixels(c, number), 3);
    EXPECT_EQ(jdataview_getsortcolumn(dv), id(number));
    // The second click sorts the other way.
    click(header_point(c, number));
    ASSERT_TRUE(wait_until([&] { return order(dv) == "r2 r0 r3 r1"; })) << order(dv);
    // An unsortable column's header does nothing.
    click(header_point(c, fixed));
    settle(10);
    EXPECT_EQ(order(dv), "r2 r0 r3 r1");
    EXPECT_EQ(jdataview_getsortcolumn(dv), id(number));
}

TEST_F(FourColumns, TypedLettersSelectTheRowTheyStart)
{
    DataViewComponent *c = on_screen(400, 200);
    ASSERT_NE(c, nullptr);
    c->getTable()->grabKeyboardFocus();
    ASSERT_TRUE(wait_until([&] { return c->getTable()->hasKeyboardFocus(true); }));
    take_log();
    type("ba");
    ASSERT_TRUE(wait_until([&] { return c->typeAheadText() == "ba"; })) << c->typeAheadText();
    EXPECT_EQ(c->getTable()->getSelectedRow(), 1) << "banana";
    EXPECT_EQ(jdataview_id2row(dv, c->getTable()->getSelectedRow()), R(1));
    Lines l = take_log();
    EXPECT_NE(std::find(l.begin(), l.end(), "selected name r1"), l.end());
    type("r");
    ASSERT_TRUE(wait_until([&] { return c->getTable()->getSelectedRow() == 3; })) << "bar";
}

TEST_F(FourColumns, AWidthTheUserDragsIsSavedOnCloseAndComesBackOnReopening)
{
    DataViewComponent *c = on_screen(400, 200);
    ASSERT_NE(c, nullptr);
    juce::TableHeaderComponent &h = c->getTable()->getHeader();
    ASSERT_EQ(h.getColumnWidth(id(name)), 100);
    // The border at the right of the first column, dragged 30 to the right.
    juce::Point<int> edge = h.localPointToGlobal(juce::Point<int>(99, h.getHeight() / 2));
    input->move(edge.x, edge.y);
    settle(3);
    input->button(true);
    settle(3);
    for (int dx = 5; dx <= 30; dx += 5) {
        input->move(edge.x + dx, edge.y);
        settle(2);
    }
    input->button(false);
    wait_until([&] { return h.getColumnWidth(id(name)) == 130 && !h.isMouseButtonDown(); });
    settle(2);
    ASSERT_EQ(h.getColumnWidth(id(name)), 130);
    // The client saves the widths as its window closes.
    dictionary *saved = nullptr;
    jdataview_savecolumnwidths(dv, &saved);
    ASSERT_NE(saved, nullptr);
    close(c);
    object_free(dv);

    // Reopened: a new model of the same columns, the widths restored.
    dv = jdataview_new();
    jdataview_setclient(dv, tcl);
    build();
    jdataview_restorecolumnwidths(dv, saved);
    object_free(saved);
    DataViewComponent *again = on_screen(400, 200);
    ASSERT_NE(again, nullptr);
    juce::TableHeaderComponent &h2 = again->getTable()->getHeader();
    EXPECT_EQ(h2.getColumnWidth(id(name)), 130);
    EXPECT_EQ(h2.getColumnWidth(id(number)), 80);
}

} // namespace

namespace {

// What the table asks of the real patcher view: the context its client
// paints a cell with, lent for the painting and taken back, and the view's
// zoom.
TEST_F(TableOnDisplay, AClientPaintsThroughTheViewsContextAndTheViewsZoomReachesTheTable)
{
    column("a");
    object *p = column("p");
    jcolumn_setcustompaint(p, S("paintcell"));
    fill(dv, "a", {"", ""});
    DataViewComponent *c = on_screen(300, 120);
    ASSERT_NE(c, nullptr);
    object *view = c->getPatcherView();
    ASSERT_EQ(object_classname(view), S("patcherview"));
    take_log();
    juce::Image img = shot(c);
    juce::Rectangle<int> row0 =
        c->getLocalArea(c->getTable(), c->getTable()->getRowPosition(0, true));
    // The client painted its cell in column p (x 100 .. 200) through the
    // context the view was lent.
    EXPECT_TRUE(near(img.getPixelAt(150, row0.getCentreY()), juce::Colours::red))
        << describe(img.getPixelAt(150, row0.getCentreY()));
    EXPECT_EQ(patcherview_get_jgraphics(view), nullptr) << "the context is taken back";
    Lines l = take_log();
    EXPECT_NE(std::find(l.begin(), l.end(), "paint p r0"), l.end());

    EXPECT_EQ(c->getZoom(), 1);
    object_attr_setfloat(view, S("zoomfactor"), 2);
    EXPECT_EQ(c->getZoom(), 2);
}

} // namespace
