// Matrices: the order each function applies its step in, the rounding to
// single precision of all but the init family, and the rectangle tests and
// placement the views lay boxes and popups out with.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/values/matrix_internal.h"
#include "graphics/values/rect_internal.h"
#include "tyx/jmatrix.h"

namespace {

// build is a plain function pointer, so the lambdas cannot capture. It is handed a matrix with no
// set contents and has to fill all six members.
struct point_case {
    const char *name;
    void (*build)(t_jmatrix *);
    double x, y;   // the point carried through the matrix
    double ex, ey; // where it lands
};

const point_case k_points[] = {
    {"translation then scale",
     [](t_jmatrix *m) {
         // The point goes through the translation first: 1 + 10 = 11, then 11 * 2 = 22. The next
         // case swaps the steps and gets 1 * 2 + 10 = 12.
         jgraphics_matrix_init_translate(m, 10, 0);
         jgraphics_matrix_scale(m, 2, 2);
     },
     1, 1, 22, 2},
    {"scale then translation",
     [](t_jmatrix *m) {
         jgraphics_matrix_init_scale(m, 2, 2);
         jgraphics_matrix_translate(m, 10, 0);
     },
     1, 1, 12, 2},
    {"a quarter turn", [](t_jmatrix *m) { jgraphics_matrix_init_rotate(m, M_PI / 2); }, 1, 0, 0, 1},
    {"rotation after a translation",
     [](t_jmatrix *m) {
         // (1, 0) moves to (2, 0), and the quarter turn about the origin carries that to (0, 2).
         jgraphics_matrix_init_translate(m, 1, 0);
         jgraphics_matrix_rotate(m, M_PI / 2);
     },
     1, 0, 0, 2},
    {"scale 2 multiplied by translation (5, 0)",
     [](t_jmatrix *m) {
         t_jmatrix a, b;
         // The first factor acts first: 1 * 2 + 5 = 7. The other order would give (1 + 5) * 2 =
         // 12.
         jgraphics_matrix_init_scale(&a, 2, 2);
         jgraphics_matrix_init_translate(&b, 5, 0);
         jgraphics_matrix_multiply(m, &a, &b);
     },
     1, 0, 7, 0},
    {"the product written over its first factor",
     [](t_jmatrix *m) {
         t_jmatrix b;
         // m is both the first factor and the result, so a member must not be overwritten while
         // the product still needs its old value.
         jgraphics_matrix_init_scale(m, 2, 2);
         jgraphics_matrix_init_translate(&b, 5, 0);
         jgraphics_matrix_multiply(m, m, &b);
     },
     1, 0, 7, 0},
    {"inverse of scale (2, 4) and translation",
     [](t_jmatrix *m) {
         // The matrix sends (1, 1) to (1 * 2 + 6, 1 * 4 + 8) = (8, 12), so its inverse has to
         // bring (8, 12) back.
         jgraphics_matrix_init(m, 2, 0, 0, 4, 6, 8);
         jgraphics_matrix_invert(m);
     },
     8, 12, 1, 1},
};

TEST(Matrix, EachFunctionAppliesItsStepInItsPlace)
{
    for (const point_case &c : k_points) {
        SCOPED_TRACE(c.name);
        t_jmatrix m;
        c.build(&m);
        double x = c.x, y = c.y;
        jgraphics_matrix_transform_point(&m, &x, &y);
        EXPECT_NEAR(x, c.ex, 1e-6);
        EXPECT_NEAR(y, c.ey, 1e-6);
    }
}

TEST(Matrix, InitStoresExactlyAndTheRestRoundsToSinglePrecision)
{
    t_jmatrix m;
    jgraphics_matrix_init(&m, 0.1, 0.2, 0.3, 0.4, 0.5, 0.7);
    EXPECT_EQ(m.xx, 0.1);
    EXPECT_EQ(m.y0, 0.7);
    // Moving by zero changes no value, yet it rounds all six members, also those a translation
    // does not touch.
    jgraphics_matrix_translate(&m, 0, 0);
    EXPECT_EQ(m.xx, double(0.1f));
    EXPECT_NE(m.xx, 0.1);
    EXPECT_EQ(m.yx, double(0.2f));
    EXPECT_EQ(m.y0, double(0.7f));

    // The rotation is computed in double precision.
    jgraphics_matrix_init_rotate(&m, M_PI / 2);
    // M_PI / 2 is not exactly a quarter turn, so this cosine is about 6e-17 and not 0. The exact
    // comparison would fail if the angle were rounded to single precision first.
    EXPECT_EQ(m.xx, std::cos(M_PI / 2));
    EXPECT_EQ(m.xy, -1.0);

    // A transformed point comes back rounded too.
    jgraphics_matrix_init_identity(&m);
    double x = 0.1, y = 0.3;
    jgraphics_matrix_transform_point(&m, &x, &y);
    EXPECT_EQ(x, double(0.1f));
    EXPECT_EQ(y, double(0.3f));
}

TEST(Matrix, ASingularMatrixIsLeftAsItIs)
{
    t_jmatrix m;
    // The determinant is 0 * 0 - 0 * 0 = 0, so no inverse exists; the translation is set to 3 and
    // 4 to show that it is not cleared either.
    jgraphics_matrix_init(&m, 0, 0, 0, 0, 3, 4);
    jgraphics_matrix_invert(&m);
    EXPECT_EQ(m.xx, 0);
    EXPECT_EQ(m.yy, 0);
    EXPECT_EQ(m.x0, 3);
    EXPECT_EQ(m.y0, 4);
}

TEST(Matrix, TheToolkitTransformHoldsTheMembersInItsOwnOrder)
{
    // Six different values show up any swap: the toolkit names its members by row and column, so
    // mat01 is xy, 3, and not yx, 2.
    t_jmatrix m = {1, 2, 3, 4, 5, 6}; // xx yx xy yy x0 y0
    juce::AffineTransform t = juce_matrix_from_matrix(&m);
    EXPECT_EQ(t.mat00, 1);
    EXPECT_EQ(t.mat01, 3);
    EXPECT_EQ(t.mat02, 5);
    EXPECT_EQ(t.mat10, 2);
    EXPECT_EQ(t.mat11, 4);
    EXPECT_EQ(t.mat12, 6);
    t_jmatrix back;
    matrix_from_juce_matrix(&back, t);
    EXPECT_EQ(back.xx, 1);
    EXPECT_EQ(back.yx, 2);
    EXPECT_EQ(back.xy, 3);
    EXPECT_EQ(back.y0, 6);
}

struct rects_case {
    const char *name;
    t_rect a, b;
    int intersects; // a with b
    int contains;   // a holds b
};

// The order of the arguments matters for an empty rectangle: as a it intersects nothing here, as b
// inside a it both intersects and is contained. Containment allows shared edges, and the last case
// fails it because 2 + 9 = 11 passes the bottom at 10.
const rects_case k_rects[] = {
    {"overlapping", {0, 0, 10, 10}, {5, 5, 10, 10}, -1, 0},
    {"touching along an edge", {0, 0, 10, 10}, {10, 0, 10, 10}, 0, 0},
    {"a of zero width inside b", {5, 5, 0, 4}, {0, 0, 20, 20}, 0, 0},
    {"b of zero width inside a", {0, 0, 20, 20}, {5, 5, 0, 4}, -1, -1},
    {"the same rectangle", {1, 2, 3, 4}, {1, 2, 3, 4}, -1, -1},
    {"b inside a with a shared edge", {0, 0, 10, 10}, {0, 2, 10, 3}, -1, -1},
    {"b sticking out below", {0, 0, 10, 10}, {2, 2, 3, 9}, -1, 0},
};

TEST(Rect, IntersectionAndContainmentAnswerMinusOneOrZero)
{
    for (const rects_case &c : k_rects) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jgraphics_rectintersectsrect(&c.a, &c.b), c.intersects);
        EXPECT_EQ(jgraphics_rectcontainsrect(&c.a, &c.b), c.contains);
    }
}

struct place_case {
    const char *name;
    t_rect anchor;
    double ex, ey;
};

TEST(Rect, APopupGoesBelowElseAboveElseRightElseLeftThenInside)
{
    const t_rect bounds = {0, 0, 400, 300};
    // The popup is 100 by 50. Below the first anchor it starts at 50 + 10 = 60. For the second,
    // 290 + 50 passes 300, so it goes above at 280 - 50 = 230. The third would reach 350 + 100 =
    // 450 and is pulled back to 300. Beside a tall anchor, x is 50 + 20 = 70 on the right or 300 -
    // 100 = 200 on the left.
    const place_case cases[] = {
        {"room below", {50, 50, 20, 10}, 50, 60},
        {"at the bottom, room above", {50, 280, 20, 10}, 50, 230},
        {"above, pulled in from the right edge", {350, 280, 20, 10}, 300, 230},
        // A tall anchor leaves room neither below nor above.
        {"room on the right", {50, 10, 20, 280}, 70, 10},
        {"room on the left", {300, 10, 20, 280}, 200, 10},
    };
    for (const place_case &c : cases) {
        SCOPED_TRACE(c.name);
        t_rect r = {-1, -1, 100, 50};
        jgraphics_position_one_rect_near_another_rect_but_keep_inside_a_third_rect(&r, &c.anchor,
                                                                                   &bounds);
        EXPECT_EQ(r.x, c.ex);
        EXPECT_EQ(r.y, c.ey);
        EXPECT_EQ(r.width, 100);
        EXPECT_EQ(r.height, 50);
    }
    // No room anywhere: from the anchor's corner, then inside the bounds.
    t_rect big = {0, 0, 390, 290}, anchor = {100, 100, 50, 50};
    // 100 + 390 = 490 passes the right edge at 400, so x is pulled back to 400 - 390 = 10, and y
    // likewise to 300 - 290 = 10.
    jgraphics_position_one_rect_near_another_rect_but_keep_inside_a_third_rect(&big, &anchor,
                                                                               &bounds);
    EXPECT_EQ(big.x, 10);
    EXPECT_EQ(big.y, 10);
}

TEST(Rect, FromTheToolkitsRectangle)
{
    juce::Rectangle<int> jr(3, 4, 5, 6);
    t_rect r = {};
    rect_from_juce_rectangle(&jr, &r);
    EXPECT_EQ(r.x, 3);
    EXPECT_EQ(r.y, 4);
    EXPECT_EQ(r.width, 5);
    EXPECT_EQ(r.height, 6);
    rect_from_juce_rectangle(nullptr, &r); // nothing happens
    EXPECT_EQ(r.x, 3);
}

} // namespace
