// Image surfaces: over caller memory, premultiplied in place, decoded from
// memory and files, shared by file name, encoded and written, read and
// written pixel by pixel, scrolled and drawn; bad image data refused.
#include "graphics_fixture.h"
#include "images_fixture.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "files/collectives/xpcoll_internal.h"
#include "graphics/paths/path_internal.h"
#include "support/failpoints.h"
#include "tyx/jpath.h"
#include "tyx/collective.h"
#include "tyx/fileformat.h"
#include "tyx/jpattern.h"
#include "tyx/jsvg.h"
#include "tyx/qtimage.h"

using namespace imgtest;
using namespace tyxtest;

namespace {

std::string file_bytes(const std::string &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

juce::Colour rgba(int r, int g, int b, int a)
{
    return juce::Colour(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// Pixels of partial alpha are kept premultiplied, so a colour read back may
// differ by one step.
bool close(juce::Colour a, juce::Colour b)
{
    juce::PixelARGB p = a.getPixelARGB(), q = b.getPixelARGB();
    return std::abs(p.getRed() - q.getRed()) <= 1 && std::abs(p.getGreen() - q.getGreen()) <= 1 &&
           std::abs(p.getBlue() - q.getBlue()) <= 1 && p.getAlpha() == q.getAlpha();
}

TEST(ImageSurface, PremultipliesCallerPixelsInPlaceAndReleasesThemOnce)
{
    struct {
        unsigned char in[4], out[4];
    } const cases[] = {
        {{200, 100, 50, 128}, {100, 50, 25, 128}},
        {{255, 255, 255, 254}, {253, 253, 253, 254}},
        {{12, 34, 56, 255}, {12, 34, 56, 255}},
        {{200, 100, 50, 0}, {0, 0, 0, 0}},
    };
    // One row of the four pixels, and a padded second row that must stay.
    std::vector<unsigned char> pixels(2 * 20, 7);
    for (int i = 0; i < 4; i++)
        std::memcpy(&pixels[size_t(i) * 4], cases[i].in, 4);
    int released = 0;
    t_jsurface *s = jgraphics_image_surface_create_for_data_premult(
        pixels.data(), JGRAPHICS_FORMAT_ARGB32, 4, 1, 20, [](void *n) { ++*static_cast<int *>(n); },
        &released);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0, std::memcmp(&pixels[size_t(i) * 4], cases[i].out, 4));
    }
    EXPECT_EQ(pixels[16], 7); // the row's padding
    EXPECT_EQ(jgraphics_image_surface_get_width(s), 4);
    jgraphics_surface_reference(s);
    jgraphics_surface_destroy(s);
    EXPECT_EQ(released, 0);
    jgraphics_surface_destroy(s);
    EXPECT_EQ(released, 1);
}

TEST(ImageSurface, OverCallerMemoryReadsAndWritesThroughItsStride)
{
    tyx_test_start();
    // A8, ten pixels wide in rows of 12 bytes: (3, 0) is the fourth byte.
    std::vector<unsigned char> a8(12 * 2, 0);
    a8[3] = 51;
    t_jsurface *s = jgraphics_image_surface_create_for_data(a8.data(), JGRAPHICS_FORMAT_A8, 10, 2,
                                                            12, nullptr, nullptr);
    t_jrgba c;
    jgraphics_image_surface_get_pixel(s, 3, 0, &c);
    EXPECT_NEAR(c.alpha, 0.2, 1e-9);
    EXPECT_EQ(c.red, 0);
    jgraphics_image_surface_set_pixel(s, 1, 1, t_jrgba{0, 0, 0, 1});
    EXPECT_EQ(a8[12 + 1], 255);
    jgraphics_surface_destroy(s);

    // ARGB32 in rows of 24 bytes: drawing through a context lands in the
    // caller's memory, row by row.
    std::vector<unsigned char> argb(24 * 3, 0);
    s = jgraphics_image_surface_create_for_data(argb.data(), JGRAPHICS_FORMAT_ARGB32, 4, 3, 24,
                                                nullptr, nullptr);
    t_jgraphics *g = jgraphics_create(s);
    jgraphics_set_source_rgba(g, 0, 0, 1, 1);
    jgraphics_rectangle(g, 1, 2, 2, 1);
    jgraphics_fill(g);
    jgraphics_destroy(g);
    const unsigned char *px = &argb[2 * 24 + 1 * 4];
    EXPECT_EQ(px[0], 255); // blue first in memory
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(argb[1 * 24 + 1 * 4 + 3], 0); // the row above untouched
    int line = 0, pixel = 0;
    EXPECT_EQ(jgraphics_image_surface_lockpixels(s, 1, 2, 1, 1, &line, &pixel), px);
    EXPECT_EQ(line, 24);
    EXPECT_EQ(pixel, 4);
    jgraphics_surface_destroy(s);
    // A stride shorter than a row gives no surface, and the memory is
    // handed back.
    int released = 0;
    EXPECT_EQ(jgraphics_image_surface_create_for_data(
                  argb.data(), JGRAPHICS_FORMAT_ARGB32, 8, 1, 24,
                  [](void *n) { ++*static_cast<int *>(n); }, &released),
              nullptr);
    EXPECT_EQ(released, 1);
}

TEST(ImageSurface, PixelsReadBackUnpremultipliedAndOutsideIsTransparent)
{
    tyx_test_start();
    struct {
        t_jgraphics_format format;
        t_jrgba in;
        t_jrgba out;
    } const cases[] = {
        {JGRAPHICS_FORMAT_ARGB32, {1, 0, 0, 0.5}, {1, 0, 0, 0.5}},
        {JGRAPHICS_FORMAT_RGB24, {0, 1, 0, 0.5}, {0, 1, 0, 1}},
        {JGRAPHICS_FORMAT_A8, {1, 1, 1, 0.4}, {0, 0, 0, 0.4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        t_jsurface *s = jgraphics_image_surface_create(c.format, 3, 3);
        jgraphics_image_surface_set_pixel(s, 1, 1, c.in);
        jgraphics_image_surface_set_pixel(s, 3, 1, c.in); // outside: ignored
        jgraphics_image_surface_set_pixel(s, -1, 0, c.in);
        t_jrgba got;
        jgraphics_image_surface_get_pixel(s, 1, 1, &got);
        EXPECT_NEAR(got.red, c.out.red, 0.01);
        EXPECT_NEAR(got.green, c.out.green, 0.01);
        EXPECT_NEAR(got.blue, c.out.blue, 0.01);
        EXPECT_NEAR(got.alpha, c.out.alpha, 0.01);
        for (auto [x, y] : {std::pair{3, 1}, {-1, 0}, {0, 3}, {0, -1}}) {
            jgraphics_image_surface_get_pixel(s, x, y, &got);
            EXPECT_EQ(got.red + got.green + got.blue + got.alpha, 0) << x << "," << y;
        }
        jgraphics_surface_destroy(s);
    }
    // No surface at all reads as the outside of one, and is passed over.
    t_jrgba got{1, 1, 1, 1};
    jgraphics_image_surface_get_pixel(nullptr, 0, 0, &got);
    EXPECT_EQ(got.alpha, 0);
    jgraphics_image_surface_set_pixel(nullptr, 0, 0, got);
    EXPECT_EQ(jgraphics_image_surface_get_width(nullptr), 0);
    EXPECT_EQ(jgraphics_image_surface_lockpixels(nullptr, 0, 0, 1, 1, nullptr, nullptr), nullptr);
}

TEST(ImageSurface, TheDeviceOffsetMovesWhatItsGraphicsDraws)
{
    tyx_test_start();
    gfxtest::canvas c(16, 16);
    jgraphics_surface_set_device_offset(c.surface, 3, 4);
    jgraphics_surface_set_device_offset(c.surface, 5, 6); // moved by the difference
    double x = 0, y = 0;
    jgraphics_surface_get_device_offset(c.surface, &x, nullptr);
    jgraphics_surface_get_device_offset(c.surface, nullptr, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    jgraphics_rectangle(c.g, 0, 0, 2, 2);
    jgraphics_fill(c.g);
    EXPECT_EQ(c.alpha(5, 6), 255);
    EXPECT_EQ(c.alpha(6, 7), 255);
    EXPECT_EQ(c.alpha(4, 6), 0);
    EXPECT_EQ(c.alpha(7, 8), 0);
    jgraphics_surface_set_device_offset(nullptr, 1, 1);
    jgraphics_surface_get_device_offset(nullptr, &x, &y);
}

TEST(ImageSurface, ClearsARectangleAndKeepsTheRest)
{
    tyx_test_start();
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 4, 4);
    s->image.clear(s->image.getBounds(), juce::Colours::red);
    jgraphics_image_surface_clear(s, 1, 1, 2, 2);
    EXPECT_EQ(s->image.getPixelAt(1, 1).getARGB(), 0u);
    EXPECT_EQ(s->image.getPixelAt(2, 2).getARGB(), 0u);
    EXPECT_EQ(s->image.getPixelAt(0, 0), juce::Colours::red);
    EXPECT_EQ(s->image.getPixelAt(3, 2), juce::Colours::red);
    jgraphics_surface_destroy(s);
}

TEST(ImageSurface, ScrollingMovesPixelsAndHandsBackWhatItUncovers)
{
    tyx_test_start();
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 100, 100);
    s->image.setPixelAt(5, 20, juce::Colours::red);
    t_jpath *path = nullptr;
    jgraphics_image_surface_scroll(s, 0, 0, 100, 100, 0, 10, &path);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->path.getBounds(), juce::Rectangle<float>(0, 0, 100, 10));
    EXPECT_EQ(s->image.getPixelAt(5, 30), juce::Colours::red);
    // The source rectangle's uncovered part keeps its old content.
    EXPECT_EQ(s->image.getPixelAt(5, 20).getAlpha(), 0);
    jgraphics_path_destroy(path);
    path = nullptr;
    jgraphics_image_surface_scroll(s, 0, 0, 100, 100, 0, 0, &path);
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->path.isEmpty());
    jgraphics_path_destroy(path);
    // A null surface leaves the path pointer alone.
    path = nullptr;
    jgraphics_image_surface_scroll(nullptr, 0, 0, 1, 1, 0, 1, &path);
    EXPECT_EQ(path, nullptr);
    jgraphics_surface_destroy(s);
}

TEST(ImageSurface, DrawScalesWithTheContextAndDrawFastKeepsPixelSize)
{
    tyx_test_start();
    t_jsurface *img = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 4, 4);
    img->image.clear(img->image.getBounds(), juce::Colours::blue);
    auto covered = [](t_jsurface *s) {
        juce::Rectangle<int> r;
        for (int y = 0; y < s->image.getHeight(); y++)
            for (int x = 0; x < s->image.getWidth(); x++)
                if (s->image.getPixelAt(x, y).getAlpha() > 127)
                    r = r.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                    : r.getUnion(juce::Rectangle<int>(x, y, 1, 1));
        return r;
    };
    {
        t_jsurface *target = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 32, 32);
        t_jgraphics *g = jgraphics_create_zoomed(target, 2);
        jgraphics_translate(g, 3, 1);
        jgraphics_image_surface_draw(g, img, t_rect{0, 0, 4, 4}, t_rect{0, 0, 4, 4});
        EXPECT_EQ(covered(target), juce::Rectangle<int>(6, 2, 8, 8));
        jgraphics_destroy(g);
        jgraphics_surface_destroy(target);
    }
    {
        t_jsurface *target = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 32, 32);
        t_jgraphics *g = jgraphics_create_zoomed(target, 2);
        jgraphics_translate(g, 3, 1);
        jgraphics_image_surface_draw_fast(g, img);
        EXPECT_EQ(covered(target), juce::Rectangle<int>(6, 2, 4, 4));
        jgraphics_image_surface_draw_fast(g, nullptr);
        jgraphics_image_surface_draw(g, nullptr, t_rect{0, 0, 4, 4}, t_rect{0, 0, 4, 4});
        jgraphics_destroy(g);
        jgraphics_surface_destroy(target);
    }
    jgraphics_surface_destroy(img);
}

TEST(ImageSurface, EncodesToMemoryAndDecodesTheSamePixels)
{
    tyx_test_start();
    t_jsurface *s = jgraphics_image_surface_create_from_juce_image(
        pattern(juce::Image::ARGB, 5, 3,
                [](int x, int y) { return rgba(40 * x, 60 * y, 200, 255 - 50 * x); }));
    void *data = reinterpret_cast<void *>(1);
    long size = -1;
    jgraphics_write_image_surface_to_filedata(s, 0, &data, &size);
    ASSERT_NE(data, nullptr);
    t_jsurface *back = jgraphics_image_surface_create_from_filedata(data, (unsigned long)size);
    sysmem_freeptr(data);
    ASSERT_NE(back, nullptr);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_TRUE(close(back->image.getPixelAt(x, y), s->image.getPixelAt(x, y)))
                << x << "," << y;
    jgraphics_surface_destroy(back);

    // JPEG: the start-of-image marker, and an opaque surface back.
    jgraphics_write_image_surface_to_filedata(s, 1, &data, &size);
    ASSERT_NE(data, nullptr);
    ASSERT_GT(size, 2);
    EXPECT_EQ(static_cast<unsigned char *>(data)[0], 0xFF);
    EXPECT_EQ(static_cast<unsigned char *>(data)[1], 0xD8);
    back = jgraphics_image_surface_create_from_filedata(data, (unsigned long)size);
    sysmem_freeptr(data);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->image.getFormat(), juce::Image::RGB);
    jgraphics_surface_destroy(back);

    // Another type: nothing.
    data = reinterpret_cast<void *>(1);
    jgraphics_write_image_surface_to_filedata(s, 2, &data, &size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
    jgraphics_surface_destroy(s);
    EXPECT_EQ(jgraphics_image_surface_create_from_filedata(nullptr, 4), nullptr);
    EXPECT_EQ(jgraphics_image_surface_create_from_filedata("x", 0), nullptr);
}

TEST_F(ImageTest, AFileLoadsWithAlphaAndTheSameBytesInMemoryKeepTheirFormat)
{
    juce::Image opaque =
        pattern(juce::Image::RGB, 6, 4, [](int x, int y) { return rgba(x * 40, y * 60, 90, 255); });
    std::string jpeg = encoded(opaque, true);
    dir.write("opaque.jpg", jpeg);
    t_jsurface *file = jgraphics_image_surface_create_from_file("opaque.jpg", folder);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ(jgraphics_image_surface_get_width(file), 6);
    EXPECT_EQ(jgraphics_image_surface_get_height(file), 4);
    t_jsurface *mem = jgraphics_image_surface_create_from_filedata(jpeg.data(), jpeg.size());
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(mem->image.getFormat(), juce::Image::RGB);
    jgraphics_surface_destroy(mem);
    jgraphics_surface_destroy(file);
    // A missing file: an error, no surface.
    EXPECT_EQ(jgraphics_image_surface_create_from_file("missing.png", folder), nullptr);
    EXPECT_TRUE(posted(ERROR, "jgraphics_image_surface_create_from_file: can't get pathname"));
}

// A FIFO named as a picture or a drawing is refused at once (one with no
// writer would hold its open), with the error of its opening.
TEST_F(ImageTest, AFifoNamedAsAFileIsRefusedAtOnce)
{
    for (const char *f : {"fifo.png", "fifo.svg"})
        ASSERT_EQ(mkfifo((dir / f).c_str(), 0600), 0) << f;
    EXPECT_EQ(jgraphics_image_surface_create_from_file("fifo.png", folder), nullptr);
    EXPECT_TRUE(
        posted(ERROR, "jgraphics_image_surface_create_from_file: error 22 opening fifo.png"));
    EXPECT_EQ(jsvg_create_from_file("fifo.svg", folder), nullptr);
    EXPECT_TRUE(posted(ERROR, "jsvg_create_from_file: error 22 opening fifo.svg"));
    t_qtoffscreen *gw = nullptr;
    EXPECT_NE(qtimage_open("fifo.png", folder, &gw, nullptr), 0);
    EXPECT_EQ(gw, nullptr);
}

TEST_F(ImageTest, AFileInACollectiveLoadsThroughATemporaryCopyThatGoesAfterwards)
{
    std::string png = encoded(
        pattern(juce::Image::ARGB, 3, 2, [](int, int) { return juce::Colours::green; }), false);
    t_xpcoll *w = nullptr;
    ASSERT_EQ(xpcoll_beginwrite("pics.tyf", folder, &w), 0);
    t_handle h = sysmem_newhandle(t_atom_long(png.size()));
    std::memcpy(*h, png.data(), png.size());
    ASSERT_EQ(xpcoll_addhandle(w, h, "pic.png", TYX_FOURCC('P', 'N', 'G', ' '), 0), 0);
    sysmem_freehandle(h);
    ASSERT_EQ(xpcoll_endwrite(w), 0);
    t_xpcoll *c = xpcoll_open("pics.tyf", folder, TYX_TYPE_COLLECTIVE, 0, 0, nullptr);
    ASSERT_NE(c, nullptr);
    ASSERT_GE(c->volume, 10);
    auto temp_files = [] {
        int n = 0;
        std::error_code ec;
        for (auto &e : std::filesystem::directory_iterator(tyx::files::tempfolder_posix(), ec))
            n += e.is_regular_file();
        return n;
    };
    const int before = temp_files();
    t_jsurface *s = jgraphics_image_surface_create_from_file("pic.png", c->volume);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->image.getPixelAt(2, 1), juce::Colours::green);
    EXPECT_EQ(temp_files(), before);
    t_qtoffscreen *gw = nullptr;
    EXPECT_EQ(qtimage_open("pic.png", c->volume, &gw, nullptr), 0);
    sysmem_freeptr(gw);
    EXPECT_EQ(temp_files(), before);
    jgraphics_surface_destroy(s);
    xpcoll_dereference(c);
}

TEST_F(ImageTest, ASharedSurfaceIsCountedAndLoadedAgainAfterItsRelease)
{
    auto solid = [](juce::Colour c) {
        return encoded(pattern(juce::Image::ARGB, 2, 2, [c](int, int) { return c; }), false);
    };
    dir.write("pic.png", solid(juce::Colours::red));
    std::string other = dir.mkdir("other");
    std::filesystem::copy_file(dir / "pic.png", other + "/pic.png");
    int16_t otherfolder = tyx::files::path_registerposix(other);

    t_jsurface *a = jgraphics_image_surface_create_referenced("pic.png", folder);
    t_jsurface *b = jgraphics_image_surface_create_referenced("pic.png", folder);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refcount, 2);
    t_jsurface *c = jgraphics_image_surface_create_referenced("pic.png", otherfolder);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    jgraphics_surface_destroy(c);

    // While it is held the file's new content is not seen; after the last
    // release it is loaded again.
    dir.write("pic.png", solid(juce::Colours::blue));
    jgraphics_surface_destroy(a);
    t_jsurface *d = jgraphics_image_surface_create_referenced("pic.png", folder);
    EXPECT_EQ(d, b);
    EXPECT_EQ(d->image.getPixelAt(0, 0), juce::Colours::red);
    jgraphics_surface_destroy(d);
    jgraphics_surface_destroy(b);
    t_jsurface *e = jgraphics_image_surface_create_referenced("pic.png", folder);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->image.getPixelAt(0, 0), juce::Colours::blue);
    EXPECT_EQ(e->refcount, 1);
    jgraphics_surface_destroy(e);
    // A file that does not load is not kept.
    EXPECT_EQ(jgraphics_image_surface_create_referenced("none.png", folder), nullptr);
    EXPECT_EQ(jsurface_cache_lookup(jsurface_cache_key("none.png", folder)), nullptr);
}

TEST_F(ImageTest, WritesPngAndJpegFilesThatLoadBack)
{
    t_jsurface *s = jgraphics_image_surface_create_from_juce_image(pattern(
        juce::Image::ARGB, 3, 2, [](int x, int y) { return rgba(80 * x, 100 * y, 30, 200); }));
    ASSERT_EQ(jgraphics_image_surface_writepng(s, "out.png", folder), 0);
    ASSERT_EQ(jgraphics_image_surface_writejpeg(s, "out.jpg", folder), 0);
    t_jsurface *png = jgraphics_image_surface_create_from_file("out.png", folder);
    ASSERT_NE(png, nullptr);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_TRUE(close(png->image.getPixelAt(x, y), s->image.getPixelAt(x, y)));
    EXPECT_EQ(file_bytes(dir / "out.jpg").substr(0, 2), "\xFF\xD8");
    jgraphics_surface_destroy(png);
    // Only the two files: no temporary one is left beside them.
    int files = 0;
    for (auto &entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2);
    EXPECT_EQ(jgraphics_image_surface_writepng(nullptr, "x.png", folder), -1);
    jgraphics_surface_destroy(s);
}

TEST_F(ImageTest, AFailedWriteOverAnExistingFileLeavesItAsItWas)
{
    TYX_NEEDS_FAILPOINTS();
    const std::string old = "the old file's bytes";
    dir.write("keep.png", old);
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 8, 8);
    {
        Failing failing(site::file_write, 1);
        EXPECT_EQ(jgraphics_image_surface_writepng(s, "keep.png", folder), -1);
        EXPECT_EQ(failing.failed(), 1);
    }
    EXPECT_EQ(file_bytes(dir / "keep.png"), old);
    int files = 0;
    for (auto &entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
    // And once writing works the file is replaced whole.
    EXPECT_EQ(jgraphics_image_surface_writepng(s, "keep.png", folder), 0);
    EXPECT_EQ(file_bytes(dir / "keep.png").substr(1, 3), "PNG");
    jgraphics_surface_destroy(s);
}

// Image data that lies about itself or ends too soon: an error naming the
// caller, no surface, no crash.
TEST_F(ImageTest, BadImageDataIsRefusedWithAnError)
{
    juce::Image img = pattern(juce::Image::RGB, 16, 16,
                              [](int x, int y) { return rgba(x * 16, y * 16, 0, 255); });
    std::string png = encoded(img, false), jpeg = encoded(img, true);
    auto be32 = [](std::string &s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            s[at + size_t(i)] = char(v >> (24 - 8 * i));
    };
    std::string broken = png;
    broken[37] = char(0xA0); // the chunk after the header: a type that is no type
    std::string hugepng = png;
    be32(hugepng, 16, 100000);
    be32(hugepng, 20, 100000);
    std::string hugegif = std::string("GIF89a") + "\xFF\xFF\xFF\xFF" + std::string(20, '\0');
    // The JPEG's frame header claims 65000 by 65000.
    std::string hugejpeg = jpeg;
    for (size_t i = 2; i + 9 < hugejpeg.size(); i++) {
        unsigned char m = (unsigned char)hugejpeg[i + 1];
        if ((unsigned char)hugejpeg[i] == 0xFF && (m == 0xC0 || m == 0xC2)) {
            hugejpeg[i + 5] = char(0xFD), hugejpeg[i + 6] = char(0xE8);
            hugejpeg[i + 7] = char(0xFD), hugejpeg[i + 8] = char(0xE8);
            break;
        }
    }
    struct {
        const char *what;
        std::string bytes;
        const char *error;
    } const cases[] = {
        {"truncated PNG", png.substr(0, png.size() / 2), "PNG: image data truncated"},
        {"PNG with a broken chunk", broken, "PNG: can't decode image"},
        {"truncated JPEG", jpeg.substr(0, jpeg.size() / 2), "JPEG: image data truncated"},
        {"JPEG header only", jpeg.substr(0, 40), "JPEG: image data truncated"},
        {"huge PNG", hugepng, "PNG too large (100000 by 100000 pixels)"},
        {"huge GIF", hugegif, "GIF too large (65535 by 65535 pixels)"},
        {"huge JPEG", hugejpeg, "JPEG too large (65000 by 65000 pixels)"},
        // A code size of 20: the toolkit's reader would write past its table.
        {"GIF code size",
         std::string("GIF89a\x02\x00\x02\x00\x00\x00\x00", 13) +
             std::string("\x2c\0\0\0\0\x02\0\x02\0\0\x14\x01\x00\x00\x3b", 15),
         "GIF: can't decode image"},
        // A small screen with an image of 65535 by 14847 on it.
        {"GIF image beyond its screen",
         std::string("GIF89a\x02\x00\x30\x00\x00\x00\x00", 13) +
             std::string("\x2c\0\0\0\0\xff\xff\xff\x39\0\x02\x01\x00\x00\x3b", 15),
         "GIF: image too large"},
        {"GIF image of no pixels",
         std::string("GIF89a\x02\x00\x30\x00\x00\x00\x00", 13) +
             std::string("\x2c\0\0\0\0\0\0\x02\x02\0\x02\x01\x00\x00\x3b", 15),
         "GIF: can't decode image"},
        {"GIF without its end", std::string("GIF89a\x02\x00\x02\x00\x00\x00\x00", 13) + "\x2c\x00",
         "GIF: image data truncated"},
        // Codes whose table entries point at each other: the toolkit's reader
        // would follow the loop past the end of its stack.
        {"GIF codes in a loop",
         std::string(
             "\x47\x49\x46\x38\x39\x61\x02\x00\x02\x00\x80\x00\x00\x7f\x00\x00\x00\x00\xff\x2c\xfc\x04\x00\x00\x02\x00\x00\x2f\x00\x02\x03\x44\x02\x05\x00\x3b\x0a\x07\x07\x06\x08\x0c\x0a\x0c",
             44),
         "GIF: can't decode image"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(jgraphics_image_surface_create_from_filedata(c.bytes.data(), c.bytes.size()),
                  nullptr);
        EXPECT_TRUE(
            posted(ERROR, std::string("jgraphics_image_surface_create_from_filedata: ") + c.error));
        dir.write("bad.img", c.bytes);
        EXPECT_EQ(jgraphics_image_surface_create_from_file("bad.img", folder), nullptr);
        EXPECT_TRUE(
            posted(ERROR, std::string("jgraphics_image_surface_create_from_file: ") + c.error));
    }
    // Data of no image kind at all: nothing, silently.
    EXPECT_EQ(jgraphics_image_surface_create_from_filedata("plain text", 10), nullptr);
    EXPECT_TRUE(rows().empty());
}

TEST(ImageSurface, FileTypesAreTheThirtyFourCodes)
{
    long count = 0;
    t_fourcc *types = nullptr;
    char alloc = 1;
    jgraphics_getfiletypes(nullptr, &count, &types, &alloc);
    ASSERT_EQ(count, 34);
    EXPECT_EQ(types[0], 0x4D6F6F56u);  // 'MooV'
    EXPECT_EQ(types[33], 0x73766720u); // 'svg '
    EXPECT_EQ(types[7], types[30]);    // 'FLI ' twice
    EXPECT_EQ(alloc, 0);
}

TEST(ImageSurface, TheCheckerboardIsTheSharedSourceAndOtherIndexesLeaveTheSource)
{
    tyx_test_start();
    gfxtest::canvas c(16, 16);
    jgraphics_set_source_shared(c.g, 0);
    jgraphics_paint(c.g);
    for (auto [x, y, white] :
         {std::tuple{0, 0, false}, {1, 0, true}, {0, 1, true}, {9, 3, false}, {8, 3, true}}) {
        juce::Colour px = c.at(x, y);
        EXPECT_EQ(px.getRed(), white ? 255 : 0) << x << "," << y;
        EXPECT_EQ(px.getAlpha(), 255);
    }
    t_jpattern *before = c.g->state->source;
    jgraphics_set_source_shared(c.g, 1);
    jgraphics_set_source_shared(c.g, -1);
    EXPECT_EQ(c.g->state->source, before);
    jgraphics_set_source_shared(nullptr, 0);

    t_jrgba v{-0.5, 0.25, 1.5, 2};
    jgraphics_clip_rgba(&v);
    EXPECT_EQ(v.red, 0);
    EXPECT_EQ(v.green, 0.25);
    EXPECT_EQ(v.blue, 1);
    EXPECT_EQ(v.alpha, 1);
}

} // namespace
