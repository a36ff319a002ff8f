// Strokes of the sketch: the line renderer's strip, its colour set before
// or after the first point, the settings of a stroke, the band renderer's
// outline and band, and strokes lost to a rebuild.
#include <vector>

#include "graphics/sketch/sketch_internal.h"
#include "graphics/sketch/sketch_stroke_internal.h"
#include "sketch_fixture.h"
#include "sketch_record.h"

using namespace sketchtest;
using tyxtest::F;
using tyxtest::L;
using tyxtest::Row;
using tyxtest::rows;
using tyxtest::S;

namespace {

t_sketch *as_sketch(void *x) { return static_cast<t_sketch *>(x); }
t_sketch_stroke *stroke_of(void *x) { return static_cast<t_sketch_stroke *>(as_sketch(x)->stroke); }

void *plain_sketch()
{
    void *x = make("sketch");
    object_method(x, gensym("nofsaa"), static_cast<intptr_t>(1));
    return x;
}

void points(void *x, const std::vector<std::pair<float, float>> &ps)
{
    for (auto [px, py] : ps)
        send(x, "strokepoint", {F(px), F(py)});
}

} // namespace

TEST_F(SketchTest, ALineStrokeIsOneStripOfSamples)
{
    void *x = plain_sketch();
    send(x, "beginstroke");
    points(x, {{0, 0}, {1, 0}, {1, 1}});
    record();
    send(x, "endstroke");
    EXPECT_EQ(as_sketch(x)->stroke, nullptr);
    ASSERT_EQ(rec().primitives.size(), 1u);
    const primitive_rec &p = rec().primitives[0];
    EXPECT_EQ(p.mode, static_cast<GLenum>(GL_LINE_STRIP));
    ASSERT_EQ(p.vertices.size(), 42u);
    EXPECT_EQ((std::vector<float>{p.vertices[0].x, p.vertices[0].y}), (std::vector<float>{0, 0}));
    EXPECT_EQ((std::vector<float>{p.vertices[41].x, p.vertices[41].y}), (std::vector<float>{1, 1}));
    for (const vertex_rec &v : p.vertices) {
        EXPECT_EQ(v.z, 0);
        EXPECT_EQ(std::vector<float>(v.colour, v.colour + 4), (std::vector<float>{0, 0, 0, 1}));
    }
    EXPECT_EQ(rec().colours, 1);
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

TEST_F(SketchTest, AStrokeColourIsInterpolatedFromThePointItIsSetAt)
{
    void *x = plain_sketch();
    // Before the first point: one colour for the whole stroke.
    send(x, "beginstroke");
    send(x, "strokeparam", {S("color"), L(1), L(0), L(0)});
    points(x, {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}});
    record();
    send(x, "endstroke");
    EXPECT_EQ(rec().colours, 1);
    EXPECT_EQ(rec().primitives.at(0).vertices.back().colour[0], 1);
    // After it: the first point keeps black, the later ones red.
    send(x, "beginstroke");
    points(x, {{0, 0}});
    send(x, "strokeparam", {S("color"), L(1), L(0), L(0)});
    points(x, {{0.5f, 0}, {0.5f, 0.5f}});
    record();
    send(x, "endstroke");
    const primitive_rec &p = rec().primitives.at(0);
    EXPECT_EQ(rec().colours, 1 + static_cast<int>(p.vertices.size()));
    EXPECT_FLOAT_EQ(p.vertices.front().colour[0], 0);
    EXPECT_FLOAT_EQ(p.vertices.back().colour[0], 1);
    EXPECT_GT(p.vertices[10].colour[0], 0);
    EXPECT_LT(p.vertices[10].colour[0], 1);
    // The drawn strip reaches the pixels: black near its start, red near
    // its end.
    t_sketch_native_image *im = native(x);
    int reds = 0, darks = 0;
    for (int py = 0; py < 32; py++)
        for (int px = 0; px < 32; px++) {
            bgra p = pixel(im, px, py);
            reds += p.r > 200 && p.g < 60 && px > 20;
            darks += p.r < 60 && p.g < 60 && px < 20;
        }
    EXPECT_GT(reds, 0);
    EXPECT_GT(darks, 0);
    object_free(x);
}

TEST_F(SketchTest, StrokeSettings)
{
    void *x = plain_sketch();
    send(x, "beginstroke");
    t_sketch_stroke *s = stroke_of(x);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->segments, 20);
    send(x, "strokeparam", {S("segments"), L(-5)});
    EXPECT_EQ(s->segments, 1);
    send(x, "strokeparam", {S("slices"), L(7)});
    EXPECT_EQ(s->segments, 7);
    // Only the interpolated dimensions take the order.
    send(x, "strokeparam", {S("order"), L(100)});
    EXPECT_EQ(s->curve->degrees[LINE_X], 64);
    EXPECT_EQ(s->curve->degrees[LINE_Z], 64);
    EXPECT_EQ(s->curve->degrees[LINE_R], -1);
    send(x, "strokeparam", {S("order"), L(0)});
    EXPECT_EQ(s->curve->degrees[LINE_Y], 1);
    send(x, "strokeparam", {S("order")});
    EXPECT_EQ(s->curve->degrees[LINE_Y], 1);
    // One number keeps the previous y.
    send(x, "strokepoint", {F(0.5f), F(0.25f)});
    send(x, "strokepoint", {F(0.75f)});
    EXPECT_EQ(s->points, 2);
    auto *second = static_cast<t_spline_curve_point *>(linklist_getindex(s->curve->points, 1));
    EXPECT_EQ((std::vector<double>(second->coords, second->coords + 3)),
              (std::vector<double>{0.75, 0.25, 0}));
    // The band renderer is outlined unless told otherwise.
    send(x, "beginstroke", {S("basic2d")});
    s = stroke_of(x);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->basic);
    EXPECT_EQ(s->flags, SKETCH_STROKE_OUTLINE);
    send(x, "strokeparam", {S("outline"), L(0)});
    EXPECT_EQ(s->flags, 0);
    send(x, "strokeparam", {S("closed")});
    EXPECT_EQ(s->flags, SKETCH_STROKE_CLOSED);
    EXPECT_EQ(s->curve->flags, SPLINE_CURVE_CLOSED);
    send(x, "strokeparam", {S("color"), F(0.5f), F(0.25f)});
    EXPECT_EQ(
        (std::vector<double>(s->working->coords + BASIC_OR, s->working->coords + BASIC_OA + 1)),
        (std::vector<double>{0.5, 0.25, 0, 1}));
    send(x, "strokeparam", {S("outcolor"), L(1)});
    send(x, "strokeparam", {S("color"), L(0)});
    EXPECT_EQ(s->working->coords[BASIC_OR], 1);
    EXPECT_EQ(s->flags & SKETCH_STROKE_OUTCOLOR, SKETCH_STROKE_OUTCOLOR);
    send(x, "strokeparam", {S("nothing"), L(1)});
    object_free(x);
}

TEST_F(SketchTest, BeginningAStrokeDrawsTheOneInProgress)
{
    void *x = plain_sketch();
    send(x, "beginstroke");
    points(x, {{0, 0}, {1, 0}});
    record();
    send(x, "beginstroke", {S("basic2d")});
    ASSERT_EQ(rec().primitives.size(), 1u);
    EXPECT_EQ(rec().primitives[0].mode, static_cast<GLenum>(GL_LINE_STRIP));
    ASSERT_NE(stroke_of(x), nullptr);
    EXPECT_TRUE(stroke_of(x)->basic);
    // A rebuild drops the open stroke without drawing it.
    points(x, {{0, 0}, {1, 0}});
    record();
    set(x, "size", {L(40)});
    EXPECT_EQ(as_sketch(x)->stroke, nullptr);
    EXPECT_EQ(rec().primitives.size(), 0u);
    // Without a stroke the stroke messages do nothing.
    points(x, {{0, 0}});
    send(x, "strokeparam", {S("order"), L(2)});
    send(x, "endstroke");
    EXPECT_EQ(rec().primitives.size(), 0u);
    object_free(x);
}

// A band needs two samples for a direction: a stroke of one point draws
// nothing (and reads nothing before its samples).
TEST_F(SketchTest, ABandOfOnePointDrawsNothing)
{
    void *x = plain_sketch();
    for (const char *kind : {"basic2d", "line"}) {
        send(x, "beginstroke", {S(kind)});
        points(x, {{0.25f, 0.25f}});
        record();
        send(x, "endstroke");
        EXPECT_EQ(rec().primitives.size(), kind[0] == 'l' ? 1u : 0u) << kind;
    }
    send(x, "beginstroke", {S("basic2d")});
    record();
    send(x, "endstroke");
    EXPECT_EQ(rec().primitives.size(), 0u);
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

TEST_F(SketchTest, ABandIsPaintedAroundItsSamples)
{
    void *x = plain_sketch();
    send(x, "beginstroke", {S("basic2d")});
    send(x, "strokeparam", {S("color"), L(1), L(0), L(0)});
    send(x, "strokeparam", {S("scale"), F(0.5f)});
    points(x, {{-0.75f, 0}, {0, 0}, {0.75f, 0}});
    record();
    send(x, "endstroke");
    // One colour, outline on, no outline colour: the single strip and its
    // outline loop.
    ASSERT_EQ(rec().primitives.size(), 2u);
    EXPECT_EQ(rec().primitives[0].mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
    EXPECT_EQ(rec().primitives[0].vertices.size(), 2u * 42);
    EXPECT_EQ(rec().primitives[1].mode, static_cast<GLenum>(GL_LINE_LOOP));
    // The band is 0.5 wide: 8 pixels across the middle row.
    t_sketch_native_image *im = native(x);
    const bgra red{0, 0, 255, 255}, white{255, 255, 255, 255};
    EXPECT_EQ(pixel(im, 16, 16), red);
    EXPECT_EQ(pixel(im, 16, 13), red);
    EXPECT_EQ(pixel(im, 16, 10), white);
    EXPECT_EQ(pixel(im, 16, 21), white);
    EXPECT_EQ(pixel(im, 1, 16), white);
    // An outline colour of its own: segment by segment, with caps.
    send(x, "beginstroke", {S("basic2d")});
    send(x, "strokeparam", {S("outcolor"), L(0), L(0), L(1)});
    points(x, {{-0.5f, 0}, {0.5f, 0}});
    record();
    send(x, "endstroke");
    size_t lines = 0, strips = 0;
    for (const primitive_rec &p : rec().primitives)
        (p.mode == GL_LINES ? lines : strips)++;
    // One interval of 21 samples: 20 segments, each with its two edges,
    // and a cap at either end.
    EXPECT_EQ(strips, 20u);
    EXPECT_EQ(lines, 20u + 2);
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}
