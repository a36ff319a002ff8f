// Building the current path: points carried through the user matrix as
// they are added, arcs and their angles, shapes, path objects, hit tests and
// extents.
#include "graphics_fixture.h"

#include <cmath>

#include "graphics/paths/path_internal.h"

using namespace gfxtest;

namespace {

struct element {
    juce::Path::Iterator::PathElementType type;
    float x, y; // the end point
};

std::vector<element> elements(const juce::Path &p)
{
    std::vector<element> out;
    juce::Path::Iterator it(p);
    while (it.next()) {
        float x = it.x1, y = it.y1;
        if (it.elementType == juce::Path::Iterator::quadraticTo) {
            x = it.x2, y = it.y2;
        } else if (it.elementType == juce::Path::Iterator::cubicTo) {
            x = it.x3, y = it.y3;
        }
        out.push_back({it.elementType, x, y});
    }
    return out;
}

int count(const std::vector<element> &e, juce::Path::Iterator::PathElementType type)
{
    return int(std::count_if(e.begin(), e.end(), [&](const element &x) { return x.type == type; }));
}

struct extents {
    double x1, y1, x2, y2;
};

extents extents_of(t_jgraphics *g)
{
    extents e = {};
    jgraphics_fill_extents(g, &e.x1, &e.y1, &e.x2, &e.y2);
    return e;
}

TEST(Path, PointsEnterInDeviceSpace)
{
    canvas c;
    jgraphics_scale(c.g, 2, 2);
    jgraphics_move_to(c.g, 1, 1);
    jgraphics_line_to(c.g, 3, 1);
    jgraphics_curve_to(c.g, 3, 2, 3, 3, 4, 4);
    // A later change of the matrix does not move what is there.
    jgraphics_scale(c.g, 10, 10);
    auto e = elements(c.g->path);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].type, juce::Path::Iterator::startNewSubPath);
    EXPECT_EQ(e[0].x, 2);
    EXPECT_EQ(e[1].x, 6);
    EXPECT_EQ(e[2].type, juce::Path::Iterator::cubicTo);
    EXPECT_EQ(e[2].x, 8);
    EXPECT_EQ(e[2].y, 8);
    // The current point comes back in today's user space.
    double x = 0, y = 0;
    jgraphics_get_current_point(c.g, &x, &y);
    EXPECT_FLOAT_EQ(x, 0.4f);
    jgraphics_get_current_point(c.g, nullptr, &y); // one pointer is enough
    EXPECT_FLOAT_EQ(y, 0.4f);
    jgraphics_new_path(c.g);
    EXPECT_TRUE(c.g->path.isEmpty());
}

TEST(Path, RelativeStepsStartFromTheCurrentPointInUserSpace)
{
    canvas c;
    jgraphics_translate(c.g, 10, 10);
    // An empty path's current point is the device origin: (-10, -10).
    jgraphics_rel_move_to(c.g, 1, 1);
    auto e = elements(c.g->path);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].x, 1);
    EXPECT_EQ(e[0].y, 1);
    jgraphics_rel_line_to(c.g, 2, 0);
    // All three points of a relative curve count from the same point.
    jgraphics_rel_curve_to(c.g, 1, 0, 1, 1, 2, 2);
    e = elements(c.g->path);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[1].x, 3);
    EXPECT_EQ(e[2].x, 5);
    EXPECT_EQ(e[2].y, 3);
    juce::Path::Iterator it(c.g->path);
    it.next();
    it.next();
    it.next();
    EXPECT_EQ(it.x1, 4); // the first control point: (3, 1) + (1, 0)
    EXPECT_EQ(it.y1, 1);
}

TEST(Path, ArcsRunFromTheFirstAngleToTheSecond)
{
    const double pi = M_PI;
    struct {
        const char *name;
        bool negative;
        double a1, a2;
        double sx, sy; // the start
        double ex, ey; // the end
        extents box;   // what the arc covers
    } const cases[] = {
        {"a quarter turn", false, 0, pi / 2, 10, 0, 0, 10, {0, 0, 10, 10}},
        {"3 pi to 0: half a turn from 3 pi", false, 3 * pi, 0, -10, 0, 10, 0, {-10, -10, 10, 0}},
        {"backwards 0 to pi / 2: three quarters",
         true,
         0,
         pi / 2,
         10,
         0,
         0,
         10,
         {-10, -10, 10, 10}},
        {"backwards a quarter", true, pi / 2, 0, 0, 10, 10, 0, {0, 0, 10, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        canvas cv;
        if (c.negative)
            jgraphics_arc_negative(cv.g, 0, 0, 10, c.a1, c.a2);
        else
            jgraphics_arc(cv.g, 0, 0, 10, c.a1, c.a2);
        auto e = elements(cv.g->path);
        ASSERT_FALSE(e.empty());
        EXPECT_EQ(e.front().type, juce::Path::Iterator::startNewSubPath);
        EXPECT_NEAR(e.front().x, c.sx, 1e-4);
        EXPECT_NEAR(e.front().y, c.sy, 1e-4);
        EXPECT_NEAR(e.back().x, c.ex, 1e-4);
        EXPECT_NEAR(e.back().y, c.ey, 1e-4);
        extents b = extents_of(cv.g);
        EXPECT_NEAR(b.x1, c.box.x1, 0.05);
        EXPECT_NEAR(b.y1, c.box.y1, 0.05);
        EXPECT_NEAR(b.x2, c.box.x2, 0.05);
        EXPECT_NEAR(b.y2, c.box.y2, 0.05);
    }
}

TEST(Path, ASecondArcIsJoinedByALine)
{
    canvas c;
    jgraphics_arc(c.g, 0, 0, 10, 0, M_PI / 2);
    jgraphics_arc(c.g, 40, 0, 5, 0, M_PI);
    auto e = elements(c.g->path);
    EXPECT_EQ(count(e, juce::Path::Iterator::startNewSubPath), 1);
    jgraphics_ovalarc(c.g, 0, 40, 20, 5, 0, M_PI);
    EXPECT_EQ(count(elements(c.g->path), juce::Path::Iterator::startNewSubPath), 1);
    EXPECT_NEAR(extents_of(c.g).x1, -20, 0.05);
    // A radius of 0 or less adds nothing.
    size_t n = elements(c.g->path).size();
    jgraphics_arc(c.g, 0, 0, 0, 0, 1);
    jgraphics_arc(c.g, 0, 0, -4, 0, 1);
    EXPECT_EQ(elements(c.g->path).size(), n);
}

TEST(Path, AnArcUnderAMatrixIsBuiltInUserSpace)
{
    canvas c;
    jgraphics_translate(c.g, 20, 10);
    jgraphics_scale(c.g, 2, 1);
    jgraphics_move_to(c.g, -5, 0);
    jgraphics_arc(c.g, 0, 0, 5, 0, M_PI / 2);
    auto e = elements(c.g->path);
    EXPECT_EQ(e.front().x, 10); // the point before it did not move
    EXPECT_EQ(e.front().y, 10);
    EXPECT_NEAR(e[1].x, 30, 1e-4); // joined to the arc's start (5, 0)
    EXPECT_NEAR(e.back().x, 20, 1e-4);
    EXPECT_NEAR(e.back().y, 15, 1e-4);
}

TEST(Path, AnglesFarOutOrNotNumbersEndQuickly)
{
    const double pi = M_PI;
    struct {
        const char *name;
        double a1, a2;
        bool adds;
    } const cases[] = {
        {"1e20 turns back to 0", 1e20, 0, true},  {"0 to 1e20", 0, 1e20, true},
        {"1e300 to -1e300", 1e300, -1e300, true}, {"a thousand turns", 0, 2000 * pi, true},
        {"infinity", 0, INFINITY, false},         {"not a number", NAN, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        canvas cv;
        jgraphics_arc(cv.g, 0, 0, 10, c.a1, c.a2);
        jgraphics_arc_negative(cv.g, 0, 0, 10, c.a1, c.a2);
        auto e = elements(cv.g->path);
        EXPECT_EQ(!e.empty(), c.adds);
        EXPECT_LT(e.size(), 10000u);
    }
    // Far out, a long arc keeps whether it turns an odd or even number of
    // times, so an even-odd fill comes out the same.
    for (double turns : {1000.0, 1001.0}) {
        canvas cv;
        jgraphics_set_fill_rule(cv.g, JGRAPHICS_FILL_RULE_EVEN_ODD);
        jgraphics_arc(cv.g, 0, 0, 10, 0, turns * 2 * pi);
        jgraphics_close_path(cv.g);
        EXPECT_EQ(jgraphics_in_fill(cv.g, 0, 0), turns == 1001.0 ? 1 : 0) << turns;
    }
}

TEST(Path, OvalIsInDeviceSpaceAndEllipseInUserSpace)
{
    canvas c;
    jgraphics_scale(c.g, 2, 2);
    jgraphics_ellipse(c.g, 0, 0, 10, 10);
    EXPECT_EQ(c.g->path.getBounds(), juce::Rectangle<float>(0, 0, 20, 20));
    jgraphics_new_path(c.g);
    jgraphics_oval(c.g, 0, 0, 10, 10);
    juce::Rectangle<float> b = c.g->path.getBounds();
    // The toolkit's arcs are short straight steps.
    EXPECT_NEAR(b.getWidth(), 10, 0.01);
    EXPECT_NEAR(b.getHeight(), 10, 0.01);
    EXPECT_TRUE(c.g->path.contains(5, 5));
    // A rectangle is built in user space too.
    jgraphics_new_path(c.g);
    jgraphics_rectangle(c.g, 1, 1, 3, 3);
    EXPECT_EQ(c.g->path.getBounds(), juce::Rectangle<float>(2, 2, 6, 6));
    extents e = extents_of(c.g);
    EXPECT_EQ(e.x1, 1);
    EXPECT_EQ(e.y2, 4);
}

TEST(Path, RoundedRectangleCornersAreClampedToTheSides)
{
    struct {
        const char *name;
        double ow, oh;
        double px, py;
        int inside;
    } const cases[] = {
        {"ends are half-ellipses: the corner is out", 40, 40, 1, 1, 0},
        {"the straight top runs from 20", 40, 40, 20.5, 0.5, 1},
        {"and ends at 80", 40, 40, 79.5, 0.5, 1},
        {"beyond it the curve", 40, 40, 95, 1, 0},
        {"the middle of an end", 40, 40, 0.5, 10, 1},
        {"an oval height of 0 is the plain rectangle", 0, 20, 0.5, 0.5, 1},
        {"an oval width of 0 too", 20, 0, 99.5, 19.5, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        canvas cv;
        jgraphics_rectangle_rounded(cv.g, 0, 0, 100, 20, c.ow, c.oh);
        EXPECT_EQ(jgraphics_in_fill(cv.g, c.px, c.py), c.inside);
        juce::Rectangle<float> b = cv.g->path.getBounds();
        EXPECT_NEAR(b.getWidth(), 100, 1e-3);
        EXPECT_NEAR(b.getHeight(), 20, 1e-3);
    }
}

TEST(Path, PointTestsAndTheirEdges)
{
    const t_rect r = {10, 10, 20, 10};
    struct {
        double x, y;
        int in_rect;
        int in_rounded; // corners of radius 5
    } const cases[] = {
        {10, 10, 1, 0},     // the top-left corner: in the rectangle, off the curve
        {30, 15, 0, 0},     // the right edge
        {20, 20, 0, 0},     // the bottom edge
        {29.9, 19.9, 1, 0}, // just inside the bottom-right corner
        {20, 10, 1, 1},     // the top edge between the corners
        {10.5, 15, 1, 1},   // by the left edge, where the corners meet
        {12, 12, 1, 1},     // inside the corner's curve
        {9.9, 15, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        t_pt pt = {c.x, c.y};
        EXPECT_EQ(jgraphics_ptinrect(pt, r), c.in_rect);
        EXPECT_EQ(jgraphics_ptinroundedrect(pt, r, 5, 5), c.in_rounded);
    }
}

TEST(Path, APathObjectCopiesAndAppendsTheDeviceForm)
{
    counts before;
    canvas c;
    jgraphics_move_to(c.g, 1.1, 2.2);
    jgraphics_line_to(c.g, 3.3, 0.7);
    jgraphics_curve_to(c.g, 5, 5, 6, 6, 7, 1);
    jgraphics_close_path(c.g);
    t_jpath *p = jgraphics_copy_path(c.g);
    EXPECT_EQ(counts()[kind::path], before[kind::path] + 1);
    juce::Path original = c.g->path;
    jgraphics_new_path(c.g);
    jgraphics_append_path(c.g, p);
    EXPECT_EQ(c.g->path, original) << "under the identity it round-trips exactly";
    // Appended under a matrix it is carried through it.
    jgraphics_new_path(c.g);
    jgraphics_translate(c.g, 10, 0);
    jgraphics_append_path(c.g, p);
    EXPECT_FLOAT_EQ(c.g->path.getBounds().getX(), original.getBounds().getX() + 10);
    jgraphics_path_destroy(p);
    jgraphics_path_destroy(nullptr);
    jgraphics_append_path(c.g, nullptr);
    EXPECT_EQ(counts()[kind::path], before[kind::path]);
}

TEST(Path, HitTestsAreMadeInDeviceSpace)
{
    canvas c;
    jgraphics_scale(c.g, 2, 2);
    jgraphics_rectangle(c.g, 0, 0, 10, 10);
    jgraphics_identity_matrix(c.g);
    // The square is 20 wide now.
    EXPECT_EQ(jgraphics_in_fill(c.g, 15, 15), 1);
    EXPECT_EQ(jgraphics_in_fill(c.g, 25, 5), 0);
    EXPECT_EQ(jgraphics_path_intersects_line(c.g, 10, -5, 10, 5), 1);
    EXPECT_EQ(jgraphics_path_intersects_line(c.g, 30, -5, 30, 5), 0);
    jgraphics_scale(c.g, 4, 4);
    EXPECT_EQ(jgraphics_in_fill(c.g, 4, 4), 1); // device (16, 16)
    EXPECT_EQ(jgraphics_in_fill(c.g, 6, 1), 0);
    extents e = extents_of(c.g);
    EXPECT_EQ(e.x2, 5);
    EXPECT_EQ(e.y2, 5);

    // Rounding the corners takes the corner points out.
    jgraphics_identity_matrix(c.g);
    EXPECT_EQ(jgraphics_in_fill(c.g, 0.5, 0.5), 1);
    jgraphics_path_roundcorners(c.g, 6);
    EXPECT_EQ(jgraphics_in_fill(c.g, 0.5, 0.5), 0);
    EXPECT_EQ(jgraphics_in_fill(c.g, 10, 10), 1);
}

} // namespace

// Rounding the corners of a path whose segments go on after a close, or that
// ends with a move: the figure stays the one given, its last point too, and
// the path is one every walk reaches the end of.
TEST(Path, RoundingCornersAfterACloseOrBeforeALastMove)
{
    struct Case {
        const char *what;
        double rect[4];
        double line[2];   // a segment after the rectangle's close
        double moveto[2]; // then a last move, when not NaN
        double x2, y2;    // the extents' far corner, a last move's point counted
    } const cases[] = {
        {"a line after an empty rectangle", {0, 0, 0, 0}, {0, 0}, {NAN, NAN}, 0, 0},
        {"a line out of a square", {0, 0, 10, 10}, {20, 20}, {NAN, NAN}, 20, 20},
        {"a last move", {0, 0, 10, 10}, {NAN, NAN}, {30, 40}, 30, 40},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        canvas c;
        jgraphics_rectangle(c.g, k.rect[0], k.rect[1], k.rect[2], k.rect[3]);
        if (!std::isnan(k.line[0]))
            jgraphics_line_to(c.g, k.line[0], k.line[1]);
        if (!std::isnan(k.moveto[0]))
            jgraphics_move_to(c.g, k.moveto[0], k.moveto[1]);
        jgraphics_path_roundcorners(c.g, 3);
        // A walk that flattens the path reads it to its end.
        int segments = 0;
        for (juce::PathFlatteningIterator it(c.g->path); it.next();)
            ++segments;
        EXPECT_GE(segments, k.rect[2] > 0 ? 4 : 0);
        EXPECT_EQ(jgraphics_path_intersects_line(c.g, -5, -5, 50, 50), k.rect[2] > 0 ? 1 : 0);
        extents e = extents_of(c.g);
        EXPECT_EQ(e.x2, k.x2);
        EXPECT_EQ(e.y2, k.y2);
        double x = 0, y = 0;
        jgraphics_get_current_point(c.g, &x, &y);
        if (!std::isnan(k.moveto[0])) {
            EXPECT_EQ(x, k.moveto[0]);
            EXPECT_EQ(y, k.moveto[1]);
        } else if (!std::isnan(k.line[0])) {
            EXPECT_EQ(x, k.line[0]);
            EXPECT_EQ(y, k.line[1]);
        }
        jgraphics_stroke(c.g);
    }
}
