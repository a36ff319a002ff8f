// Surfaces and fonts: their formats and sizes, their reference counts, the
// surface cache, and the font size rule.
#include "graphics_fixture.h"

#include <cmath>

#include "support/start.h"
#include "graphics/text/faces_internal.h"
#include "tyx/jfont.h"

using namespace gfxtest;

namespace {

// Each row pairs a requested format and size with the image expected back. ew and eh hold the
// sides once they are raised to at least 1, so 5 by 0 becomes 5 by 1. The row with format 17
// expects the same single-channel image as A8.
TEST(Surface, IsClearedAndAtLeastOnePixelEachWay)
{
    struct {
        t_jgraphics_format format;
        int width, height;
        juce::Image::PixelFormat pixels;
        int ew, eh;
    } const cases[] = {
        {JGRAPHICS_FORMAT_ARGB32, 0, 0, juce::Image::ARGB, 1, 1},
        {JGRAPHICS_FORMAT_ARGB32, 7, 3, juce::Image::ARGB, 7, 3},
        {JGRAPHICS_FORMAT_RGB24, 5, 0, juce::Image::RGB, 5, 1},
        {JGRAPHICS_FORMAT_A8, 2, 9, juce::Image::SingleChannel, 2, 9},
        {17, 2, 2, juce::Image::SingleChannel, 2, 2},
        // A size below 0 makes no image of its own: it is taken as 1.
        {JGRAPHICS_FORMAT_ARGB32, -4, -1, juce::Image::ARGB, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.width << "x" << c.height);
        t_jsurface *s = jgraphics_image_surface_create(c.format, c.width, c.height);
        // An assertion, since the reads below need an image with pixel data behind it.
        ASSERT_TRUE(s->image.isValid());
        EXPECT_EQ(s->image.getFormat(), c.pixels);
        EXPECT_EQ(s->image.getWidth(), c.ew);
        EXPECT_EQ(s->image.getHeight(), c.eh);
        juce::Image::BitmapData bits(s->image, juce::Image::BitmapData::readOnly);
        // Walks bytes, not pixels, so that each channel is checked. A row is read for width *
        // pixelStride bytes, which leaves out any padding at the end of a line: 28 bytes for the
        // ARGB row 7 wide.
        for (int y = 0; y < bits.height; y++)
            for (int x = 0; x < bits.width * bits.pixelStride; x++)
                ASSERT_EQ(bits.getLinePointer(y)[x], 0) << x << "," << y;
        jgraphics_surface_destroy(s);
    }
}

// Creation gives one reference and the two calls after it make three, so the first two destroys
// must leave the count one above the baseline and the third must bring it back. Counting against
// before keeps the test independent of surfaces that are already alive.
TEST(Surface, IsFreedWithItsLastReference)
{
    counts before;
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 4, 4);
    EXPECT_EQ(jgraphics_surface_reference(s), s);
    jgraphics_surface_reference(s);
    EXPECT_EQ(counts()[kind::surface], before[kind::surface] + 1);
    jgraphics_surface_destroy(s);
    jgraphics_surface_destroy(s);
    EXPECT_EQ(counts()[kind::surface], before[kind::surface] + 1);
    jgraphics_surface_destroy(s);
    EXPECT_EQ(counts(), before);
    // Null is passed over.
    EXPECT_EQ(jgraphics_surface_reference(nullptr), nullptr);
    jgraphics_surface_destroy(nullptr);
}

// The cache holds no reference of its own: the surface has one from its creation and two added
// here, and the third destroy takes it out of the cache. If storing or looking up added a
// reference, the entry would outlive that last release.
TEST(SurfaceCache, ASurfaceLeavesTheCacheOnItsLastRelease)
{
    tyx_test_start();
    // A key is the file name, an underscore and the path id in decimal. Of 0x1fffe only the low 16
    // bits count, 0xfffe, which read as signed is -2.
    symbol *key = jsurface_cache_key("knob.png", -3);
    EXPECT_STREQ(key->s_name, "knob.png_-3");
    // The path id counts as a signed 16-bit number.
    EXPECT_STREQ(jsurface_cache_key("knob.png", 0x1fffe)->s_name, "knob.png_-2");

    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 2, 2);
    jsurface_cache_store(s, key);
    EXPECT_EQ(jsurface_cache_lookup(key), s);
    jgraphics_surface_reference(s);
    jgraphics_surface_reference(s);
    jgraphics_surface_destroy(s);
    jgraphics_surface_destroy(s);
    EXPECT_EQ(jsurface_cache_lookup(key), s) << "still alive, still cached";
    jgraphics_surface_destroy(s);
    EXPECT_EQ(jsurface_cache_lookup(key), nullptr);
}

// Storing under a key already in use replaces its entry. The release of old must therefore clear
// the entry only if it still points to old; clearing by name alone would make the first lookup
// null while now is alive.
TEST(SurfaceCache, AKeyTakenOverByAnotherSurfaceStaysWithIt)
{
    tyx_test_start();
    symbol *key = jsurface_cache_key("shared.png", 1);
    t_jsurface *old = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 2, 2);
    t_jsurface *now = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 2, 2);
    jsurface_cache_store(old, key);
    jsurface_cache_store(now, key);
    jgraphics_surface_destroy(old);
    EXPECT_EQ(jsurface_cache_lookup(key), now);
    jgraphics_surface_destroy(now);
    EXPECT_EQ(jsurface_cache_lookup(key), nullptr);
}

// The wrapper takes its size from the arguments and does not measure the target: it reports 40 by
// 20 over an image of 10 by 10. The Graphics lives on this test's stack, so destroying the wrapper
// must not delete it.
TEST(Surface, AWrapperOverAGraphicsLeavesTheGraphicsToItsOwner)
{
    juce::Image image(juce::Image::ARGB, 10, 10, true);
    juce::Graphics graphics(image);
    t_jsurface *s = jsurface_create_wrapper(graphics, 40, 20);
    EXPECT_FALSE(s->image.isValid());
    EXPECT_EQ(s->graphics, &graphics);
    EXPECT_EQ(s->owns_graphics, 0);
    EXPECT_EQ(s->width, 40);
    EXPECT_EQ(s->height, 20);
    jgraphics_surface_destroy(s);
    graphics.fillAll(juce::Colours::red); // still the caller's, still usable
    EXPECT_EQ(image.getPixelAt(5, 5), juce::Colours::red);
}

TEST(Font, SizeIsTheCharacterHeight)
{
    t_jfont *f =
        jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 12);
    // The ratio links the two ways the toolkit states a size: the height is 12 times the ratio,
    // while the height in points reads back as the 12 asked for.
    double ratio = jfont_get_heighttocharheightratio(f);
    EXPECT_GT(ratio, 0);
    EXPECT_FLOAT_EQ(f->font.getHeight(), float(12 * ratio));
    EXPECT_FLOAT_EQ(f->font.getHeightInPoints(), 12.0f);
    // The name comes out as the installed family it is drawn in.
    EXPECT_EQ(f->font.getTypefaceName(), tyx::graphics::text::resolve_family("Arial"));
    EXPECT_TRUE(tyx::graphics::text::installed_families().contains(f->font.getTypefaceName()));
    EXPECT_FALSE(f->font.isBold());
    EXPECT_FALSE(f->font.isItalic());

    jfont_set_font_size(f, 30);
    EXPECT_FLOAT_EQ(f->font.getHeightInPoints(), 30.0f);
    jfont_set_font_size(f, NAN); // no size: nothing changes
    EXPECT_FLOAT_EQ(f->font.getHeightInPoints(), 30.0f);
    // The limit applies to the full height and not to the points, hence getHeight here where the
    // lines above read points.
    jfont_set_font_size(f, 1e9); // held at the toolkit's largest
    EXPECT_EQ(f->font.getHeight(), 10000.0f);
    jfont_set_underline(f, 1);
    EXPECT_TRUE(f->font.isUnderlined());
    jfont_set_underline(f, 0);
    EXPECT_FALSE(f->font.isUnderlined());
    EXPECT_EQ(jfont_destroy(f), 0);

    // A null family name still gives a usable font, and weight 7 comes out bold.
    t_jfont *styled = jfont_create(nullptr, JGRAPHICS_FONT_SLANT_ITALIC, 7, 10);
    EXPECT_TRUE(styled->font.isBold());
    EXPECT_TRUE(styled->font.isItalic());
    jfont_destroy(styled);

    EXPECT_EQ(jgraphics_getfontscale(), 1.0);
    EXPECT_EQ(jfont_get_heighttocharheightratio(nullptr), 1.0);
    jfont_set_font_size(nullptr, 3); // passed over
    jfont_set_underline(nullptr, 1);
}

// The return value is the number of references left: 1 after the first destroy, 0 after the
// second, when f must no longer be touched. Null also answers 0, so 0 alone does not tell a caller
// that a font was freed.
TEST(Font, DestroyAnswersTheReferencesLeft)
{
    counts before;
    t_jfont *f = jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_BOLD, 9);
    EXPECT_EQ(jfont_reference(f), f);
    EXPECT_EQ(jfont_destroy(f), 1);
    EXPECT_EQ(counts()[kind::font], before[kind::font] + 1);
    EXPECT_TRUE(f->font.isBold()); // still usable
    EXPECT_EQ(jfont_destroy(f), 0);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(jfont_destroy(nullptr), 0);
}

// A shut-down puts the layer back: the next run counts from what start-up
// makes (the shared checkerboard's surface and pattern; a surface kept
// through the restart is its keeper's, not the next run's), no longer finds
// the kept surface by its name, and the kept surface's last release leaves
// the name to the surface that now stands under it.
TEST(Shutdown, TheNextRunFindsNoCountsAndNoCachedSurfaceOfTheRunBefore)
{
    tyx_test_start();
    // Taken after start-up, so that the shared surface and pattern are part of the baseline for
    // both comparisons below.
    const counts started;
    EXPECT_EQ(started[kind::surface], 1) << started;
    EXPECT_EQ(started[kind::pattern], 1) << started;
    symbol *key = jsurface_cache_key("kept.png", 1);
    t_jsurface *kept = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 2, 2);
    jsurface_cache_store(kept, key);
    {
        // The inner block ends the canvas before the next count is taken. The save has no matching
        // restore, so the context goes away with a state still saved.
        canvas c;
        jgraphics_save(c.g);
        jgraphics_rectangle(c.g, 1, 1, 4, 4);
        t_jpath *path = jgraphics_copy_path(c.g);
        t_jpattern *gradient = jgraphics_pattern_create_linear(0, 0, 10, 0);
        jgraphics_set_source(c.g, gradient);
        // Released before the fill that uses it: the context must hold its own reference to its
        // source.
        jgraphics_pattern_destroy(gradient);
        jgraphics_fill(c.g);
        jgraphics_path_destroy(path);
        jfont_destroy(jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, 0, 10));
    }
    // Adds a reference and drops it again, leaving kept with the one from its creation, which has
    // to last through the restart.
    jgraphics_surface_destroy(jgraphics_surface_reference(kept));
    // Only the kept surface is alive beside what start-up made.
    const counts drawn;
    for (int k = 0; k < tyx::graphics::kind_count; k++)
        EXPECT_EQ(drawn.v[k], started.v[k] + (static_cast<kind>(k) == kind::surface ? 1 : 0))
            << drawn;

    tyx_test_shutdown();
    tyx_test_startup();
    const counts after;
    EXPECT_EQ(after, started) << after;
    EXPECT_EQ(jsurface_cache_lookup(key), nullptr);
    t_jsurface *now = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 2, 2);
    jsurface_cache_store(now, key);
    // The last release of a surface from the earlier run. By now its key belongs to another
    // surface, so the entry must stay.
    jgraphics_surface_destroy(kept);
    EXPECT_EQ(jsurface_cache_lookup(key), now);
    jgraphics_surface_destroy(now);
    EXPECT_EQ(jsurface_cache_lookup(key), nullptr);
}

} // namespace
