// Displays, the placement of a rectangle on them, and the cursors boxes show
// in their views, headless: the displays are a table and the views are
// stand-ins (views_fixture.h).
#include "graphics/input/cursors_internal.h"
#include "views_fixture.h"

#include <gtest/gtest.h>

using namespace viewtest;
using tyx::graphics::display_area;

namespace {

std::vector<double> rect(const t_rect &r) { return {r.x, r.y, r.width, r.height}; }

std::vector<double> display_rect(t_atom_long work, t_atom_long index)
{
    // Starting from -1 shows that the zeros expected for a bad index are written by the call.
    t_rect r{-1, -1, -1, -1};
    jmonitor_getdisplayrect(work, index, &r);
    return rect(r);
}

std::vector<double> rect_for_point(t_atom_long work, double x, double y)
{
    // The same -1 start as above: with no displays the query has to write zeros itself.
    t_rect r{-1, -1, -1, -1};
    jmonitor_getdisplayrect_forpoint(work, t_pt{x, y}, &r);
    return rect(r);
}

class Displays : public ViewTest {
protected:
    void SetUp() override
    {
        // The table is set after the base SetUp, so this layout is in force when a test starts.
        // Each entry holds the full area, then the work area: the main display loses 24 pixels at
        // the top, the second 28 at the bottom.
        ViewTest::SetUp();
        // The main display, and a second one to its right, lower down.
        displays() = {{{0, 0, 1280, 800}, {0, 24, 1280, 776}},
                      {{1280, 100, 1024, 768}, {1280, 100, 1024, 740}}};
    }
};

} // namespace

TEST_F(Displays, AreasByIndexAllTogetherAndForAPoint)
{
    EXPECT_EQ(jmonitor_getnumdisplays(), 2);
    EXPECT_EQ(display_rect(1, 0), (std::vector<double>{0, 24, 1280, 776}));
    EXPECT_EQ(display_rect(0, 0), (std::vector<double>{0, 0, 1280, 800}));
    EXPECT_EQ(display_rect(0, 1), (std::vector<double>{1280, 100, 1024, 768}));
    for (t_atom_long bad : {-1, 2, 5})
        EXPECT_EQ(display_rect(1, bad), (std::vector<double>{0, 0, 0, 0})) << bad;
    // The union runs from the main display's corner to the second one's far edges: 1280 + 1024 =
    // 2304 wide and 100 + 768 = 868 high.
    t_rect all{};
    jmonitor_getdisplayrect_foralldisplays(0, &all);
    EXPECT_EQ(rect(all), (std::vector<double>{0, 0, 2304, 868}));

    // The full area decides which display holds a point, even when the work area is asked for:
    // (1279.5, 20) is above the work area's top at 24 but still on the main display. Outside both,
    // centres are compared: (2000, -900) is about 1400 from the second display's centre and about
    // 1900 from the main one's.
    struct {
        double x, y;
        std::vector<double> want;
    } points[] = {
        {100.7, 50.2, {0, 24, 1280, 776}},    {1300, 500, {1280, 100, 1024, 740}},
        {1279.5, 20, {0, 24, 1280, 776}}, // inside the main display's full area
        {-400, 300, {0, 24, 1280, 776}},  // left of every display: the nearest centre
        {2000, -900, {1280, 100, 1024, 740}},
    };
    for (const auto &p : points)
        EXPECT_EQ(rect_for_point(1, p.x, p.y), p.want) << p.x << ", " << p.y;
}

TEST_F(Displays, OfEquallyNearDisplaysTheLastIsTaken)
{
    // The centres are at x 50 and 250, both 100 from the point, so a later display replaces an
    // equally near one.
    displays() = {{{0, 0, 100, 100}, {0, 0, 100, 100}}, {{200, 0, 100, 100}, {200, 0, 100, 100}}};
    EXPECT_EQ(rect_for_point(0, 150, 50), (std::vector<double>{200, 0, 100, 100}));
}

TEST_F(Displays, NoDisplaysGiveEmptyAreas)
{
    displays().clear();
    EXPECT_EQ(jmonitor_getnumdisplays(), 0);
    EXPECT_EQ(display_rect(1, 0), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(rect_for_point(1, 10, 10), (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(Displays, RectanglesArePlacedByTheFlagsAndKeptOnTheWorkArea)
{
    const t_rect anchor{100, 100, 200, 100};
    // The flags place the rectangle first. Above the point with margin 5 gives y = 300 - 40 - 5 =
    // 255; bottom edges give 200 - 40 = 160, beating the top edges' 100. Then a rectangle hanging
    // over the work area is brought 10 inside it: from 1270 it would end at 1320, so x becomes
    // 1280 - 50 - 10 = 1220. An x of 0 that no flag placed stays in the last two cases, as it
    // touches the edge without crossing it.
    struct {
        const char *what;
        double x, y;
        long flags, margin;
        t_rect r;
        std::vector<double> want;
    } cases[] = {
        {"centred on the anchor", -1, -1, 0x1 | 0x2, 0, {0, 0, 50, 40}, {175, 130, 50, 40}},
        {"below the point", 300, 300, 0x4, 5, {400, 0, 50, 40}, {400, 305, 50, 40}},
        {"above the point", 300, 300, 0x8, 5, {400, 0, 50, 40}, {400, 255, 50, 40}},
        {"left of the point", 300, 300, 0x10, 5, {0, 400, 50, 40}, {245, 400, 50, 40}},
        {"right of the point", 300, 300, 0x20, 5, {0, 400, 50, 40}, {305, 400, 50, 40}},
        {"right edges", 300, 300, 0x40, 0, {0, 400, 50, 40}, {250, 400, 50, 40}},
        {"left edges", 300, 300, 0x100, 0, {0, 400, 50, 40}, {100, 400, 50, 40}},
        {"bottom edges after top edges",
         300,
         300,
         0x200 | 0x80,
         0,
         {0, 0, 50, 40},
         {0, 160, 50, 40}},
        {"pulled in from the right edge",
         1270,
         300,
         0x20,
         0,
         {0, 400, 50, 40},
         {1220, 400, 50, 40}},
        {"pulled in from the left edge", 30, 300, 0x10, 0, {0, 400, 50, 40}, {10, 400, 50, 40}},
        {"pulled below the top panel", 300, 30, 0x8, 0, {0, 0, 50, 40}, {0, 34, 50, 40}},
        {"pulled up from the bottom", 300, 790, 0x4, 0, {0, 0, 50, 40}, {0, 750, 50, 40}},
    };
    for (auto &c : cases) {
        // The placement changes the rectangle in place, so it works on a copy of the table's
        // entry.
        t_rect r = c.r;
        rect_positionrect(&anchor, c.x, c.y, &r, c.flags, c.margin);
        EXPECT_EQ(rect(r), c.want) << c.what;
    }
}

// With no display to keep it on, a rectangle stays where the flags put it
// rather than being pushed off by an empty area.
TEST_F(Displays, WithoutADisplayARectangleIsOnlyPlaced)
{
    displays().clear();
    const t_rect anchor{100, 100, 200, 100};
    // Same anchor, flags and size as the first case of the table above, so the same (175, 130) is
    // due from the placement step alone.
    t_rect r{0, 0, 50, 40};
    rect_positionrect(&anchor, -1, -1, &r, 0x1 | 0x2, 0);
    EXPECT_EQ(rect(r), (std::vector<double>{175, 130, 50, 40}));
}

TEST(Cursors, TypesGiveTheToolkitsStandardCursors)
{
    using C = juce::MouseCursor;
    // Types 0 to 18 each have their own cursor, and numbers on either side fall back to the arrow.
    // The fallback differs from type 0, which shows no cursor, so a bad type cannot make the
    // pointer vanish.
    struct {
        int type;
        C::StandardCursorType want;
    } cases[] = {
        {0, C::NoCursor},
        {1, C::NormalCursor},
        {2, C::WaitCursor},
        {3, C::IBeamCursor},
        {4, C::CrosshairCursor},
        {5, C::CopyingCursor},
        {6, C::PointingHandCursor},
        {7, C::DraggingHandCursor},
        {8, C::LeftRightResizeCursor},
        {9, C::UpDownResizeCursor},
        {10, C::UpDownLeftRightResizeCursor},
        {11, C::TopEdgeResizeCursor},
        {12, C::BottomEdgeResizeCursor},
        {13, C::LeftEdgeResizeCursor},
        {14, C::RightEdgeResizeCursor},
        {15, C::TopLeftCornerResizeCursor},
        {16, C::TopRightCornerResizeCursor},
        {17, C::BottomLeftCornerResizeCursor},
        {18, C::BottomRightCornerResizeCursor},
        {19, C::NormalCursor},
        {-1, C::NormalCursor},
        {1000, C::NormalCursor},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jmouse_cursortype_to_juce_cursortype(c.type), c.want) << c.type;
}

// Adds nothing to the view fixture: these tests need views and a box but no display table.
class BoxCursors : public ViewTest {};

TEST_F(BoxCursors, ANullViewSetsTheCursorInEveryViewShowingTheBox)
{
    const juce::MouseCursor cross(juce::MouseCursor::CrosshairCursor);
    const juce::MouseCursor arrow(juce::MouseCursor::NormalCursor);
    // Both views show the box, so a call without a view must reach both; the later calls name one
    // view and must leave the other's cursor alone.
    testview *a = add_view(0, 0), *b = add_view(500, 0);
    add_view(0, 0, false); // shows other boxes only
    jmouse_setcursor(nullptr, box, JMOUSE_CURSOR_CROSSHAIR);
    EXPECT_EQ(component_in(a)->getMouseCursor(), cross);
    EXPECT_EQ(component_in(b)->getMouseCursor(), cross);

    jmouse_setcursor(&a->ob, box, 19); // out of range: the arrow, in that view only
    EXPECT_EQ(component_in(a)->getMouseCursor(), arrow);
    EXPECT_EQ(component_in(b)->getMouseCursor(), cross);

    jmouse_setcursor(&b->ob, nullptr, JMOUSE_CURSOR_IBEAM); // no box: nothing
    EXPECT_EQ(component_in(b)->getMouseCursor(), cross);
}

// Headless the mouse stands at the origin and does not move.
TEST_F(BoxCursors, WithoutADisplayTheMouseIsAtTheOrigin)
{
    // With a real display the pointer would move to (100, 100), and the zeros below would not
    // hold.
    if (tyx::graphics::displays_available())
        GTEST_SKIP() << "a display is there";
    // Each coordinate is read by its own call with the other output null, which also shows that
    // either may be left out. The -1 start proves that 0 was written.
    t_atom_long x = -1, y = -1;
    jmouse_setposition_global(100, 100);
    jmouse_getposition_global(nullptr, &y);
    EXPECT_EQ(y, 0);
    jmouse_getposition_global(&x, nullptr);
    EXPECT_EQ(x, 0);
    // Nothing is compared after these two calls: with a null view they only have to return.
    jmouse_setposition_view(nullptr, 1, 1);
    jmouse_setposition_box(nullptr, box, 1, 1);
    // Nor is an image cursor made: nothing could make or show it.
    testview *a = add_view(0, 0);
    // The test made the surface and destroys it itself once the call is over; the component must
    // still have the default cursor.
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 16, 16);
    jmouse_setcursor_surface(&a->ob, box, s, 3, 4);
    jgraphics_surface_destroy(s);
    EXPECT_EQ(component_in(a)->getMouseCursor(), juce::MouseCursor());
}
