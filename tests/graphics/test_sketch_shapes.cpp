// The pen and the shapes of the sketch: the tessellation each shape sends,
// where flat figures leave the pen, the rounded plane's radius, and shapes
// drawn into the pixels.
#include <cmath>
#include <vector>

#include "graphics/sketch/sketch_internal.h"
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

std::vector<float> pen(void *x)
{
    return {as_sketch(x)->pen[0], as_sketch(x)->pen[1], as_sketch(x)->pen[2]};
}

void *plain_sketch()
{
    void *x = make("sketch");
    object_method(x, gensym("nofsaa"), static_cast<intptr_t>(1));
    return x;
}

} // namespace

// Primitives begun, their mode and the vertices of each, per shape.
TEST_F(SketchTest, ShapesSendTheirTessellation)
{
    const struct {
        const char *shape;
        std::vector<atom> slices;
        size_t primitives;
        GLenum mode;
        size_t vertices_each;
    } cases[] = {
        {"cube", {}, 6 * 20, GL_QUAD_STRIP, 42},
        {"cube", {L(12)}, 6 * 6, GL_QUAD_STRIP, 14},
        {"cube", {L(1)}, 0, 0, 0},
        {"circle", {}, 1, GL_TRIANGLE_FAN, 42},
        {"framecircle", {}, 1, GL_LINE_STRIP, 41},
        {"ellipse", {L(8)}, 1, GL_TRIANGLE_FAN, 10},
        {"sphere", {L(10), L(5)}, 5, GL_QUAD_STRIP, 22},
        {"cylinder", {L(6), L(3)}, 3, GL_QUAD_STRIP, 14},
        {"torus", {L(7), L(4)}, 4, GL_QUAD_STRIP, 16},
        {"plane", {L(4), L(2)}, 2, GL_QUAD_STRIP, 10},
    };
    void *x = plain_sketch();
    for (const auto &c : cases) {
        send(x, "shapeslice", {L(40)});
        if (!c.slices.empty())
            send(x, "shapeslice", c.slices);
        record();
        send(x, c.shape);
        ASSERT_EQ(rec().primitives.size(), c.primitives) << c.shape;
        for (const primitive_rec &p : rec().primitives) {
            EXPECT_EQ(p.mode, c.mode) << c.shape;
            EXPECT_EQ(p.vertices.size(), c.vertices_each) << c.shape;
        }
    }
    // No slices: nothing drawn.
    send(x, "shapeslice");
    EXPECT_EQ(as_sketch(x)->slices[0], 0);
    EXPECT_EQ(as_sketch(x)->slices[1], 0);
    record();
    send(x, "cube");
    send(x, "sphere");
    EXPECT_EQ(rec().primitives.size(), 0u);
    // The shape primitive builds the strips.
    send(x, "shapeslice", {L(4)});
    send(x, "shapeprim", {S("tri_strip")});
    record();
    send(x, "cube");
    ASSERT_EQ(rec().primitives.size(), 12u);
    EXPECT_EQ(rec().primitives[0].mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

TEST_F(SketchTest, ACubeFaceRunsOverItsHalfSizes)
{
    void *x = plain_sketch();
    send(x, "shapeslice", {L(2)});
    record();
    send(x, "cube", {F(1), F(2), F(3)});
    ASSERT_EQ(rec().primitives.size(), 6u);
    // Face 1 at z = 3 from (1, -2) to (-1, 2); face 6 at x = 1.
    const std::vector<vertex_rec> &f1 = rec().primitives[0].vertices;
    ASSERT_EQ(f1.size(), 4u);
    EXPECT_EQ((std::vector<float>{f1[0].x, f1[0].y, f1[0].z}), (std::vector<float>{1, -2, 3}));
    EXPECT_EQ((std::vector<float>{f1[3].x, f1[3].y, f1[3].z}), (std::vector<float>{-1, 2, 3}));
    EXPECT_EQ((std::vector<float>{f1[3].tex[0], f1[3].tex[1]}), (std::vector<float>{1, 1}));
    for (const vertex_rec &v : rec().primitives[5].vertices)
        EXPECT_FLOAT_EQ(v.x, 1);
    object_free(x);
}

TEST_F(SketchTest, FlatFiguresMoveThePen)
{
    void *x = plain_sketch();
    send(x, "line", {L(1), L(0), L(0)});
    send(x, "line", {L(1), L(0), L(0)});
    EXPECT_EQ(pen(x), (std::vector<float>{2, 0, 0}));
    send(x, "lineto", {F(0.5f), F(0.25f)});
    EXPECT_EQ(pen(x), (std::vector<float>{0.5f, 0.25f, 0}));
    send(x, "moveto", {L(1), L(2), L(3)});
    send(x, "move", {L(1), L(-1)});
    EXPECT_EQ(pen(x), (std::vector<float>{2, 1, 3}));
    // Six numbers: the third point is the origin.
    record();
    send(x, "tri", {L(1), L(0), L(0), L(0), L(1), L(0)});
    EXPECT_EQ(pen(x), (std::vector<float>{0, 0, 0}));
    ASSERT_EQ(rec().primitives.size(), 1u);
    EXPECT_EQ(rec().primitives[0].mode, static_cast<GLenum>(GL_TRIANGLES));
    EXPECT_EQ(rec().primitives[0].vertices.size(), 3u);
    send(x, "framequad", {L(0), L(0), L(0), L(1), L(0), L(0), L(1), L(1), L(0), L(0), L(1), L(0)});
    EXPECT_EQ(pen(x), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(rec().primitives.back().mode, static_cast<GLenum>(GL_LINE_LOOP));
    send(x, "linesegment", {L(1), L(1), L(1), L(2), L(2), L(2)});
    EXPECT_EQ(pen(x), (std::vector<float>{2, 2, 2}));
    send(x, "point", {L(5)});
    EXPECT_EQ(pen(x), (std::vector<float>{5, 0, 0}));
    // "shapeorient" and "shapeslice" with two more numbers than it reads.
    send(x, "shapeorient", {L(10), L(20), L(30)});
    EXPECT_EQ((std::vector<float>(as_sketch(x)->orientation, as_sketch(x)->orientation + 3)),
              (std::vector<float>{10, 20, 30}));
    send(x, "shapeslice", {L(12), L(6), L(7), L(8)});
    EXPECT_EQ(as_sketch(x)->slices[1], 6);
    send(x, "shapeslice", {L(12)});
    EXPECT_EQ(as_sketch(x)->slices[1], 12);
    object_free(x);
}

TEST_F(SketchTest, TheRoundedPlaneKeepsItsRadiusInsideItsHalfSizes)
{
    const struct {
        float radius, size;
        float first_x, first_y; // the first rim point of the top left fan
    } cases[] = {
        {5, 1, -1, 0},  // radius 1: centre (0, 0), rim from angle pi
        {-1, 1, -1, 1}, // radius 0: the corner itself
        {0.5f, 1, -1, 0.5f},
    };
    void *x = plain_sketch();
    send(x, "shapeslice", {L(4), L(2)});
    for (const auto &c : cases) {
        record();
        send(x, "roundedplane", {F(c.radius), F(c.size)});
        // Four fans and four edges, then two centre strips.
        ASSERT_EQ(rec().primitives.size(), 10u);
        const primitive_rec &fan = rec().primitives[0];
        EXPECT_EQ(fan.mode, static_cast<GLenum>(GL_TRIANGLE_FAN));
        ASSERT_EQ(fan.vertices.size(), 1u + 2 * 2 + 1);
        EXPECT_NEAR(fan.vertices[1].x, c.first_x, 1e-6) << c.radius;
        EXPECT_NEAR(fan.vertices[1].y, c.first_y, 1e-6) << c.radius;
        EXPECT_EQ(rec().primitives[1].vertices.size(), 2u * 5);
        EXPECT_EQ(rec().primitives[3].vertices.size(), 2u * 3);
    }
    object_free(x);
}

TEST_F(SketchTest, ShapesEndAnOpenPrimitiveFirst)
{
    void *x = plain_sketch();
    send(x, "glbegin", {S("points")});
    record();
    send(x, "circle");
    EXPECT_EQ(as_sketch(x)->primitive_open, 0);
    EXPECT_EQ(rec().ends, 2); // the open one, then the circle's
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

TEST_F(SketchTest, ShapesArePaintedAtThePenInTheColour)
{
    void *x = plain_sketch();
    send(x, "glcolor", {L(0), L(0), L(1)});
    send(x, "moveto", {F(0.5f), F(0.5f)});
    send(x, "circle", {F(0.25f)});
    send(x, "moveto", {F(-0.5f), F(-0.5f)});
    send(x, "shapeorient", {L(0), L(0), L(45)});
    send(x, "plane", {F(0.2f)});
    t_sketch_native_image *im = native(x);
    ASSERT_NE(im, nullptr);
    const bgra blue{255, 0, 0, 255}, white{255, 255, 255, 255};
    EXPECT_EQ(pixel(im, 24, 8), blue); // the circle's centre
    EXPECT_EQ(pixel(im, 8, 24), blue); // the turned square's centre
    EXPECT_EQ(pixel(im, 8, 8), white);
    EXPECT_EQ(pixel(im, 24, 24), white);
    // Turned by 45 degrees, the square of half size 0.2 (3.2 pixels)
    // reaches 4.5 pixels along the axes but less along the diagonals.
    EXPECT_EQ(pixel(im, 8 + 3, 24), blue);
    EXPECT_EQ(pixel(im, 8 + 2, 24 + 2), white);
    object_free(x);
}

// A shape's frame needs room on the modelview stack: with the stack full
// GL would drop the push, and the pop would take the caller's matrix.
TEST_F(SketchTest, AShapeOnAFullModelviewStackIsRefused)
{
    void *x = plain_sketch();
    GLint most = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &most);
    for (GLint i = 1; i < most; i++)
        send(x, "glpushmatrix");
    send(x, "gltranslate", {F(0.25f)});
    EXPECT_EQ(rows(), std::vector<Row>{});
    record();
    send(x, "cube");
    EXPECT_EQ(rec().primitives.size(), 0u);
    EXPECT_EQ(rows(), (std::vector<Row>{
                          {tyxtest::ERROR, "sketch: cube: the modelview matrix stack is full"}}));
    std::vector<float> m(16);
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    EXPECT_FLOAT_EQ(m[12], 0.25f);
    // With room again it draws, and reports nothing.
    send(x, "glpopmatrix");
    send(x, "shapeslice", {L(2)});
    send(x, "cube");
    EXPECT_EQ(rec().primitives.size(), 6u);
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}
