// Text of the sketch: the font settings, the pen advancing by the measured
// width, alignment on the pen, measuring, and glyphs in the pixels.
#include <vector>

#include "graphics/sketch/sketch_internal.h"
#include "sketch_fixture.h"

using namespace sketchtest;
using tyxtest::F;
using tyxtest::L;
using tyxtest::Row;
using tyxtest::rows;
using tyxtest::S;

namespace {

t_sketch *as_sketch(void *x) { return static_cast<t_sketch *>(x); }

void *plain_sketch(int w = 32)
{
    void *x = make("sketch", {L(w), L(32)});
    object_method(x, gensym("nofsaa"), static_cast<intptr_t>(1));
    return x;
}

// The pen's screen x.
float pen_x(void *x)
{
    t_sketch *s = as_sketch(x);
    return answer(x, "worldtoscreen", {F(s->pen[0]), F(s->pen[1]), F(s->pen[2])}).at(0);
}

// Columns of the image holding a dark pixel, first and last (-1 without).
std::pair<int, int> inked(t_sketch_native_image *im)
{
    int first = -1, last = -1;
    for (int px = 0; px < im->width; px++)
        for (int py = 0; py < im->height; py++)
            if (pixel(im, px, py).g < 128) {
                if (first < 0)
                    first = px;
                last = px;
            }
    return {first, last};
}

} // namespace

TEST_F(SketchTest, FontSettings)
{
    const struct {
        std::vector<atom> args;
        const char *font;
    } cases[] = {{{}, "Geneva"}, {{S("Sans Serif")}, "Geneva"}, {{S("Monaco")}, "Monaco"}};
    void *x = plain_sketch();
    EXPECT_EQ(as_sketch(x)->font, gensym("Geneva"));
    EXPECT_FLOAT_EQ(as_sketch(x)->fontsize, 9);
    for (const auto &c : cases) {
        send(x, "font", c.args);
        EXPECT_EQ(as_sketch(x)->font, gensym(c.font));
    }
    send(x, "fontsize", {L(14)});
    EXPECT_FLOAT_EQ(as_sketch(x)->fontsize, 14);
    send(x, "fontsize");
    EXPECT_FLOAT_EQ(as_sketch(x)->fontsize, 9);
    send(x, "textalign", {S("right"), S("top")});
    send(x, "textalign", {S("center")});
    EXPECT_EQ(as_sketch(x)->halign, gensym("center"));
    EXPECT_EQ(as_sketch(x)->valign, gensym("top"));
    object_free(x);
}

TEST_F(SketchTest, EmptyTextAdvancesTwoPixels)
{
    for (int fsaa : {0, 1}) {
        void *x = make("sketch");
        if (!fsaa)
            object_method(x, gensym("nofsaa"), static_cast<intptr_t>(1));
        float before = pen_x(x);
        send(x, "text");
        EXPECT_NEAR(pen_x(x) - before, 2, 1e-3) << fsaa;
        // Nothing drawn.
        EXPECT_EQ(inked(native(x)).first, -1);
        // No font: nothing drawn, no message, the margin still advances.
        send(x, "font", {S("")});
        before = pen_x(x);
        send(x, "text", {S("hello")});
        EXPECT_NEAR(pen_x(x) - before, 2, 1e-3) << fsaa;
        EXPECT_EQ(inked(native(x)).first, -1);
        EXPECT_EQ(rows(), std::vector<Row>{});
        object_free(x);
    }
}

TEST_F(SketchTest, TextIsDrawnAtThePenAndMovesIt)
{
    void *x = plain_sketch(96);
    // The left edge of the view, in the middle of its height.
    const float w = 96.f / 32;
    send(x, "moveto", {F(-w), F(-0.25f)});
    send(x, "glcolor", {L(0), L(0), L(0)});
    send(x, "fontsize", {L(12)});
    send(x, "text", {S("Hi")});
    const float first = pen_x(x);
    std::pair<int, int> ink = inked(native(x));
    EXPECT_GE(ink.first, 0);
    EXPECT_LT(ink.first, 4);
    EXPECT_LE(ink.second, static_cast<int>(first));
    // A second left-aligned text starts where the first ended.
    send(x, "text", {S("Hi")});
    ink = inked(native(x));
    EXPECT_GT(ink.second, static_cast<int>(first) + 2);
    EXPECT_GT(pen_x(x), 2 * first - 4);
    // The width measured is the advance: "gettextinfo" gives it, and the
    // height of the font size.
    std::vector<float> info = answer(x, "gettextinfo", {S("Hi")});
    ASSERT_EQ(info.size(), 2u);
    EXPECT_NEAR(info[0], first, 1e-3);
    EXPECT_EQ(info[1], 12);
    // Text drawn by the engine stays through later GL drawing.
    send(x, "glrect", {F(2), F(0.5f), F(3), F(1)});
    EXPECT_EQ(inked(native(x)).first, ink.first);
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

TEST_F(SketchTest, RightAlignedTextEndsAtThePen)
{
    void *x = plain_sketch(96);
    send(x, "glcolor", {L(0), L(0), L(0)});
    send(x, "fontsize", {L(12)});
    send(x, "textalign", {S("right")});
    send(x, "moveto", {F(1), F(-0.25f)});
    const float pen = pen_x(x);
    send(x, "text", {S("ab")});
    EXPECT_NEAR(pen_x(x), pen, 1e-3);
    send(x, "text", {S("ab")});
    EXPECT_NEAR(pen_x(x), pen, 1e-3);
    std::pair<int, int> ink = inked(native(x));
    EXPECT_LE(ink.second, static_cast<int>(pen));
    EXPECT_GT(ink.second, static_cast<int>(pen) - 5);
    object_free(x);
}

TEST_F(SketchTest, TextInfoOfASupersampledSketchIsInLogicalPixels)
{
    void *a = plain_sketch();
    void *b = make("sketch");
    for (const char *t : {"", "M", "a longer line"}) {
        std::vector<float> pa = answer(a, "gettextinfo", {S(t)});
        std::vector<float> pb = answer(b, "gettextinfo", {S(t)});
        ASSERT_EQ(pa.size(), 2u);
        ASSERT_EQ(pb.size(), 2u);
        EXPECT_EQ(pa[1], 9);
        EXPECT_EQ(pb[1], 9);
        EXPECT_NEAR(pb[0], pa[0] + 1, 1.5) << t;
    }
    EXPECT_EQ(answer(a, "gettextinfo"), (std::vector<float>{2, 9}));
    object_free(a);
    object_free(b);
}
