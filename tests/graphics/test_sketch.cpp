// The sketch object: creation and its clamps, supersampling, the default
// set-ups, the current context, coordinates, and its rendering read back
// by sketch_image.
#include <cmath>
#include <string>

#include "graphics/sketch/sketch_image_internal.h"
#include "graphics/sketch/sketch_internal.h"
#include "sketch_fixture.h"

using namespace sketchtest;
using tyxtest::ERROR;
using tyxtest::F;
using tyxtest::L;
using tyxtest::O;
using tyxtest::Row;
using tyxtest::rows;

namespace {

t_sketch *as_sketch(void *x) { return static_cast<t_sketch *>(x); }

std::pair<int, int> size_of(void *x) { return {as_sketch(x)->width, as_sketch(x)->height}; }

// Size of the image behind a sketch in its own pixels, which is twice the logical size while
// supersampling is on. A null image gives -1, -1, so a comparison fails plainly instead of reading
// through null.
std::pair<int, int> native_size(void *x)
{
    t_sketch_native_image *im = native(x);
    return im ? std::make_pair(im->width, im->height) : std::make_pair(-1, -1);
}

// The GL calls a test counts, each passed on to the library.
struct counts {
    // "made" counts attempts to create a context, including refused ones.
    int finish = 0, clear = 0, made = 0;
};
// Global because the hooks are plain functions without a user argument. Each test that counts sets
// it back to zero after installing its hooks.
counts g_counts;
void count_finish()
{
    g_counts.finish++;
    sketch_gl_library().Finish();
}
void count_clear(GLbitfield mask)
{
    g_counts.clear++;
    sketch_gl_library().Clear(mask);
}
// Counts the attempt and answers null without calling the library, so context creation fails.
OSMesaContext refuse_context(const int *, OSMesaContext)
{
    g_counts.made++;
    return nullptr;
}
// Never answers GL_NO_ERROR, so every check made through this hook finds an error, whatever state
// the real GL is in.
GLenum invalid_value() { return GL_INVALID_VALUE; }

} // namespace

TEST_F(SketchTest, SketchSidesStayBetweenEightAnd2048)
{
    // Each side is clamped on its own, 4 up to 8 and 5000 down to 2048. A single argument gives
    // the width only and the height keeps its default of 32, whereas "size" with one value, below,
    // sets both sides.
    const struct {
        std::vector<atom> args;
        int w, h;
    } cases[] = {
        {{}, 32, 32}, {{L(4), L(5000)}, 8, 2048}, {{L(7)}, 8, 32}, {{L(100), L(50)}, 100, 50}};
    for (const auto &c : cases) {
        void *x = make("sketch", c.args);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(size_of(x), std::make_pair(c.w, c.h));
        EXPECT_EQ(native_size(x), std::make_pair(2 * c.w, 2 * c.h));
        object_free(x);
    }
    void *x = make("sketch");
    set(x, "size", {L(100)});
    EXPECT_EQ(size_of(x), std::make_pair(100, 100));
    set(x, "size", {L(100), L(50)});
    EXPECT_EQ(size_of(x), std::make_pair(100, 50));
    // "size" keeps to the constructor's range too.
    set(x, "size", {L(1), L(100000)});
    EXPECT_EQ(size_of(x), std::make_pair(8, 2048));
    EXPECT_EQ(native_size(x), std::make_pair(16, 4096));
    // Clamping is silent: no out-of-range side posted a row.
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

TEST_F(SketchTest, NofsaaHalvesTheNativeImage)
{
    void *x = make("sketch");
    EXPECT_EQ(native_size(x), std::make_pair(64, 64));
    EXPECT_EQ(object_attr_getlong(x, gensym("fsaa")), 1);
    object_method(x, gensym("nofsaa"), static_cast<intptr_t>(1));
    EXPECT_EQ(native_size(x), std::make_pair(32, 32));
    // The attribute reads 0 while "nofsaa" holds, although the stored field is not lost: it is 1
    // again in the check of as_sketch(x)->fsaa below.
    EXPECT_EQ(object_attr_getlong(x, gensym("fsaa")), 0);
    // "fsaa" while "nofsaa" holds: stored, no rebuild; it counts again once
    // "nofsaa" is cleared.
    t_sketch_native_image *before = native(x);
    set(x, "fsaa", {L(5)});
    // The same pointer as before shows that the image was not rebuilt. The 5 is stored as 1, so
    // the field is a switch and not a sample count.
    EXPECT_EQ(native(x), before);
    EXPECT_EQ(as_sketch(x)->fsaa, 1);
    object_method(x, gensym("nofsaa"), static_cast<intptr_t>(0));
    EXPECT_EQ(native_size(x), std::make_pair(64, 64));
    set(x, "fsaa", {L(0)});
    EXPECT_EQ(native_size(x), std::make_pair(32, 32));
    object_free(x);
}

TEST_F(SketchTest, TheDefaultModeIsStoredByItsSetUp)
{
    void *x = make("sketch");
    set(x, "defaultmode", {L(1)});
    EXPECT_EQ(object_attr_getlong(x, gensym("defaultmode")), 1);
    GLboolean depth = GL_FALSE;
    // glGetBooleanv reads whichever context is current, so the sketch's own must be made current
    // before the depth test is queried.
    object_method(x, gensym("setcontext"));
    glGetBooleanv(GL_DEPTH_TEST, &depth);
    EXPECT_EQ(depth, GL_TRUE);
    set(x, "defaultmode", {L(7)});
    // A mode out of range falls back to 0 instead of to the nearest valid mode, and the set-up for
    // 0 runs, which turns the depth test off again.
    EXPECT_EQ(object_attr_getlong(x, gensym("defaultmode")), 0);
    glGetBooleanv(GL_DEPTH_TEST, &depth);
    EXPECT_EQ(depth, GL_FALSE);
    send(x, "ortho3d");
    EXPECT_EQ(as_sketch(x)->defaultmode, 2);
    set(x, "depthbuffer", {L(0)});
    set(x, "quality", {L(3)});
    EXPECT_EQ(object_attr_getlong(x, gensym("quality")), 1);
    EXPECT_EQ(object_attr_getlong(x, gensym("depthbuffer")), 0);
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

TEST_F(SketchTest, AFreshSketchIsWhiteWhenReadBack)
{
    void *x = make("sketch", {L(16), L(8)});
    t_sketch_native_image *im = native(x);
    ASSERT_NE(im, nullptr);
    // A 16 by 8 sketch has a native image of 32 by 16, so these are two opposite corners and one
    // point between them.
    for (auto [k, y] : {std::pair{0, 0}, {31, 15}, {10, 3}})
        EXPECT_EQ(pixel(im, k, y), (bgra{255, 255, 255, 255}));
    object_free(x);
}

TEST_F(SketchTest, GetnativeFinishesTheDrawingAndKeepsTheCurrentContext)
{
    void *a = make("sketch");
    void *b = make("sketch");
    t_sketch_context *current = sketch_getcontext_sys();
    // The sketch made last is current, so asking for a's image below has to switch contexts and
    // then switch back.
    ASSERT_EQ(current, as_sketch(b)->context);
    // The hooks go into a copy of the library's table: only Finish is replaced and every other
    // call still reaches the library.
    sketch_gl_calls calls = sketch_gl_library();
    calls.Finish = count_finish;
    sketch_gl_setcalls(&calls);
    g_counts = {};
    EXPECT_NE(native(a), nullptr);
    EXPECT_EQ(g_counts.finish, 1);
    EXPECT_EQ(sketch_getcontext_sys(), current);

    // "setcontext" leaves the sketch's context current; "restorecontext"
    // does nothing.
    object_method(a, gensym("setcontext"));
    EXPECT_EQ(sketch_getcontext_sys(), as_sketch(a)->context);
    object_method(a, gensym("restorecontext"));
    EXPECT_EQ(sketch_getcontext_sys(), as_sketch(a)->context);
    // Freeing the current sketch leaves no current context.
    object_free(a);
    EXPECT_EQ(sketch_getcontext_sys(), nullptr);
    object_free(b);
}

TEST_F(SketchTest, GlendClosesAnOpenPrimitiveAndFinishes)
{
    void *a = make("sketch");
    void *b = make("sketch");
    t_sketch *x = as_sketch(a);
    sketch_gl_calls calls = sketch_gl_library();
    calls.Finish = count_finish;
    sketch_gl_setcalls(&calls);
    g_counts = {};
    // b is current: a's context is made current first.
    sketch_enforcecontext(x);
    EXPECT_EQ(sketch_getcontext_sys(), x->context);
    glBegin(GL_POINTS);
    // glBegin was called directly, so the flag is set by hand; it tells sketch_glend that there is
    // a primitive to end.
    x->primitive_open = 1;
    sketch_glend(x);
    EXPECT_EQ(x->primitive_open, 0);
    EXPECT_EQ(g_counts.finish, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // With the flag cleared, the second call only finishes. Another glEnd without its glBegin
    // would leave GL_INVALID_OPERATION for the check below.
    sketch_glend(x);
    EXPECT_EQ(g_counts.finish, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    object_free(a);
    object_free(b);
}

TEST_F(SketchTest, WorldToScreenAndBack)
{
    void *x = make("sketch");
    object_method(x, gensym("nofsaa"), static_cast<intptr_t>(1));
    // Starts at a value the call is not expected to give, so the 0 below proves that the error was
    // written.
    t_max_err err = -5;
    std::vector<float> s = answer(x, "worldtoscreen", {F(0), F(0), F(0)}, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FLOAT_EQ(s[0], 16);
    EXPECT_FLOAT_EQ(s[1], 16);
    EXPECT_NEAR(s[2], 3.0 / 101, 1e-6);
    // The right edge and the top of the view.
    s = answer(x, "worldtoscreen", {F(1), F(1)});
    // The view is 2 world units across 32 pixels, 16 to a unit: x is 16 + 16 = 32, and y is 16 -
    // 16 = 0 because screen rows count downwards.
    EXPECT_NEAR(s[0], 32, 1e-4);
    EXPECT_NEAR(s[1], 0, 1e-4);

    // Without a depth the origin's is taken.
    std::vector<float> w = answer(x, "screentoworld", {F(24), F(8)});
    ASSERT_EQ(w.size(), 3u);
    EXPECT_NEAR(w[0], 0.5, 1e-4);
    EXPECT_NEAR(w[1], 0.5, 1e-4);
    EXPECT_NEAR(w[2], 0, 1e-4);

    // Supersampled: halved, x before it is cut, y after.
    object_method(x, gensym("nofsaa"), static_cast<intptr_t>(0));
    s = answer(x, "worldtoscreen", {F(0.1f), F(0.1f), F(0)});
    // 64 native pixels for 2 world units: X = 35.2, H - Y = 28.8.
    EXPECT_FLOAT_EQ(s[0], std::trunc((35.2 + 0.5) * 0.5));
    // By the two orders of cutting, x is trunc(17.85) = 17 and y is trunc(29.3) * 0.5 = 14.5, so
    // only y can end in a half.
    EXPECT_FLOAT_EQ(s[1], std::trunc(28.8 + 0.5) * 0.5);
    w = answer(x, "screentoworld", {F(16), F(16)});
    EXPECT_NEAR(w[0], 0, 1e-4);
    EXPECT_NEAR(w[1], 0, 1e-4);
    object_free(x);
}

TEST_F(SketchTest, ASketchWithoutContextReportsAndDrawsNothing)
{
    sketch_gl_calls calls = sketch_gl_library();
    calls.CreateContextAttribs = refuse_context;
    sketch_gl_setcalls(&calls);
    g_counts = {};
    void *x = make("sketch");
    ASSERT_NE(x, nullptr);
    // One attempt only: a refusal is not retried while the sketch is being made.
    EXPECT_EQ(g_counts.made, 1);
    auto texts = tyxtest::row_texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "sketch: could not create context");
    EXPECT_EQ(as_sketch(x)->context, nullptr);
    send(x, "default3d");
    send(x, "setcontext");
    t_max_err err = 0;
    // On failure the answer still has three values, all zero, so callers must look at the error to
    // tell it from a real point.
    EXPECT_EQ(answer(x, "worldtoscreen", {F(1), F(2), F(3)}, &err), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(err, -1);
    // The image does not depend on the context and exists without one.
    EXPECT_NE(native(x), nullptr);

    // The next rebuild tries again.
    sketch_gl_setcalls(nullptr);
    set(x, "size", {L(20)});
    EXPECT_NE(as_sketch(x)->context, nullptr);
    object_free(x);
}

TEST_F(SketchTest, GLErrorsArePostedUnderTheirLabel)
{
    void *x = make("sketch");
    // Installed after the sketch is made, so only the checks run by "default2d" see the false
    // error.
    sketch_gl_calls calls = sketch_gl_library();
    calls.GetError = invalid_value;
    calls.Clear = count_clear;
    sketch_gl_setcalls(&calls);
    g_counts = {};
    send(x, "default2d");
    EXPECT_EQ(g_counts.clear, 1);
    std::vector<std::string> texts = tyxtest::row_texts(ERROR);
    // An error does not stop the set-up: the clear still ran once, and the steps from poly_mode to
    // the camera posted seven rows in all.
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0], "sketch - sketch poly_mode:: GL Error: Invalid value");
    EXPECT_EQ(texts[6], "sketch - camera/view/lookat:: GL Error: Invalid value");
    sketch_gl_setcalls(nullptr);
    object_free(x);
}

TEST_F(SketchTest, SketchImagesCopyARenderingOpaque)
{
    void *x = make("sketch", {L(8), L(8)});
    // Draw a red square over the upper-left quarter of the view.
    object_method(x, gensym("setcontext"));
    glColor4f(1, 0, 0, 0.5f);
    glBegin(GL_QUADS);
    glVertex2f(-1, 0);
    glVertex2f(0, 0);
    glVertex2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();

    // Averaged over 2x2 blocks, made opaque: the picture at the logical size.
    void *copy = make("sketch_image", {O(x)});
    ASSERT_EQ(static_cast<t_sketch_image *>(copy)->width, 8);
    t_sketch_native_image *im = native(copy);
    ASSERT_EQ(im->width, 8);
    // Half-transparent red over white: red stays 255, while green and blue become 255 * 0.5,
    // rounded to 128. The square covers columns and rows 0 to 3 of the 8 by 8 copy, so 1, 1 is
    // inside and the next two points are outside.
    EXPECT_EQ(pixel(im, 1, 1), (bgra{128, 128, 255, 255}));
    EXPECT_EQ(pixel(im, 6, 6), (bgra{255, 255, 255, 255}));
    EXPECT_EQ(pixel(im, 6, 1), (bgra{255, 255, 255, 255}));

    // "copypixels" from a sketch: averaged and opaque as well.
    void *into = make("sketch_image", {L(8), L(8)});
    send(into, "copypixels", {O(x)});
    EXPECT_EQ(pixel(native(into), 1, 1), (bgra{128, 128, 255, 255}));
    // A sketch is not a source of channels.
    send(into, "copychannel", {O(x), tyxtest::S("red"), tyxtest::S("blue")});
    // Red is 255 and blue 128 here, so a channel copied either way would have changed this pixel.
    EXPECT_EQ(pixel(native(into), 1, 1), (bgra{128, 128, 255, 255}));

    // Without supersampling the pixels are the sketch's own.
    object_method(x, gensym("nofsaa"), static_cast<intptr_t>(1));
    void *plain = make("sketch_image", {O(x)});
    EXPECT_EQ(static_cast<t_sketch_image *>(plain)->width, 8);
    // This corner lay inside the red square. It is white because "nofsaa" rebuilt the image, and a
    // rebuild does not carry the drawing over.
    EXPECT_EQ(pixel(native(plain), 0, 0), (bgra{255, 255, 255, 255}));
    for (void *o : {copy, into, plain, x})
        object_free(o);
}
