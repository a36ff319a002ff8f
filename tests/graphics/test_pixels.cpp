// Drawing through a context into ARGB32 image surfaces, read back pixel by
// pixel: pixels inside a figure exactly, its edges within a tolerance.
#include "graphics_fixture.h"

#include <cmath>

#include "graphics/paths/path_internal.h"
#include "graphics/sources/pattern_internal.h"

using namespace gfxtest;

namespace {

// The runs of covered pixels along a row: their lengths.
std::vector<int> runs(const canvas &c, int y)
{
    // A pixel counts as covered from alpha 128 up, so an edge pixel less than half covered does
    // not lengthen a run. Alphas of 255, 255, 0, 200 give {2, 1}.
    std::vector<int> out;
    int run = 0;
    for (int x = 0; x < c.surface->image.getWidth(); x++) {
        if (c.alpha(x, y) > 127) {
            ++run;
        } else if (run) {
            out.push_back(run);
            run = 0;
        }
    }
    // A run that reaches the right edge meets no uncovered pixel to close it. Without this step a
    // fully covered row would give an empty list.
    if (run)
        out.push_back(run);
    return out;
}

// In the context (1, 1) is doubled to (2, 2) and then moved by 10; with the matrix functions it is
// moved to (11, 1) and then doubled. The square of half a unit becomes exactly one whole pixel
// either way, so its place can be compared without a tolerance.
TEST(Pixels, TranslateThenScaleInTheContextAgainstTheMatrixFunctions)
{
    // The context applies each step before its matrix: (1, 1) goes to (12, 2).
    canvas a(32, 8);
    jgraphics_translate(a.g, 10, 0);
    jgraphics_scale(a.g, 2, 2);
    jgraphics_rectangle(a.g, 1, 1, 0.5, 0.5);
    jgraphics_fill(a.g);
    // The matrix functions apply it after: (1, 1) goes to (22, 2).
    canvas b(32, 8);
    t_jmatrix m;
    jgraphics_matrix_init_translate(&m, 10, 0);
    jgraphics_matrix_scale(&m, 2, 2);
    jgraphics_set_matrix(b.g, &m);
    jgraphics_rectangle(b.g, 1, 1, 0.5, 0.5);
    jgraphics_fill(b.g);
    // All pixels of both surfaces are compared, so a stray or half-covered neighbour fails as well
    // as a misplaced square.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 32; x++) {
            EXPECT_EQ(a.alpha(x, y), x == 12 && y == 2 ? 255 : 0) << x << "," << y;
            EXPECT_EQ(b.alpha(x, y), x == 22 && y == 2 ? 255 : 0) << x << "," << y;
        }
}

// A stroke has one width even when the axes scale differently: the factor is the root of the mean
// of the two squared scales. For (3, 1) that is sqrt((9 + 1) / 2) = sqrt 5, so width 2 becomes
// about 4.47. The zoom multiplies in as well: 2 * 1.5 * 2 = 6.
TEST(Pixels, StrokeWidthsScaleWithTheMatrixAndTheBase)
{
    struct {
        const char *name;
        double sx, sy, zoom;
        double width; // in target pixels
    } const cases[] = {
        {"width 2 under 3", 3, 3, 1, 6},
        {"width 2 under (3, 1)", 3, 1, 1, std::sqrt(5.0) * 2},
        {"width 2 under 1.5 at zoom 2", 1.5, 1.5, 2, 6},
        {"width 2 under nothing", 1, 1, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 64, 64);
        t_jgraphics *g = jgraphics_create_zoomed(s, c.zoom);
        jgraphics_scale(g, c.sx, c.sy);
        jgraphics_set_line_width(g, 2);
        // A horizontal line through the middle of the target.
        jgraphics_move_to(g, 0, 32 / (c.sy * c.zoom));
        // Dividing by scale and zoom cancels both, so the line runs along target row 32 from edge
        // to edge in each case and only its thickness varies.
        jgraphics_line_to(g, 64 / (c.sx * c.zoom), 32 / (c.sy * c.zoom));
        jgraphics_stroke(g);
        // Adding up the coverage down one column measures a thickness that is not a whole number.
        // At 4.47 the line spans 29.76 to 34.24: four full pixels and two covered by about 0.24
        // each.
        double sum = 0;
        for (int y = 0; y < 64; y++)
            sum += s->image.getPixelAt(20, y).getAlpha() / 255.0;
        EXPECT_NEAR(sum, c.width, 0.05);
        // Inside the line every pixel is covered.
        EXPECT_EQ(s->image.getPixelAt(20, 32).getAlpha(), 255);
        EXPECT_EQ(s->image.getPixelAt(20, 31).getAlpha(), 255);
        jgraphics_destroy(g);
        // The context's end does not drop the reference the test got from creating the surface, so
        // that one is released separately.
        jgraphics_surface_destroy(s);
    }
}

TEST(Pixels, ColoursRoundHalvesUpwardsOnTheWayToPixels)
{
    struct {
        double v;
        int byte;
    } const cases[] = {{0.5, 128}, {0.2, 51}, {-0.3, 0}, {1.7, 255}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.v);
        canvas cv(8, 8);
        jgraphics_set_source_rgb(cv.g, c.v, 1 - c.v, c.v);
        jgraphics_rectangle(cv.g, 0, 0, 4, 8);
        jgraphics_fill(cv.g);
        jgraphics_rectangle_fill_fast(cv.g, 4, 0, 4, 8);
        // Column 1 was drawn by the path fill and column 6 by the fast rectangle. Both have to
        // turn a colour into the same bytes, or figures drawn the two ways would differ in shade.
        for (int x : {1, 6}) {
            juce::Colour px = cv.at(x, 3);
            EXPECT_EQ(px.getRed(), c.byte);
            EXPECT_EQ(px.getBlue(), c.byte);
            EXPECT_EQ(px.getAlpha(), 255);
        }
    }
}

// Both squares run in the same direction, so the centre has winding number 2: inside under the
// non-zero rule, outside under even-odd because 2 is even. Pixel (6, 6) lies in the outer square
// only and is filled under both. Rule 5 draws as even-odd.
TEST(Pixels, EvenOddAgainstNonZeroOnConcentricSquares)
{
    struct {
        int rule;
        int centre; // alpha at the centre
    } const cases[] = {
        {JGRAPHICS_FILL_RULE_WINDING, 255}, {JGRAPHICS_FILL_RULE_EVEN_ODD, 0}, {5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        canvas cv(32, 32);
        jgraphics_set_fill_rule(cv.g, c.rule);
        jgraphics_rectangle(cv.g, 4, 4, 24, 24);
        jgraphics_rectangle(cv.g, 10, 10, 12, 12);
        // The path has to survive the fill, since the hit tests below read it again.
        jgraphics_fill_preserve(cv.g);
        EXPECT_EQ(cv.alpha(16, 16), c.centre);
        EXPECT_EQ(cv.alpha(6, 6), 255);
        EXPECT_EQ(cv.alpha(2, 2), 0);
        // The hit test follows the rule of the moment, not of the last fill.
        for (int rule : {0, 1}) {
            // Passed as plain codes, 0 acts as winding and 1 as even-odd. Setting them after the
            // fill shows that the rule is read at the time of the test and is not stored with the
            // path.
            jgraphics_set_fill_rule(cv.g, rule);
            EXPECT_EQ(jgraphics_in_fill(cv.g, 16, 16), rule == 0 ? 1 : 0);
            EXPECT_EQ(jgraphics_in_fill(cv.g, 6, 6), 1);
        }
    }
}

// A context keeps a plain colour apart from its source pattern. Setting the gradient leaves that
// colour at blue, which the fast rectangle uses for the top half, while the ordinary fill below it
// takes the gradient.
TEST(Pixels, TheFastRectangleIgnoresAGradientSource)
{
    canvas c(16, 8);
    jgraphics_set_source_rgb(c.g, 0, 0, 1);
    t_jpattern *p = jgraphics_pattern_create_linear(0, 0, 16, 0);
    jgraphics_pattern_add_color_stop_rgba(p, 0, 1, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(p, 1, 0, 1, 0, 1);
    jgraphics_set_source(c.g, p);
    jgraphics_pattern_destroy(p);
    jgraphics_rectangle_fill_fast(c.g, 0, 0, 16, 4);
    jgraphics_rectangle(c.g, 0, 4, 16, 4);
    jgraphics_fill(c.g);
    for (int x = 0; x < 16; x++)
        EXPECT_EQ(c.at(x, 1), juce::Colours::blue) << x;
    // Column 1 has its middle at 1.5 of 16, about 9 percent along, so red is still near 231;
    // column 14 mirrors that in green.
    EXPECT_GT(c.at(1, 6).getRed(), 200);
    EXPECT_GT(c.at(14, 6).getGreen(), 200);

    // A new context draws fast figures in opaque black.
    canvas d(4, 4);
    // A null source does not take the fast colour away: the figure still comes out in the
    // context's initial black.
    jgraphics_set_source(d.g, nullptr);
    jgraphics_rectangle_fill_fast(d.g, 0, 0, 4, 4);
    EXPECT_EQ(d.at(2, 2), juce::Colours::black);
}

// Fast figures keep sharp edges by rounding their corners to whole pixels after the matrix. Here
// 1.5 goes to 2 and 7.5 to 8, so columns 2 to 7 are solid and column 8 is untouched, with no
// partly covered edge.
TEST(Pixels, FastFiguresRoundTheirCornersToPixels)
{
    canvas c(32, 32);
    jgraphics_set_source_rgb(c.g, 1, 0, 0);
    jgraphics_scale(c.g, 1.5, 1.5);
    // (1, 1)-(5, 5) lands on (1.5, 1.5)-(7.5, 7.5): the rectangle (2, 2, 6, 6).
    jgraphics_rectangle_fill_fast(c.g, 1, 1, 4, 4);
    EXPECT_EQ(c.alpha(1, 4), 0);
    EXPECT_EQ(c.alpha(2, 2), 255);
    EXPECT_EQ(c.alpha(7, 7), 255);
    EXPECT_EQ(c.alpha(8, 4), 0);
    // An outline 2 user units thick: 3 pixels.
    jgraphics_rectangle_draw_fast(c.g, 10, 10, 8, 8, 2);
    // The outline lands on 15 to 27, 12 pixels wide. Row 20 cuts its two sides, 15 to 17 and 24 to
    // 26; row 16 lies within the 3-pixel top edge and is covered across.
    EXPECT_EQ(runs(c, 20), (std::vector<int>{3, 3}));
    EXPECT_EQ(runs(c, 16), (std::vector<int>{12}));
    // A line carried through the matrix, its width too.
    canvas d(32, 32);
    jgraphics_scale(d.g, 2, 2);
    jgraphics_line_draw_fast(d.g, 2, 8, 14, 8, 2);
    // Width 2 under scale 2 is 4 pixels, centred on y 16: rows 14 to 17.
    EXPECT_NEAR(d.column(16), 4, 0.05);
    EXPECT_EQ(d.alpha(16, 16), 255);
    // The path is left alone.
    jgraphics_rectangle(d.g, 0, 0, 1, 1);
    jgraphics_rectangle_fill_fast(d.g, 0, 0, 1, 1);
    EXPECT_FALSE(d.g->path.isEmpty());
}

// Lengths are in user units and double here: 2 on and 2 off repeat every 8 pixels, so the line of
// 32 pixels holds four runs of 4. Zero entries drop out before the pattern is walked, so {3, 0, 0,
// 1} acts as {3, 1}. A list with no length left draws solid, and the offset has no effect on the
// result.
TEST(Pixels, DashesScaleWithTheMatrixAndStartAfreshEachStroke)
{
    struct {
        const char *name;
        std::vector<double> dashes;
        double offset;
        std::vector<int> expect; // covered runs along the line
    } const cases[] = {
        {"2 on 2 off under 2", {2, 2}, 0, {4, 4, 4, 4}},
        {"the offset moves nothing", {2, 2}, 1, {4, 4, 4, 4}},
        {"3 on 1 off under 2", {3, 1}, 0, {6, 6, 6, 6}},
        {"empty dashes are passed over", {3, 0, 0, 1}, 0, {6, 6, 6, 6}},
        {"no dashes: solid", {}, 0, {32}},
        {"no length at all: solid", {0, 0}, 0, {32}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        canvas cv(40, 8);
        jgraphics_scale(cv.g, 2, 2);
        // In the row without dashes the count is 0 and data() may be null, so the call must not
        // read through the pointer then.
        jgraphics_set_dash(cv.g, c.dashes.data(), int(c.dashes.size()), c.offset);
        jgraphics_move_to(cv.g, 0, 2);
        jgraphics_line_to(cv.g, 16, 2);
        jgraphics_stroke(cv.g);
        EXPECT_EQ(runs(cv, 4), c.expect);
        // No width is set, so this also pins the default of 1 unit: 2 pixels around y 4, rows 3
        // and 4, with row 5 empty.
        EXPECT_EQ(cv.alpha(1, 3), 255) << "two pixels thick";
        EXPECT_EQ(cv.alpha(1, 5), 0);
    }
}

TEST(Pixels, CapsAndJoinsThatAreNotKnownDrawAsSquareAndBevel)
{
    struct {
        int cap;
        int length; // of the covered run of a line from 10 to 20, 4 wide
    } const caps[] = {{JGRAPHICS_LINE_CAP_BUTT, 10}, {JGRAPHICS_LINE_CAP_SQUARE, 14}, {7, 14}};
    for (const auto &c : caps) {
        SCOPED_TRACE(c.cap);
        canvas cv(32, 16);
        jgraphics_set_line_cap(cv.g, c.cap);
        jgraphics_set_line_width(cv.g, 4);
        jgraphics_move_to(cv.g, 10, 8);
        jgraphics_line_to(cv.g, 20, 8);
        jgraphics_stroke(cv.g);
        EXPECT_EQ(runs(cv, 7), (std::vector<int>{c.length}));
    }
    // A right-angled corner: mitred it is square, bevelled its tip is cut.
    auto corner = [](int join) {
        // The outer corner of the 8-wide stroke has its tip at (20, 12). A bevel cuts it from (16,
        // 12) to (20, 16), and pixel (19, 13) lies wholly beyond that cut, so it is either fully
        // covered or empty and needs no tolerance.
        canvas cv(32, 32);
        jgraphics_set_line_join(cv.g, join);
        jgraphics_set_line_width(cv.g, 8);
        jgraphics_move_to(cv.g, 4, 16);
        jgraphics_line_to(cv.g, 16, 16);
        jgraphics_line_to(cv.g, 16, 28);
        jgraphics_stroke(cv.g);
        return cv.alpha(19, 13);
    };
    EXPECT_EQ(corner(JGRAPHICS_LINE_JOIN_MITER), 255);
    EXPECT_EQ(corner(JGRAPHICS_LINE_JOIN_BEVEL), 0);
    EXPECT_EQ(corner(-1), 0);
}

// The two opacities multiply: 0.5 * 0.8 * 255 = 102. The alpha argument is held to 0 to 1 first.
// No path is built, and a corner pixel is read besides an inner one, because a paint has to reach
// the whole target.
TEST(Pixels, PaintFillsTheTargetAtTheSourcesOpacityTimesAlpha)
{
    struct {
        const char *name;
        double source_alpha, alpha;
        int expect;
    } const cases[] = {
        {"0.5 of 0.8", 0.8, 0.5, 102},
        {"whole", 1, 1, 255},
        {"above 1 is 1", 1, 3, 255},
        {"below 0 is nothing", 1, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        canvas cv(4, 4);
        jgraphics_set_source_rgba(cv.g, 0, 0, 0, c.source_alpha);
        jgraphics_paint_with_alpha(cv.g, c.alpha);
        EXPECT_NEAR(cv.alpha(2, 2), c.expect, 1);
        EXPECT_NEAR(cv.alpha(0, 3), c.expect, 1);
    }
    // The alpha of one paint does not stay with the pattern.
    canvas cv(8, 4);
    jgraphics_set_source_rgb(cv.g, 1, 0, 0);
    jgraphics_paint_with_alpha(cv.g, 0.25);
    EXPECT_NEAR(cv.alpha(1, 1), 64, 1);
    jgraphics_rectangle(cv.g, 4, 0, 4, 4);
    jgraphics_fill(cv.g);
    // If the 0.25 had stayed with the source, this fill over the painted quarter would reach only
    // about 112.
    EXPECT_EQ(cv.alpha(6, 1), 255);
}

TEST(Pixels, AnImagePatternTilesAtEveryUse)
{
    t_jsurface *tile = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 4, 4);
    {
        // The block ends the Graphics before the image serves as a source. The tile is white with
        // a red 2 by 2 square at its top left, so a pixel's colour tells which part of the tile
        // landed there.
        juce::Graphics tg(tile->image);
        tg.fillAll(juce::Colours::white);
        tg.setColour(juce::Colours::red);
        tg.fillRect(0, 0, 2, 2);
    }
    t_jpattern *p = jgraphics_pattern_create_for_surface(tile);
    // One reference is the test's own and the other the pattern's.
    EXPECT_EQ(tile->refcount, 2);
    // Painted twice with alpha 0.5, at 0.5 both times.
    for (int i = 0; i < 2; i++) {
        // Each round gets a blank canvas and shares the pattern. An alpha left behind by the first
        // paint would make the second come out near 64 and not 128.
        canvas cv(8, 8);
        jgraphics_set_source(cv.g, p);
        jgraphics_paint_with_alpha(cv.g, 0.5);
        EXPECT_NEAR(cv.alpha(1, 1), 128, 1);
        EXPECT_NEAR(cv.at(5, 5).getRed(), 255, 1); // the tile repeats
        // Pixel (7, 5) falls on (3, 1) of the tile, which is white; red has no green, so this
        // tells the two colours apart.
        EXPECT_NEAR(cv.at(7, 5).getGreen(), 255, 1);
    }
    {
        // The top-left pixel sits at the user origin.
        canvas moved(8, 8);
        // The shift is in place before the source is set, so the tile starts at (1, 1). Pixel (3,
        // 1) is then tile pixel (2, 0), white, and (0, 0) is (3, 3) of the tile up and to the
        // left.
        jgraphics_translate(moved.g, 1, 1);
        jgraphics_set_source_surface(moved.g, tile);
        jgraphics_paint(moved.g);
        EXPECT_EQ(moved.at(1, 1), juce::Colours::red);
        EXPECT_EQ(moved.at(3, 1), juce::Colours::white);
        EXPECT_EQ(moved.at(0, 0), juce::Colours::white) << "the tile before it";
    }
    {
        // Turned by 45 degrees the tiling leaves no gap.
        canvas turned(32, 32);
        jgraphics_rotate(turned.g, M_PI / 4);
        jgraphics_set_source(turned.g, p);
        jgraphics_paint(turned.g);
        // A seam between turned tiles would show as a pixel that is not opaque. The outermost ring
        // of the target is left out of the check.
        for (int y = 1; y < 31; y++)
            for (int x = 1; x < 31; x++)
                ASSERT_EQ(turned.alpha(x, y), 255) << x << "," << y;
        EXPECT_GT(turned.at(16, 8).getGreen(), 0);
        EXPECT_GT(turned.at(16, 5).getRed(), 0);
    }
    jgraphics_pattern_destroy(p);
    // The canvases above have ended with their blocks, so this also shows that the pattern made by
    // jgraphics_set_source_surface gave its reference back.
    EXPECT_EQ(tile->refcount, 1);
    jgraphics_surface_destroy(tile);

    // Over no surface there is nothing to draw.
    canvas none(4, 4);
    jgraphics_set_source_surface(none.g, nullptr);
    jgraphics_paint(none.g);
    jgraphics_rectangle(none.g, 0, 0, 4, 4);
    jgraphics_fill(none.g);
    EXPECT_TRUE(none.blank());
}

TEST(Pixels, GradientsRunBetweenTheirStops)
{
    canvas cv(64, 8);
    t_jpattern *p = jgraphics_pattern_create_linear(8, 0, 56, 0);
    EXPECT_EQ(jgraphics_pattern_get_type(p), JGRAPHICS_PATTERN_TYPE_LINEAR);
    EXPECT_EQ(jgraphics_pattern_get_extend(p), JGRAPHICS_EXTEND_PAD);
    jgraphics_pattern_add_color_stop_rgba(p, 1, 0, 0, 1, 1);
    jgraphics_pattern_add_color_stop_rgba(p, 0, 1, 0, 0, 1); // kept in offset order
    jgraphics_set_source(cv.g, p);
    jgraphics_paint(cv.g);
    // The end colours extend beyond the points.
    EXPECT_EQ(cv.at(2, 4), juce::Colours::red);
    EXPECT_EQ(cv.at(60, 4), juce::Colour(0xff0000ff));
    // The middle of pixel 32 is (32.5 - 8) / 48, about 0.51 of the way, hence a value near half
    // and a tolerance.
    EXPECT_NEAR(cv.at(32, 4).getRed(), 128, 8);
    // The extend code is reported and draws nothing different.
    juce::Image before = cv.surface->image.createCopy();
    // before has to be a true copy: juce::Image handles share their pixels, so a plain assignment
    // would compare the new drawing with itself.
    jgraphics_pattern_set_extend(p, JGRAPHICS_EXTEND_REPEAT);
    EXPECT_EQ(jgraphics_pattern_get_extend(p), JGRAPHICS_EXTEND_REPEAT);
    jgraphics_set_source(cv.g, nullptr);
    jgraphics_set_source(cv.g, p);
    jgraphics_paint(cv.g);
    for (int x = 0; x < 64; x++)
        EXPECT_EQ(cv.at(x, 4), before.getPixelAt(x, 4)) << x;
    // The pattern's own matrix maps user space to pattern space: a
    // translation by 8 brings the gradient's end 8 pixels nearer.
    EXPECT_NE(cv.at(48, 4), juce::Colour(0xff0000ff));
    t_jmatrix m;
    jgraphics_matrix_init_translate(&m, 8, 0);
    jgraphics_pattern_set_matrix(p, &m);
    t_jmatrix back;
    jgraphics_pattern_get_matrix(p, &back);
    EXPECT_EQ(back.x0, 8);
    // The source is not set again, so a matrix changed on the pattern must reach the context
    // already using it. User x 48.5 is now looked up at 56.5, past the end point, and gives pure
    // blue.
    jgraphics_paint(cv.g);
    EXPECT_EQ(cv.at(48, 4), juce::Colour(0xff0000ff));
    jgraphics_pattern_destroy(p);

    // A radial gradient's radius is the distance between its two points.
    canvas rc(100, 100);
    // The points (50, 50) and (50, 100) are 50 apart, and that is the radius drawn. The 999 is
    // stored and can be read back, but has no effect: with it, the pixel at (50, 75) would be
    // almost white where it is half grey.
    t_jpattern *r = jgraphics_pattern_create_radial(50, 50, 0, 50, 100, 999);
    EXPECT_EQ(jgraphics_pattern_get_type(r), JGRAPHICS_PATTERN_TYPE_RADIAL);
    EXPECT_EQ(static_cast<t_jpattern_gradient *>(r)->radius1, 999);
    jgraphics_pattern_add_color_stop_rgba(r, 0, 1, 1, 1, 1);
    jgraphics_pattern_add_color_stop_rgba(r, 1, 0, 0, 0, 1);
    jgraphics_set_source(rc.g, r);
    jgraphics_pattern_destroy(r);
    jgraphics_paint(rc.g);
    EXPECT_GT(rc.at(50, 50).getRed(), 245);
    EXPECT_NEAR(rc.at(50, 75).getRed(), 128, 8);
    EXPECT_EQ(rc.at(95, 95).getRed(), 0);
    EXPECT_EQ(rc.at(5, 5).getRed(), 0);
}

TEST(Pixels, APatternWithNothingToDrawDrawsNothing)
{
    // No colour stops: the gradient has no colour at all.
    canvas cv(8, 8);
    t_jpattern *p = jgraphics_pattern_create_linear(0, 0, 8, 0);
    // An offset that is not a number cannot be ordered among the others, so the stop is dropped
    // and the gradient stays without colour.
    jgraphics_pattern_add_color_stop_rgba(p, NAN, 1, 0, 0, 1); // has no place
    jgraphics_set_source(cv.g, p);
    jgraphics_paint(cv.g);
    jgraphics_rectangle(cv.g, 0, 0, 8, 8);
    jgraphics_fill(cv.g);
    EXPECT_TRUE(cv.blank());
    // Stops beyond the ends are held at them.
    jgraphics_pattern_add_color_stop_rgba(p, -2, 0, 1, 0, 1);
    // An offset of -2 is held at 0. With that single stop the whole target takes its colour, and
    // since the canvas was blank until now, the lime can only come from this paint.
    jgraphics_set_source(cv.g, nullptr);
    jgraphics_set_source(cv.g, p);
    jgraphics_paint(cv.g);
    EXPECT_EQ(cv.at(4, 4), juce::Colours::lime);
    jgraphics_pattern_destroy(p);

    // A stop on a solid pattern is passed over.
    t_jpattern *solid = jgraphics_pattern_create_rgba(0, 0, 1, 1);
    jgraphics_pattern_add_color_stop_rgba(solid, 0.5, 1, 0, 0, 1);
    EXPECT_EQ(jgraphics_pattern_get_type(solid), JGRAPHICS_PATTERN_TYPE_SOLID);
    EXPECT_EQ(jgraphics_pattern_get_extend(solid), JGRAPHICS_EXTEND_NONE);
    jgraphics_set_source(cv.g, solid);
    jgraphics_pattern_destroy(solid);
    // Covers the lime from before; blue shows that the rejected red stop did not alter the solid
    // colour.
    jgraphics_paint(cv.g);
    EXPECT_EQ(cv.at(4, 4), juce::Colours::blue);
}

// Only finite sizes and a spacing above 0 may draw. The other rows must leave the surface blank,
// and all of them must leave the context's state as they found it.
TEST(Pixels, TheDiagonalFillHatchesOnlyARealRectangle)
{
    struct {
        const char *name;
        double spacing, w, h;
        bool draws;
    } const cases[] = {
        {"a box", 5, 60, 20, true},
        {"zero height", 5, 60, 0, false},
        {"zero width", 5, 0, 20, false},
        {"negative height", 5, 60, -20, false},
        {"zero spacing", 0, 60, 20, false},
        {"negative spacing", -5, 60, 20, false},
        {"spacing not a number", NAN, 60, 20, false},
        {"infinite width", 5, INFINITY, 20, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        canvas cv(64, 32);
        // Differs from the spacings in the table, so a hatch that set its own line width and did
        // not put the old one back would show in the check below.
        jgraphics_set_line_width(cv.g, 3);
        t_rect r = {0, 0, c.w, c.h};
        jgraphics_diagonal_line_fill(cv.g, c.spacing, &r);
        EXPECT_EQ(!cv.blank(), c.draws);
        EXPECT_EQ(jgraphics_get_line_width(cv.g), 3) << "saved and restored";
        EXPECT_TRUE(cv.g->saved.empty());
    }
    // The strokes are spacing wide and 2.5 spacings apart: along a row of a
    // box hatched at spacing 4 they start every 10 pixels, each cutting the
    // row 4 * sqrt 2 wide.
    canvas cv(64, 32);
    t_rect r = {0, 0, 60, 20};
    jgraphics_diagonal_line_fill(cv.g, 4, &r);
    std::vector<int> cut = runs(cv, 10);
    ASSERT_GE(cut.size(), 5u);
    // The first and last runs are skipped, as the ends of the row can cut them short. The
    // tolerance is there because runs counts whole pixels while the expected width is about 5.66.
    for (size_t i = 1; i + 1 < cut.size(); i++)
        EXPECT_NEAR(cut[i], 4 * std::sqrt(2.0), 0.7) << i;
    // Covering 5.66 of every 10 pixels is a share of 0.4 * sqrt 2, about 36 pixels over a row of
    // 64.
    EXPECT_NEAR(cv.row(10), 64 * 0.4 * std::sqrt(2.0), 3);
}

// Each case draws into a fresh canvas, so one cannot hide another. Passing means two things: the
// calls return, and they leave no pixel behind. The lambdas capture nothing, which is what lets
// them convert to the plain function pointer in the table.
TEST(Pixels, WhatTheRasteriserCannotHoldIsNotDrawn)
{
    struct {
        const char *name;
        void (*draw)(t_jgraphics *);
    } const cases[] = {
        {"points that are not numbers",
         [](t_jgraphics *g) {
             jgraphics_move_to(g, NAN, 3);
             jgraphics_line_to(g, 10, NAN);
             jgraphics_curve_to(g, 1, 1, INFINITY, 2, 3, 3);
             // Keeps the path, so that the stroke after it meets the same bad points.
             jgraphics_fill_preserve(g);
             jgraphics_stroke(g);
         }},
        {"a rectangle 2e12 wide",
         [](t_jgraphics *g) {
             // Its span from -1e12 to 1e12 crosses the canvas, yet nothing is expected: such a
             // figure is dropped whole and not clipped to the part in view.
             jgraphics_rectangle(g, -1e12, 0, 2e12, 10);
             jgraphics_fill(g);
         }},
        {"an infinite rectangle",
         [](t_jgraphics *g) {
             jgraphics_rectangle(g, 0, 0, INFINITY, 5);
             jgraphics_fill(g);
         }},
        {"a stroke of no number width",
         [](t_jgraphics *g) {
             // The rectangle itself is ordinary and lies in view, so a blank result can only come
             // from the width.
             jgraphics_set_line_width(g, NAN);
             jgraphics_rectangle(g, 1, 1, 5, 5);
             jgraphics_stroke(g);
         }},
        {"a stroke 1e30 wide",
         [](t_jgraphics *g) {
             jgraphics_set_line_width(g, 1e30);
             jgraphics_rectangle(g, 1, 1, 5, 5);
             jgraphics_stroke(g);
         }},
        {"a dashed stroke 1e30 wide",
         [](t_jgraphics *g) {
             const double d[] = {1, 1};
             jgraphics_set_dash(g, d, 2, 0);
             jgraphics_set_line_width(g, 1e30);
             jgraphics_rectangle(g, 1, 1, 5, 5);
             jgraphics_stroke(g);
         }},
        {"dashes too short to walk",
         [](t_jgraphics *g) {
             // A line of 1e6 with dashes of 1e-30 would take about 1e36 steps, so the stroke has
             // to give up before it walks them, or the test would not end.
             const double d[] = {1e-30, 1e-30};
             jgraphics_set_dash(g, d, 2, 0);
             jgraphics_move_to(g, 0, 0);
             jgraphics_line_to(g, 1e6, 0);
             jgraphics_set_line_width(g, 0);
             jgraphics_stroke(g);
         }},
        {"a fast rectangle 2e9 wide with a 1e9 outline",
         [](t_jgraphics *g) { jgraphics_rectangle_draw_fast(g, -1e9, -1e9, 2e9, 2e9, 1e9); }},
        {"a fast line of no number",
         [](t_jgraphics *g) { jgraphics_line_draw_fast(g, NAN, 0, 1e30, 5, NAN); }},
        {"a fast rectangle of no number",
         [](t_jgraphics *g) { jgraphics_rectangle_fill_fast(g, NAN, 0, 4, 4); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        canvas cv(16, 16);
        c.draw(cv.g);
        EXPECT_TRUE(cv.blank());
    }
}

} // namespace
