// Spline curves: the samples of open B-splines against worked values,
// constant dimensions, the density rule, points from templates, and the
// evaluations that give nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graphics/sketch/spline_curve_internal.h"
#include "support/start.h"

namespace {

// The fixture runs tyx_test_start before the body of each test below, so the bodies call the curve
// functions without any start-up of their own.
class SplineTest : public ::testing::Test {
protected:
    void SetUp() override { tyx_test_start(); }
};

// unique_ptr calls its deleter only on a non-null pointer, so an evaluation that gave nothing can
// be held in an eval_ptr and dropped without a free.
struct curve_deleter {
    void operator()(t_spline_curve *c) const { spline_curve_free(c); }
};
struct eval_deleter {
    void operator()(t_spline_curve_eval *e) const { spline_curve_eval_free(e); }
};
using curve_ptr = std::unique_ptr<t_spline_curve, curve_deleter>;
using eval_ptr = std::unique_ptr<t_spline_curve_eval, eval_deleter>;

// A curve of one point per row, each row a point's coordinates.
curve_ptr curve(int32_t degree, const std::vector<std::vector<double>> &points, int32_t dims = 1)
{
    curve_ptr c(spline_curve_new(dims, degree));
    for (const auto &row : points) {
        // A row may hold at most dims numbers: the loop writes coords by the row's length,
        // unchecked.
        t_spline_curve_point *p = spline_curve_point_new(dims, nullptr);
        for (size_t i = 0; i < row.size(); i++)
            p->coords[i] = row[i];
        // Appended points are not freed here, unlike the loose points of the last test, which that
        // test frees itself.
        EXPECT_EQ(spline_curve_append(c.get(), p), 0);
    }
    return c;
}

std::vector<double> samples(const t_spline_curve_eval *e, int d)
{
    // The values are copied out, so the vector stays valid after the evaluation is freed. Each
    // dimension has its own count.
    const t_spline_curve_samples &s = e->samples[d];
    return std::vector<double>(s.values, s.values + s.count);
}

eval_ptr evaluate(t_spline_curve *c, int32_t density)
{
    // Starting from a non-null pointer makes a refusal visible: the function has to store null
    // itself. Left at 1, the result would pass for an evaluation and reach the deleter.
    t_spline_curve_eval *e = reinterpret_cast<t_spline_curve_eval *>(1);
    spline_curve_evaluate(c, density, &e);
    return eval_ptr(e);
}

void expect_near(const std::vector<double> &got, const std::vector<double> &want)
{
    // A failed ASSERT leaves only this helper, not the calling test; it keeps the loop from
    // indexing past the end of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_NEAR(got[i], want[i], 1e-9) << "sample " << i;
}

} // namespace

// Each interval gives density + 1 samples including both ends, so an inner point appears twice:
// two intervals at density 2 give 0, 5, 10 and 10, 15, 20. The cubic over 0 and 6 follows 6 * (1 -
// (1 - u)^3); at u = 1/3 that is 6 * 19/27 = 38/9.
TEST_F(SplineTest, OpenCurvesSampleAsWorkedOut)
{
    const struct {
        int32_t degree, density;
        std::vector<std::vector<double>> points;
        std::vector<double> expected;
    } cases[] = {
        {1, 2, {{0}, {10}, {20}}, {0, 5, 10, 10, 15, 20}},
        {3, 3, {{0}, {6}}, {0, 38.0 / 9, 52.0 / 9, 6}},
        // A density of 0 or less is 1: both ends of each interval.
        {1, 0, {{0}, {4}, {6}}, {0, 4, 4, 6}},
        {1, -3, {{1}, {2}}, {1, 2}},
        // One point: no interval, no sample.
        {3, 4, {{7}}, {}},
    };
    for (const auto &c : cases) {
        curve_ptr k = curve(c.degree, c.points);
        eval_ptr e = evaluate(k.get(), c.density);
        ASSERT_TRUE(e);
        expect_near(samples(e.get(), 0), c.expected);
    }
}

TEST_F(SplineTest, ACubicThroughFivePoints)
{
    curve_ptr k = curve(3, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}}, 2);
    eval_ptr e = evaluate(k.get(), 4);
    ASSERT_TRUE(e);
    std::vector<double> x = samples(e.get(), 0), y = samples(e.get(), 1);
    ASSERT_EQ(x.size(), 20u);
    ASSERT_EQ(y.size(), 20u);
    EXPECT_NEAR(x[0], 0, 1e-12);
    EXPECT_NEAR(y[0], 0, 1e-12);
    // Four intervals of 5 samples make 20, and samples 4 and 5 are the same place: the end of the
    // first interval and the start of the second. There the second, third and fourth points weigh
    // 1/4, 7/12 and 1/6, so x = 1/4 + 7/12 = 5/6 and y = 7/12 + 1/6 = 3/4.
    for (int i : {4, 5}) {
        EXPECT_NEAR(x[static_cast<size_t>(i)], 5.0 / 6, 1e-9);
        EXPECT_NEAR(y[static_cast<size_t>(i)], 0.75, 1e-9);
    }
    EXPECT_NEAR(x[19], 0.5, 1e-12);
    EXPECT_NEAR(y[19], 0.5, 1e-12);
}

TEST_F(SplineTest, ConstantDimensionsHoldTheFirstPoint)
{
    curve_ptr k = curve(1, {{0, 3}, {1, 9}}, 2);
    // The degree is set after creation because spline_curve_new turns a degree of 0 into 3.
    k->degrees[1] = 0;
    eval_ptr e = evaluate(k.get(), 2);
    ASSERT_TRUE(e);
    EXPECT_EQ(samples(e.get(), 0).size(), 3u);
    EXPECT_EQ(samples(e.get(), 1), std::vector<double>{3});
    // With only constant dimensions even no point evaluates, to 0.
    curve_ptr empty(spline_curve_new(2, 1));
    empty->degrees[0] = empty->degrees[1] = -1;
    e = evaluate(empty.get(), 2);
    ASSERT_TRUE(e);
    EXPECT_EQ(samples(e.get(), 0), std::vector<double>{0});
}

TEST_F(SplineTest, EvaluationsThatGiveNothing)
{
    curve_ptr empty(spline_curve_new(3, 2));
    EXPECT_FALSE(evaluate(empty.get(), 5));
    EXPECT_FALSE(evaluate(nullptr, 5));
    spline_curve_evaluate(empty.get(), 5, nullptr);
    // A degree beyond the working values' room.
    curve_ptr steep = curve(2, {{0}, {1}});
    steep->degrees[0] = SPLINE_CURVE_MAX_DEGREE + 1;
    EXPECT_FALSE(evaluate(steep.get(), 2));
    // The limit itself is still accepted; only a degree above it is refused.
    steep->degrees[0] = SPLINE_CURVE_MAX_DEGREE;
    eval_ptr e = evaluate(steep.get(), 2);
    ASSERT_TRUE(e);
    // Two points at degree 64 make a curve of one span: 1 - (1 - u)^64.
    expect_near(samples(e.get(), 0), {0, 1 - std::pow(0.5, 64), 1});
    // Too dense to hold.
    EXPECT_FALSE(evaluate(steep.get(), 1 << 30));
}

TEST_F(SplineTest, ClosedCurvesComeBackToTheStart)
{
    // Closing adds a third interval, from 20 back to 0, so density 1 gives three pairs; left open,
    // the curve would give two.
    curve_ptr k = curve(1, {{0}, {10}, {20}});
    k->flags = SPLINE_CURVE_CLOSED;
    eval_ptr e = evaluate(k.get(), 1);
    ASSERT_TRUE(e);
    expect_near(samples(e.get(), 0), {0, 10, 10, 20, 20, 0});
}

TEST_F(SplineTest, PointsCopyATemplateWithEnoughCoordinates)
{
    t_spline_curve_point *tmpl = spline_curve_point_new(3, nullptr);
    tmpl->coords[0] = 1;
    tmpl->coords[1] = 2;
    tmpl->coords[2] = 3;
    tmpl->tag = 7;
    t_spline_curve_point *a = spline_curve_point_new(2, tmpl);
    EXPECT_EQ((std::vector<double>(a->coords, a->coords + 2)), (std::vector<double>{1, 2}));
    EXPECT_EQ(a->tag, 7);
    // A template with too few coordinates is ignored as a whole: neither its three numbers nor its
    // tag are carried over.
    t_spline_curve_point *b = spline_curve_point_new(4, tmpl);
    EXPECT_EQ((std::vector<double>(b->coords, b->coords + 4)), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(b->tag, 0);
    t_spline_curve_point *c = spline_curve_point_new(0, nullptr);
    EXPECT_EQ(c->count, 1);
    for (auto *p : {tmpl, a, b, c})
        spline_curve_point_free(p);
    // The null frees have no expectation to check; they pass by returning.
    spline_curve_point_free(nullptr);
    spline_curve_free(nullptr);
    spline_curve_eval_free(nullptr);
    // A new curve's counts and degrees fall back to 1 and 3.
    curve_ptr k(spline_curve_new(0, 0));
    EXPECT_EQ(k->dimensions, 1);
    EXPECT_EQ(k->degrees[0], 3);
}
