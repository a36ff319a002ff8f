// Pixel access of the sketch: single pixels in logical coordinates, pixels
// written straight into the picture kept through GL's drawing, the depth at
// a pixel, rectangle copies between sketches and from a sketch_image, and
// pictures bound as textures.
#include <cstdint>
#include <vector>

#include "graphics/sketch/sketch_image_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "sketch_fixture.h"

using namespace sketchtest;
using tyxtest::F;
using tyxtest::L;
using tyxtest::O;
using tyxtest::Row;
using tyxtest::rows;
using tyxtest::S;

namespace {

t_sketch *as_sketch(void *x) { return static_cast<t_sketch *>(x); }

void *plain_sketch()
{
    void *x = make("sketch");
    object_method(x, gensym("nofsaa"), static_cast<intptr_t>(1));
    return x;
}

// A sketch_image of the size whose pixel (x, y) is (x, y, 7, 255).
void *ramp(int w, int h)
{
    void *im = make("sketch_image");
    set(im, "size", {L(w), L(h)});
    t_sketch_native_image *n = native(im);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            put(n, x, y, {static_cast<unsigned>(x), static_cast<unsigned>(y), 7, 255});
    return im;
}

void red_square(void *x)
{
    send(x, "glcolor", {L(1), L(0), L(0)});
    send(x, "glrect", {F(-0.5f), F(-0.5f), F(0.5f), F(0.5f)});
}

} // namespace

TEST_F(SketchTest, PixelsAreLogicalOnASupersampledSketch)
{
    void *x = make("sketch");
    send(x, "setpixel", {L(3), L(4), L(1), L(0), L(0)});
    EXPECT_EQ(answer(x, "getpixel", {L(3), L(4)}), (std::vector<float>{1, 0, 0, 1}));
    // The logical pixel is a block of four native ones.
    t_sketch_native_image *im = native(x);
    for (auto [px, py] : {std::pair{6, 8}, {7, 8}, {6, 9}, {7, 9}})
        EXPECT_EQ(pixel(im, px, py), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(pixel(im, 8, 8), (bgra{255, 255, 255, 255}));
    // Outside: not written, read as opaque black.
    for (auto [px, py] : {std::pair{-1, 0}, {32, 0}, {0, 32}, {0, -5}}) {
        send(x, "setpixel", {L(px), L(py), L(0), L(1), L(0)});
        EXPECT_EQ(answer(x, "getpixel", {L(px), L(py)}), (std::vector<float>{0, 0, 0, 1}));
    }
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

// GL draws into a picture of its own: what is written straight into the
// native image is carried into it, and GL's drawing is finished into the
// native image before a pixel is read.
TEST_F(SketchTest, PixelsWrittenAndDrawnMakeOnePicture)
{
    void *x = plain_sketch();
    send(x, "setpixel", {L(1), L(1), L(0), L(1), L(0)});
    red_square(x);
    // Read before any getnative: the square is seen.
    EXPECT_EQ(answer(x, "getpixel", {L(16), L(16)}), (std::vector<float>{1, 0, 0, 1}));
    t_sketch_native_image *im = native(x);
    EXPECT_EQ(pixel(im, 1, 1), (bgra{0, 255, 0, 255}));
    EXPECT_EQ(pixel(im, 16, 16), (bgra{0, 0, 255, 255}));
    // A pixel written over the square, then more drawing elsewhere.
    send(x, "setpixel", {L(16), L(16), L(0), L(0), L(1)});
    send(x, "glrect", {F(-1), F(-1), F(-0.75f), F(-0.75f)});
    im = native(x);
    EXPECT_EQ(pixel(im, 16, 16), (bgra{255, 0, 0, 255}));
    EXPECT_EQ(pixel(im, 1, 30), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(pixel(im, 1, 1), (bgra{0, 255, 0, 255}));
    // GL's state stays as the messages left it.
    GLboolean blend = GL_FALSE;
    glGetBooleanv(GL_BLEND, &blend);
    EXPECT_EQ(blend, GL_TRUE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    object_free(x);
}

TEST_F(SketchTest, DepthAtAPixel)
{
    void *x = plain_sketch();
    set(x, "defaultmode", {L(1)});
    // Cleared: the far plane.
    EXPECT_EQ(answer(x, "depthatpixel", {F(16), F(16)}), std::vector<float>{1});
    send(x, "glrect", {F(-0.5f), F(-0.5f), F(0.5f), F(0.5f)});
    std::vector<float> d = answer(x, "depthatpixel", {F(16), F(16)});
    ASSERT_EQ(d.size(), 1u);
    EXPECT_LT(d[0], 1);
    EXPECT_GT(d[0], 0);
    // Outside the picture, or without a depth buffer: 0.
    EXPECT_EQ(answer(x, "depthatpixel", {F(-3), F(16)}), std::vector<float>{0});
    set(x, "depthbuffer", {L(0)});
    EXPECT_EQ(answer(x, "depthatpixel", {F(16), F(16)}), std::vector<float>{0});
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

TEST_F(SketchTest, CopiesBetweenSupersampledSketchesAreInNativePixels)
{
    void *a = make("sketch");
    void *b = make("sketch");
    red_square(a);
    // Destination (5, 5), source (0, 0), 10 x 10 logical pixels: 20 x 20
    // native pixels to native (10, 10).
    send(b, "copypixels", {O(a), L(5), L(5), L(0), L(0), L(10), L(10)});
    t_sketch_native_image *im = native(b);
    const bgra white{255, 255, 255, 255};
    // The source's corner is white, its square starts at native 16.
    EXPECT_EQ(pixel(im, 10, 10), white);
    EXPECT_EQ(pixel(im, 10 + 16, 10 + 16), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(pixel(im, 10 + 19, 10 + 19), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(pixel(im, 10 + 20, 10 + 20), white);
    EXPECT_EQ(pixel(im, 9, 9), white);
    // From a plain sketch into a supersampled one: each pixel a 2x2 block.
    void *c = plain_sketch();
    red_square(c);
    send(b, "glclear");
    send(b, "copypixels", {O(c), L(0), L(0), L(8), L(8), L(1), L(1)});
    im = native(b);
    EXPECT_EQ(pixel(im, 1, 1), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(pixel(im, 2, 2), white);
    // Wrong sources do nothing.
    send(b, "copypixels", {L(3)});
    send(b, "copypixels", {O(b)});
    send(b, "copypixels");
    EXPECT_EQ(rows(), std::vector<Row>{});
    for (void *x : {a, b, c})
        object_free(x);
}

TEST_F(SketchTest, CopiesFromASketchImage)
{
    void *pic = ramp(6, 4);
    void *x = plain_sketch();
    // Width and height 0: the whole picture, to the corner given.
    send(x, "copypixels", {O(pic), L(3), L(2)});
    t_sketch_native_image *im = native(x);
    EXPECT_EQ(pixel(im, 3, 2), (bgra{0, 0, 7, 255}));
    EXPECT_EQ(pixel(im, 8, 5), (bgra{5, 3, 7, 255}));
    EXPECT_EQ(pixel(im, 9, 5), (bgra{255, 255, 255, 255}));
    // Blending at the colour's alpha: half of the source.
    send(x, "glclearcolor", {L(1), L(1), L(1), L(1)});
    send(x, "glclear");
    send(x, "glcolor", {L(0), L(0), L(0), F(0.5f)});
    void *black = make("sketch_image");
    set(black, "size", {L(4), L(4)});
    send(x, "copypixels", {O(black), L(0), L(0)});
    im = native(x);
    bgra p = pixel(im, 1, 1);
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_NEAR(p.g, 128, 2);
    EXPECT_EQ(pixel(im, 5, 5), (bgra{255, 255, 255, 255}));
    for (void *o : {pic, x, black})
        object_free(o);
}

TEST_F(SketchTest, TexturesArePaddedToPowersOfTwo)
{
    EXPECT_EQ(sketch_larger_power_of_two(1), 4);
    EXPECT_EQ(sketch_larger_power_of_two(4), 4);
    EXPECT_EQ(sketch_larger_power_of_two(5), 8);
    EXPECT_EQ(sketch_larger_power_of_two(640), 1024);
    EXPECT_EQ(sketch_larger_power_of_two(-3), 4);

    void *pic = ramp(100, 60);
    void *x = plain_sketch();
    send(x, "glbindtexture", {O(pic)});
    t_sketch *s = as_sketch(x);
    ASSERT_TRUE(s->texture_allocated);
    EXPECT_EQ(s->texture_width, 128);
    EXPECT_EQ(s->texture_height, 64);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 64);
    std::vector<uint32_t> tex(128 * 64);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, tex.data());
    auto at = [&](int px, int py) {
        const auto *p =
            reinterpret_cast<const unsigned char *>(&tex[static_cast<size_t>(py) * 128 + px]);
        return bgra{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(10, 20), (bgra{10, 20, 7, 255}));
    EXPECT_EQ(at(127, 20), (bgra{99, 20, 7, 255}));
    EXPECT_EQ(at(30, 63), (bgra{30, 59, 7, 255}));
    EXPECT_EQ(at(127, 63), (bgra{99, 59, 7, 255}));
    std::vector<float> m(16);
    glGetFloatv(GL_TEXTURE_MATRIX, m.data());
    EXPECT_FLOAT_EQ(m[0], 0.78125f);
    EXPECT_FLOAT_EQ(m[5], 0.9375f);
    EXPECT_FLOAT_EQ(m[10], 1);
    GLboolean on = GL_FALSE;
    glGetBooleanv(GL_TEXTURE_2D, &on);
    EXPECT_EQ(on, GL_TRUE);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    // The name is kept; a 3 x 3 picture makes a 4 x 4 texture.
    const uint32_t name = s->texture;
    void *small = ramp(3, 3);
    send(x, "glbindtexture", {O(small)});
    EXPECT_EQ(s->texture, name);
    EXPECT_EQ(s->texture_width, 4);
    EXPECT_EQ(s->texture_height, 4);
    // Anything but a sketch_image does nothing.
    send(x, "glbindtexture", {O(x)});
    send(x, "glbindtexture", {L(1)});
    EXPECT_EQ(s->texture_width, 4);
    EXPECT_EQ(rows(), std::vector<Row>{});
    // A rebuild deletes the texture.
    set(x, "size", {L(16)});
    EXPECT_FALSE(s->texture_allocated);
    EXPECT_EQ(s->texture_staging, nullptr);
    for (void *o : {pic, small, x})
        object_free(o);
}

TEST_F(SketchTest, ATexturedSquareShowsThePicture)
{
    void *pic = make("sketch_image");
    set(pic, "size", {L(2), L(2)});
    t_sketch_native_image *n = native(pic);
    for (int y = 0; y < 2; y++)
        for (int k = 0; k < 2; k++)
            put(n, k, y, {0, 255, 0, 255});
    void *x = plain_sketch();
    send(x, "glbindtexture", {O(pic)});
    send(x, "glcolor", {L(1), L(1), L(1)});
    send(x, "plane", {F(0.5f)});
    t_sketch_native_image *im = native(x);
    EXPECT_EQ(pixel(im, 16, 16), (bgra{0, 255, 0, 255}));
    EXPECT_EQ(pixel(im, 2, 2), (bgra{255, 255, 255, 255}));
    object_free(x);
    object_free(pic);
}
