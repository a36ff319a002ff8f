// Native images, offscreen GL contexts and the pixel operations on native
// images.
#include <string>

#include "graphics/gl/nativeimage_internal.h"
#include "sketch_fixture.h"

using namespace sketchtest;
using tyxtest::POST;
using tyxtest::Row;
using tyxtest::rows;

// The offscreen library keeps one framebuffer record per size it has seen
// for the rest of the process, which the leak checker would report.
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions()
{
    // LeakSanitizer calls this hook by name and ignores a leak when a frame of its allocation
    // stack matches the pattern. Memory allocated inside that library for a context that is never
    // destroyed is therefore hidden as well.
    return "leak:libOSMesa.so\n";
}

namespace {

// Lets unique_ptr release images through the library's own free function. In the tests a context
// is destroyed before the owner of its target leaves scope, so the pixels outlive the context that
// renders into them.
struct image_deleter {
    void operator()(t_sketch_native_image *x) const { sketch_native_image_free(x); }
};
using image_ptr = std::unique_ptr<t_sketch_native_image, image_deleter>;

// The fill is given as blue, green, red, alpha, while clearchar takes red first, hence the swapped
// order of the arguments. The default is opaque black. If creation fails, the null pointer is
// returned unfilled for the caller to check.
image_ptr image(int w, int h, bgra fill = {0, 0, 0, 255})
{
    image_ptr x(sketch_native_image_new(w, h));
    if (x)
        sketch_native_image_clearchar(
            x.get(), static_cast<unsigned char>(fill.r), static_cast<unsigned char>(fill.g),
            static_cast<unsigned char>(fill.b), static_cast<unsigned char>(fill.a));
    return x;
}

} // namespace

TEST_F(SketchTest, NativeImagesRoundTheirRowsUpToSixteenBytes)
{
    // A pixel takes four bytes, so width 10 needs 40 bytes and gets 48, and width 33 needs 132 and
    // gets 144. Width 4 fills its 16 bytes exactly and must gain no extra block.
    const struct {
        int width, stride;
    } cases[] = {{1, 16}, {4, 16}, {10, 48}, {33, 144}};
    for (const auto &c : cases) {
        image_ptr x(sketch_native_image_new(c.width, 3));
        ASSERT_TRUE(x) << c.width;
        EXPECT_EQ(sketch_native_image_getrowstride(x.get()), c.stride) << c.width;
        EXPECT_EQ(sketch_native_image_getwidth(x.get()), c.width);
        EXPECT_EQ(sketch_native_image_getheight(x.get()), 3);
        EXPECT_NE(sketch_native_image_getdata(x.get()), nullptr);
    }
    // No image rather than one without its own buffer.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 3}, {32768, 1}, {32767, 32767}})
        EXPECT_EQ(sketch_native_image_new(w, h), nullptr) << w << "x" << h;
    // The numeric getters answer -1 for a null image, which no real size or stride can be. The
    // data getter answers null, and freeing null does nothing.
    EXPECT_EQ(sketch_native_image_getwidth(nullptr), -1);
    EXPECT_EQ(sketch_native_image_getheight(nullptr), -1);
    EXPECT_EQ(sketch_native_image_getrowstride(nullptr), -1);
    EXPECT_EQ(sketch_native_image_getdata(nullptr), nullptr);
    sketch_native_image_free(nullptr);
}

TEST_F(SketchTest, AContextNeedsATarget)
{
    // The renderer starts at a nonzero value, so the 0 expected below must have been written by
    // the failing call.
    t_sketch_context_options o{SKETCH_CONTEXT_DEPTH16, 0, 77};
    EXPECT_EQ(sketch_create_context(nullptr, &o), nullptr);
    EXPECT_EQ(o.renderer, 0);
    EXPECT_EQ(rows(), (std::vector<Row>{{POST, "sketch_create_context: NULL target"}}));
}

TEST_F(SketchTest, ContextsRenderIntoTheirImageTopRowFirst)
{
    // The fill of 9 matches neither red nor blue, so a pixel that the first finish fails to write
    // would show up.
    image_ptr target = image(10, 4, {9, 9, 9, 9});
    t_sketch_context_options o{SKETCH_CONTEXT_DEPTH16 | SKETCH_CONTEXT_SOFTWARE, 0, 0};
    t_sketch_context *ctx = sketch_create_context(target.get(), &o);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(o.renderer, SKETCH_RENDERER_SOFTWARE);
    EXPECT_EQ(sketch_getcontext_sys(), ctx);

    // Red everywhere, blue over the upper half of the view.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // No matrix is set here, so the vertices are in GL's -1..1 view coordinates, where y grows
    // upwards while the rows of the image grow downwards.
    glColor4f(0, 0, 1, 1);
    glBegin(GL_QUADS);
    glVertex2f(-1, 0);
    glVertex2f(1, 0);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    EXPECT_EQ(sketch_context_finish(ctx), 0);
    // Blue is the first byte, so rows 0 and 1 are blue and rows 2 and 3 red. Columns 0 and 9 are
    // the ends of a row whose 40 bytes of pixels sit in a stride of 48, which would expose a
    // readback that ignores the padding.
    for (int x : {0, 9}) {
        EXPECT_EQ(pixel(target.get(), x, 0), (bgra{255, 0, 0, 255}));
        EXPECT_EQ(pixel(target.get(), x, 1), (bgra{255, 0, 0, 255}));
        EXPECT_EQ(pixel(target.get(), x, 2), (bgra{0, 0, 255, 255}));
        EXPECT_EQ(pixel(target.get(), x, 3), (bgra{0, 0, 255, 255}));
    }
    // GL may grant more depth bits than were asked for, so the check is a lower bound.
    GLint depth = -1;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_GE(depth, 16);

    // Drawn again after a finish: read back again, the rest kept.
    glColor4f(0, 1, 0, 1);
    glBegin(GL_QUADS);
    glVertex2f(0, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 0);
    glVertex2f(0, 0);
    glEnd();
    sketch_context_finish(ctx);
    // The second square spans x 0..1 and y -1..0, which is columns 5 to 9 of rows 2 and 3. Only
    // (9, 3) of these three pixels lies inside it; the other two must keep the colours of the
    // first drawing.
    EXPECT_EQ(pixel(target.get(), 9, 3), (bgra{0, 255, 0, 255}));
    EXPECT_EQ(pixel(target.get(), 0, 3), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(pixel(target.get(), 9, 0), (bgra{255, 0, 0, 255}));

    // Destroying the current context also clears the current record. Destroying null counts as
    // success, whereas finishing null is an error.
    EXPECT_EQ(sketch_destroy_context(ctx), 1);
    EXPECT_EQ(sketch_getcontext_sys(), nullptr);
    EXPECT_EQ(sketch_destroy_context(nullptr), 1);
    EXPECT_EQ(sketch_context_finish(nullptr), -1);
}

// A rectangle read back, the right way up; and pixels written into the
// native image carried into GL's picture, whatever GL's fragment state.
TEST_F(SketchTest, RectanglesGoBetweenThePictureAndTheNativeImage)
{
    image_ptr target = image(10, 6);
    // The options may be null; the caller then simply learns nothing about the renderer.
    t_sketch_context *ctx = sketch_create_context(target.get(), nullptr);
    ASSERT_NE(ctx, nullptr);
    // A full finish first makes the native image red, so any green found later can only have come
    // from a rectangle readback.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    sketch_context_finish(ctx);
    // Green in GL's picture; only rows 1 and 2 of columns 2..4 read back.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(sketch_context_finish_rect(ctx, 2, 1, 3, 2), 0);
    EXPECT_EQ(pixel(target.get(), 2, 1), (bgra{0, 255, 0, 255}));
    EXPECT_EQ(pixel(target.get(), 4, 2), (bgra{0, 255, 0, 255}));
    // One pixel just beyond each side of the rectangle: left, right, above and below. They still
    // hold the red of the earlier finish, although GL's picture is already green there.
    for (auto [x, y] : {std::pair{1, 1}, {5, 1}, {2, 0}, {2, 3}})
        EXPECT_EQ(pixel(target.get(), x, y), (bgra{0, 0, 255, 255})) << x << "," << y;
    // Clipped to the image; nothing outside it.
    EXPECT_EQ(sketch_context_finish_rect(ctx, 8, 4, 50, 50), 0);
    // The request is cut to columns 8 and 9 of rows 4 and 5. The next one ends before column 0, so
    // nothing is left of it, and that still counts as success.
    EXPECT_EQ(pixel(target.get(), 9, 5), (bgra{0, 255, 0, 255}));
    EXPECT_EQ(sketch_context_finish_rect(ctx, -5, -5, 2, 2), 0);

    // Blue written into the native image's top left corner, uploaded with
    // blending, a scissor box and a colour mask in force, which stay.
    put(target.get(), 0, 0, {255, 0, 0, 255});
    // This second blue pixel is a control: it stays out of the uploaded rectangle, so the next
    // full finish must overwrite it with GL's colour.
    put(target.get(), 1, 0, {255, 0, 0, 255});
    glEnable(GL_BLEND);
    // These factors keep the destination and drop the source, and the scissor box below covers one
    // pixel in column 5. Either would stop the upload from reaching column 0 unless it is
    // suspended for the transfer.
    glBlendFunc(GL_ZERO, GL_ONE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(5, 0, 1, 1);
    glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
    EXPECT_EQ(sketch_context_upload(ctx, 0, 0, 1, 1), 0);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0], GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
    sketch_context_finish(ctx);
    EXPECT_EQ(pixel(target.get(), 0, 0), (bgra{255, 0, 0, 255}));
    // Only the rectangle went up: its neighbour is GL's green again.
    EXPECT_EQ(pixel(target.get(), 1, 0), (bgra{0, 255, 0, 255}));
    // GL holds an error until it is asked for, so this one query also covers the earlier calls in
    // this test.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(sketch_context_finish_rect(nullptr, 0, 0, 1, 1), -1);
    EXPECT_EQ(sketch_context_upload(nullptr, 0, 0, 1, 1), -1);
    sketch_destroy_context(ctx);
}

// Creating a context makes it current, so after two creations the second one is. GL calls carry no
// context argument and go to whichever is current, which is why the record must follow each set
// and destroy.
TEST_F(SketchTest, TheCurrentContextIsOneRecord)
{
    image_ptr a = image(8, 8), b = image(8, 8);
    t_sketch_context *ca = sketch_create_context(a.get(), nullptr);
    t_sketch_context *cb = sketch_create_context(b.get(), nullptr);
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(sketch_getcontext_sys(), cb);
    EXPECT_EQ(sketch_setcontext_sys(ca), 1);
    EXPECT_EQ(sketch_getcontext_sys(), ca);
    // Clearing now reaches a's pixels only.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    sketch_context_finish(ca);
    EXPECT_EQ(pixel(a.get(), 3, 3), (bgra{0, 255, 0, 255}));
    EXPECT_EQ(pixel(b.get(), 3, 3), (bgra{0, 0, 0, 255}));

    // Setting null is a valid request that detaches the current context and reports success.
    EXPECT_EQ(sketch_setcontext_sys(nullptr), 1);
    EXPECT_EQ(sketch_getcontext_sys(), nullptr);
    // Destroying a context that is not current leaves the current one.
    sketch_setcontext_sys(cb);
    sketch_destroy_context(ca);
    EXPECT_EQ(sketch_getcontext_sys(), cb);
    sketch_destroy_context(cb);
    // Destroying the context that is current leaves none current; it does not fall back to an
    // earlier one.
    EXPECT_EQ(sketch_getcontext_sys(), nullptr);
}

TEST_F(SketchTest, TheAttributeListFollowsTheFlags)
{
    int list[8];
    // The count of 7 is three key and value pairs plus the closing 0 that ends the list for
    // OSMesa, so a caller's array must have room for the terminator too.
    ASSERT_EQ(sketch_context_attribs(18, list, 8), 7);
    EXPECT_EQ(std::vector<int>(list, list + 7),
              (std::vector<int>{OSMESA_FORMAT, OSMESA_BGRA, OSMESA_DEPTH_BITS, 16, OSMESA_PROFILE,
                                OSMESA_COMPAT_PROFILE, 0}));
    ASSERT_EQ(sketch_context_attribs(16, list, 8), 7);
    // The two flag values differ only in the bit worth 2, and without it the depth size is 0. The
    // pair stays in the list, so its length and the positions of the later entries do not change.
    EXPECT_EQ(list[3], 0);
}

namespace {

// Counts the contexts made through count_context. It is a global because the replacement is a
// plain function pointer and can carry no state; the test resets it before use.
int g_made = 0;
OSMesaContext refuse_context(const int *, OSMesaContext) { return nullptr; }
OSMesaContext count_context(const int *a, OSMesaContext s)
{
    // Forwards to the library's own table rather than the installed one, which would lead straight
    // back here. The context returned is a real one, so creation goes on to its next step.
    g_made++;
    return sketch_gl_library().CreateContextAttribs(a, s);
}
GLboolean refuse_buffer(OSMesaContext, void *, GLenum, GLsizei, GLsizei) { return GL_FALSE; }

} // namespace

// Creation first makes a context and then binds it to the image's buffer. The two halves of the
// test refuse one step each and tell them apart by the start of the posted message.
TEST_F(SketchTest, AFailedCreationSaysWhichStepFailedAndKeepsNothing)
{
    image_ptr target = image(8, 8);
    // Works on a copy of the library's table, so the entries that are not replaced keep calling
    // the real functions.
    sketch_gl_calls calls = sketch_gl_library();
    calls.CreateContextAttribs = refuse_context;
    sketch_gl_setcalls(&calls);
    t_sketch_context_options o{};
    EXPECT_EQ(sketch_create_context(target.get(), &o), nullptr);
    EXPECT_EQ(o.renderer, 0);
    auto texts = tyxtest::row_texts();
    ASSERT_EQ(texts.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The reason after the dash is left unchecked.
    EXPECT_EQ(texts[0].rfind("sketch_create_context: aglCreateContext failed - ", 0), 0u);

    g_made = 0;
    // The first step has to succeed again, or the refusal in the second would never be reached.
    calls.CreateContextAttribs = count_context;
    calls.MakeCurrent = refuse_buffer;
    sketch_gl_setcalls(&calls);
    EXPECT_EQ(sketch_create_context(target.get(), &o), nullptr);
    EXPECT_EQ(g_made, 1);
    texts = tyxtest::row_texts();
    // One row again, not two: this relies on the earlier read having emptied the log.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("sketch_create_context: aglSetOffscreen failed - ", 0), 0u);
    EXPECT_EQ(sketch_getcontext_sys(), nullptr);
}

TEST_F(SketchTest, PixelsReadAndWriteAsFloats)
{
    image_ptr x = image(4, 4);
    // The float colour runs red, green, blue, alpha, the reverse of the bytes for the first three.
    // Values are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and is stored as 127, 0.25
    // gives 63.75 and is stored as 63.
    t_sketch_floatcolor in{0.5f, 0.25f, 1.0f, 0.5f};
    EXPECT_EQ(sketch_native_image_setpixelfloat(x.get(), 1, 2, &in), 0);
    EXPECT_EQ(pixel(x.get(), 1, 2), (bgra{255, 63, 127, 127}));
    // Values outside 0..1 are limited before they become bytes: 1.5 and 7 end as 255, -2 and -0.1
    // as 0. Without the limit they would wrap.
    t_sketch_floatcolor over{1.5f, -2.f, 7.f, -0.1f};
    sketch_native_image_setpixelfloat(x.get(), 0, 0, &over);
    EXPECT_EQ(pixel(x.get(), 0, 0), (bgra{255, 0, 255, 0}));

    t_sketch_floatcolor out{9, 9, 9, 9};
    EXPECT_EQ(sketch_native_image_getpixelfloat(x.get(), 1, 2, &out), 0);
    // Reading divides the stored byte by 255, so 0.5 comes back as about 0.498. A round trip
    // through the image is not exact.
    EXPECT_FLOAT_EQ(out.red, 127 / 255.f);
    EXPECT_FLOAT_EQ(out.blue, 1.f);
    // Index 4 is the first one past a 4 x 4 image. A failed read leaves the caller's colour as it
    // was, so the return value has to be checked before the colour is used.
    for (auto [px, py] : {std::pair{4, 0}, {0, 4}, {-1, 0}, {0, -1}}) {
        t_sketch_floatcolor kept{9, 9, 9, 9};
        EXPECT_EQ(sketch_native_image_getpixelfloat(x.get(), px, py, &kept), -1);
        EXPECT_EQ(kept.red, 9);
        EXPECT_EQ(sketch_native_image_setpixelfloat(x.get(), px, py, &in), -1);
    }
    EXPECT_EQ(sketch_native_image_getpixelfloat(nullptr, 0, 0, &out), -1);
}

TEST_F(SketchTest, ClearingWritesEveryPixelOrOneChannel)
{
    image_ptr x = image(5, 3);
    t_sketch_floatcolor c{1, 0.5f, 0, 1};
    sketch_native_image_clearfloat(x.get(), &c);
    // This is the last pixel of the last row. Rows hold 20 bytes of pixels in a stride of 32, so
    // the clear has to step by stride to land on it.
    EXPECT_EQ(pixel(x.get(), 4, 2), (bgra{0, 127, 255, 255}));
    // Channel 0 is blue, and 0.2 x 255 is 51. The other three bytes must stay as the full clear
    // left them.
    EXPECT_EQ(sketch_native_image_clearchannelfloat(x.get(), 0, 0.2f), 0);
    EXPECT_EQ(pixel(x.get(), 0, 0), (bgra{51, 127, 255, 255}));
    EXPECT_EQ(sketch_native_image_clearchannelchar(x.get(), 4, 1), -1);
    EXPECT_EQ(sketch_native_image_clearchannelchar(x.get(), -1, 1), -1);
    EXPECT_EQ(pixel(x.get(), 2, 1), (bgra{51, 127, 255, 255}));
    EXPECT_EQ(sketch_native_image_clearchar(nullptr, 1, 2, 3, 4), -1);
}

// The answer is the byte's offset within a pixel, the same index that the channel functions take.
// The match is case sensitive, and an unknown name gives -1, which those functions refuse in turn.
TEST_F(SketchTest, ChannelNamesAreTheirBytes)
{
    EXPECT_EQ(sketch_native_image_channel_sym2int(gensym("red")), 2);
    EXPECT_EQ(sketch_native_image_channel_sym2int(gensym("green")), 1);
    EXPECT_EQ(sketch_native_image_channel_sym2int(gensym("blue")), 0);
    EXPECT_EQ(sketch_native_image_channel_sym2int(gensym("alpha")), 3);
    EXPECT_EQ(sketch_native_image_channel_sym2int(gensym("RED")), -1);
    EXPECT_EQ(sketch_native_image_channel_sym2int(gensym("")), -1);
    EXPECT_EQ(sketch_native_image_channel_sym2int(nullptr), -1);
}

namespace {

// A source whose pixel (x, y) is (x, y, x + y, 200) as blue, green, red,
// alpha.
image_ptr ramp(int w, int h)
{
    // Each pixel carries its own coordinates, so a copied pixel tells which source position it
    // came from. The alpha of 200 also sets it apart from the opaque fill of a destination.
    image_ptr x = image(w, h);
    for (int y = 0; y < h; y++)
        for (int k = 0; k < w; k++)
            put(x.get(), k, y,
                {static_cast<unsigned>(k), static_cast<unsigned>(y), static_cast<unsigned>(k + y),
                 200});
    return x;
}

} // namespace

// After the mode, copypixels takes x, y, width and height in the destination, then the same four
// for the source, and last the amount. Clipping on one side has to move the other side along with
// it, or the pixels would shift.
TEST_F(SketchTest, RectangleCopiesAreClippedToBothImages)
{
    image_ptr src = ramp(8, 6);
    {
        // Sizes 0: the whole source at the destination position.
        image_ptr dst = image(10, 10);
        EXPECT_EQ(
            sketch_native_image_copypixels(dst.get(), src.get(), 0, 2, 1, 0, 0, 0, 0, 0, 0, 1), 0);
        // The source's last pixel (7, 5) lands on (2 + 7, 1 + 5) = (9, 6). The pixels left of and
        // below the copied area keep the fill.
        EXPECT_EQ(pixel(dst.get(), 2, 1), (bgra{0, 0, 0, 200}));
        EXPECT_EQ(pixel(dst.get(), 9, 6), (bgra{7, 5, 12, 200}));
        EXPECT_EQ(pixel(dst.get(), 1, 1), (bgra{0, 0, 0, 255}));
        EXPECT_EQ(pixel(dst.get(), 2, 7), (bgra{0, 0, 0, 255}));
    }
    {
        // Left of the destination: three columns cut from the source.
        image_ptr dst = image(10, 10);
        sketch_native_image_copypixels(dst.get(), src.get(), 0, -3, 0, 0, 0, 0, 0, 0, 0, 1);
        // Source columns 3 to 7 fill destination columns 0 to 4, so column 5 is the first one left
        // alone.
        EXPECT_EQ(pixel(dst.get(), 0, 0), (bgra{3, 0, 3, 200}));
        EXPECT_EQ(pixel(dst.get(), 4, 5), (bgra{7, 5, 12, 200}));
        EXPECT_EQ(pixel(dst.get(), 5, 0), (bgra{0, 0, 0, 255}));
    }
    {
        // Past the right and bottom edges, and rectangles wholly outside.
        image_ptr dst = image(4, 4);
        // Source (1, 1) goes to (2, 2), so only a 2 x 2 piece fits and the corner (3, 3) receives
        // source (2, 2).
        sketch_native_image_copypixels(dst.get(), src.get(), 0, 2, 2, 0, 0, 1, 1, 0, 0, 1);
        EXPECT_EQ(pixel(dst.get(), 3, 3), (bgra{2, 2, 4, 200}));
        // The pairs below move the rectangle out past an edge of either image. A start of
        // 2147483000 plus a width as large exceeds a 32-bit int, so the clipping must not depend
        // on that sum. An empty result still returns 0.
        image_ptr untouched = image(4, 4);
        for (auto [dx, sx] : {std::pair{5, 0}, {0, 9}, {-9, 0}, {2147483000, 0}, {0, 2147483000}})
            EXPECT_EQ(sketch_native_image_copypixels(untouched.get(), src.get(), 0, dx, 0,
                                                     2147483000, 0, sx, 0, 0, 0, 1),
                      0);
        for (int y = 0; y < 4; y++)
            for (int k = 0; k < 4; k++)
                EXPECT_EQ(pixel(untouched.get(), k, y), (bgra{0, 0, 0, 255}));
    }
    EXPECT_EQ(sketch_native_image_copypixels(nullptr, src.get(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), -1);
}

TEST_F(SketchTest, BlendingAndFixedAlphaMixInFixedPoint)
{
    image_ptr opaque = image(2, 2, {200, 100, 50, 255});
    image_ptr dst = image(2, 2, {10, 20, 30, 40});
    // Amount 1 and alpha 255: the source exactly, the alpha kept.
    sketch_native_image_copypixels(dst.get(), opaque.get(), SKETCH_COPY_BLEND, 0, 0, 0, 0, 0, 0, 0,
                                   0, 1);
    // Blending mixes colour only. The destination's alpha of 40 survives even where the source
    // replaces the colour completely.
    EXPECT_EQ(pixel(dst.get(), 1, 1), (bgra{200, 100, 50, 40}));

    image_ptr fixed = image(2, 2, {1, 2, 3, 4});
    sketch_native_image_copypixels(fixed.get(), opaque.get(), SKETCH_COPY_FIXED_ALPHA, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0.5f);
    // This mode copies the colour unmixed and stores the amount as the alpha, 0.5 x 255 cut to
    // 127. The source's own alpha of 255 is not used, and an amount of 7 is limited to 1, giving
    // 255.
    EXPECT_EQ(pixel(fixed.get(), 0, 0), (bgra{200, 100, 50, 127}));
    sketch_native_image_copypixels(fixed.get(), opaque.get(), SKETCH_COPY_FIXED_ALPHA, 0, 0, 0, 0,
                                   0, 0, 0, 0, 7.f);
    EXPECT_EQ(pixel(fixed.get(), 0, 0), (bgra{200, 100, 50, 255}));

    // Half the amount with the source's own alpha of 128: f = (128 x 128) >> 8.
    image_ptr half = image(1, 1, {0, 0, 0, 128});
    put(half.get(), 0, 0, {255, 255, 255, 128});
    image_ptr black = image(1, 1, {0, 0, 0, 255});
    sketch_native_image_copypixels(black.get(), half.get(), SKETCH_COPY_BLEND, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0.5f);
    // The factor is 64, so white over black gives (255 x 64) >> 8 = 63, while the destination's
    // alpha stays 255.
    EXPECT_EQ(pixel(black.get(), 0, 0), (bgra{63, 63, 63, 255}));
}

TEST_F(SketchTest, DoubleResolutionCopiesAverageAndSpread)
{
    image_ptr big = image(64, 64);
    for (int y = 0; y < 64; y++)
        for (int k = 0; k < 64; k++)
            put(big.get(), k, y, {static_cast<unsigned>(4 * k), static_cast<unsigned>(y), 0, 255});
    image_ptr small = image(32, 32, {9, 9, 9, 9});
    sketch_native_image_copypixels(small.get(), big.get(), SKETCH_COPY_SOURCE_2X, 0, 0, 0, 0, 0, 0,
                                   0, 0, 1);
    for (auto [k, y] : {std::pair{0, 0}, {5, 7}, {31, 31}}) {
        // Each result is the sum of a 2 x 2 block shifted right by two, so the fraction is
        // dropped. For (5, 7), blue is (40 + 44 + 40 + 44) >> 2 = 42, and green is (14 + 14 + 15 +
        // 15) >> 2 = 14, not 14.5.
        unsigned b = (4 * (2 * k) * 2 + 4 * (2 * k + 1) * 2) >> 2;
        unsigned g = ((2 * y) * 2 + (2 * y + 1) * 2) >> 2;
        EXPECT_EQ(pixel(small.get(), k, y), (bgra{b, g, 0, 255})) << k << "," << y;
    }

    image_ptr spread = image(6, 6);
    image_ptr one = image(1, 1, {10, 20, 30, 40});
    // The destination position is doubled as well: (1, 1) becomes native (2, 2), and the single
    // pixel fills the block up to (3, 3).
    sketch_native_image_copypixels(spread.get(), one.get(), SKETCH_COPY_DEST_2X, 1, 1, 0, 0, 0, 0,
                                   0, 0, 1);
    for (auto [k, y] : {std::pair{2, 2}, {3, 2}, {2, 3}, {3, 3}})
        EXPECT_EQ(pixel(spread.get(), k, y), (bgra{10, 20, 30, 40}));
    EXPECT_EQ(pixel(spread.get(), 4, 4), (bgra{0, 0, 0, 255}));
    EXPECT_EQ(pixel(spread.get(), 1, 1), (bgra{0, 0, 0, 255}));
}

TEST_F(SketchTest, ChannelCopiesInvertBlendAndKeepTheAmountInRange)
{
    // The channel arguments used below are destination first, then source, so red is copied into
    // alpha. The source's alpha of 0 would show if it took part in the mix.
    image_ptr src = image(3, 3, {0, 0, 100, 0});
    image_ptr dst = image(2, 4, {0, 0, 0, 50});
    EXPECT_EQ(sketch_native_image_copychannel(dst.get(), src.get(), SKETCH_COPY_INVERT, 3, 2, 1),
              0);
    // Inverting gives 255 - 100 = 155. The images are 3 x 3 and 2 x 4, so their common area is 2 x
    // 3 and row 3 lies outside it.
    EXPECT_EQ(pixel(dst.get(), 1, 2), (bgra{0, 0, 0, 155}));
    // Only the common size is written.
    EXPECT_EQ(pixel(dst.get(), 1, 3), (bgra{0, 0, 0, 50}));

    image_ptr mix = image(2, 2, {0, 0, 0, 50});
    sketch_native_image_copychannel(mix.get(), src.get(), SKETCH_COPY_BLEND, 3, 2, 0.5f);
    // An amount of 0.5 is 128 out of 256, so the two weights add up to 256 and the result is 19200
    // >> 8 = 75.
    EXPECT_EQ(pixel(mix.get(), 0, 0).a, (100u * 128 + 50 * 128) >> 8);
    // An amount beyond 1 mixes as 1 instead of wrapping the byte.
    image_ptr over = image(2, 2, {0, 0, 0, 50});
    sketch_native_image_copychannel(over.get(), src.get(), SKETCH_COPY_BLEND, 3, 2, 3.f);
    EXPECT_EQ(pixel(over.get(), 0, 0).a, 100u);

    EXPECT_EQ(sketch_native_image_copychannel(dst.get(), src.get(), 0, 4, 0, 1), -1);
    EXPECT_EQ(sketch_native_image_copychannel(dst.get(), nullptr, 0, 0, 0, 1), -1);
}

// The channel is multiplied by the scale, then the offset is added and the result is held within
// 0..255. The change is made in place, so calls add up: 100 becomes 200, and then 400, stored as
// 255.
TEST_F(SketchTest, AdjustingAChannelScalesOffsetsAndStops)
{
    image_ptr x = image(2, 2, {0, 0, 100, 200});
    image_ptr y = image(2, 2, {0, 0, 100, 200});
    sketch_native_image_adjustchannel(x.get(), 2, 2, 0);
    EXPECT_EQ(pixel(x.get(), 0, 0).r, 200u);
    sketch_native_image_adjustchannel(x.get(), 2, 2, 0);
    EXPECT_EQ(pixel(x.get(), 0, 0).r, 255u);
    // The offset is in units of the full range, not in bytes: -1 takes 255 from the alpha of 200,
    // which stops at 0. As a byte offset it would have left 199.
    sketch_native_image_adjustchannel(y.get(), 3, 1, -1);
    EXPECT_EQ(pixel(y.get(), 1, 1).a, 0u);
    EXPECT_EQ(pixel(y.get(), 1, 1).r, 100u);
    // The result is far beyond the range of an int, so it has to be limited while still a float;
    // converting such a value first is undefined in C++.
    sketch_native_image_adjustchannel(y.get(), 2, 1e30f, 1e30f);
    EXPECT_EQ(pixel(y.get(), 1, 1).r, 255u);
    EXPECT_EQ(sketch_native_image_adjustchannel(y.get(), 9, 1, 0), -1);
}

TEST_F(SketchTest, FlipsAndTransposesMoveWholePixels)
{
    image_ptr x = ramp(5, 3);
    // The second argument mirrors columns and the third mirrors rows, both in place. With odd
    // sizes the middle column or row stays put, so (2, 1) is unchanged while (0, 1) receives the
    // pixel from column 4.
    sketch_native_image_flip(x.get(), 1, 0);
    EXPECT_EQ(pixel(x.get(), 2, 1), (bgra{2, 1, 3, 200}));
    EXPECT_EQ(pixel(x.get(), 0, 1), (bgra{4, 1, 5, 200}));
    sketch_native_image_flip(x.get(), 0, 1);
    EXPECT_EQ(pixel(x.get(), 0, 0), (bgra{4, 2, 6, 200}));
    EXPECT_EQ(pixel(x.get(), 0, 1), (bgra{4, 1, 5, 200}));

    image_ptr row = ramp(3, 1);
    // A single row has no partner to swap with, so a vertical flip must leave it as it is.
    sketch_native_image_flip(row.get(), 0, 1);
    EXPECT_EQ(pixel(row.get(), 2, 0), (bgra{2, 0, 2, 200}));

    image_ptr src = ramp(3, 5);
    // The destination has the source's sides exchanged, 5 x 3 for 3 x 5, and its pixel (k, y)
    // comes from source (y, k).
    image_ptr dst = image(5, 3);
    EXPECT_EQ(sketch_native_image_swapxy(dst.get(), src.get()), 0);
    for (int y = 0; y < 3; y++)
        for (int k = 0; k < 5; k++)
            EXPECT_EQ(pixel(dst.get(), k, y), pixel(src.get(), y, k));
    EXPECT_EQ(sketch_native_image_swapxy(dst.get(), nullptr), -1);
    EXPECT_EQ(sketch_native_image_flip(nullptr, 1, 1), -1);
}
