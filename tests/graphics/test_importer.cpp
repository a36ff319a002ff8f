// The image importer: PNG, JPEG and GIF into offscreens of either pixel
// order, not premultiplied, opaque unless the picture has alpha; its options
// record; and temporary files made from a handle.
#include "images_fixture.h"

#include <filesystem>
#include <fstream>

#include "graphics/images/importer_internal.h"

using namespace imgtest;

namespace {

juce::Colour rgba(int r, int g, int b, int a)
{
    return juce::Colour(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// The helper hands the offscreen to the caller, who releases it with sysmem_freeptr; the options
// record lives just for the one call. The checks inside are EXPECT, since ASSERT returns without a
// value and cannot be used in a function that returns a pointer.
class Importer : public ImageTest {
protected:
    // Opens the file into a new offscreen of the format.
    t_qtoffscreen *open(const char *name, long format, long expect = 0)
    {
        t_qti_extra *extra = qti_extra_new();
        EXPECT_EQ(qti_extra_pixelformat_set(extra, format), 0);
        t_qtoffscreen *gw = nullptr;
        EXPECT_EQ(qtimage_open(name, folder, &gw, extra), expect) << name;
        qti_extra_free(extra);
        return gw;
    }
};

// A JPEG stores no alpha, so every alpha byte must come out as 255. The PNG keeps its colour
// beside the alpha: red at alpha 128 must still read about 255 in red.
TEST_F(Importer, AnOpaqueJpegIsOpaqueAndAPngKeepsItsAlphaUnpremultiplied)
{
    dir.write("opaque.jpg", encoded(pattern(juce::Image::RGB, 5, 4,
                                            [](int, int) { return rgba(250, 10, 10, 255); }),
                                    true));
    dir.write("clear.png", encoded(pattern(juce::Image::ARGB, 3, 2,
                                           [](int x, int) {
                                               return x == 0 ? rgba(255, 0, 0, 128)
                                                             : rgba(0, 0, 255, 0);
                                           }),
                                   false));
    t_qtoffscreen *gw = open("opaque.jpg", QTI_PIXELFORMAT_BGRA);
    ASSERT_NE(gw, nullptr);
    EXPECT_EQ(gw->bounds.right, 5);
    EXPECT_EQ(gw->bounds.bottom, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 5; x++)
            ASSERT_EQ(gw->baseaddr[y * gw->rowbytes + x * 4 + 3], 255) << x << "," << y;
    // JPEG is lossy, so the 250 written need not return exactly and a lower bound is tested.
    EXPECT_GT(gw->baseaddr[2], 200); // red third in blue, green, red, alpha
    sysmem_freeptr(gw);

    // Byte offsets within a four-byte pixel: BGRA has red at 2 and alpha at 3, ARGB has alpha at 0
    // and red at 1. Opening the same file in both shows that the order changes and the values do
    // not.
    struct {
        long format;
        int alpha, red;
    } const orders[] = {{QTI_PIXELFORMAT_BGRA, 3, 2}, {QTI_PIXELFORMAT_ARGB, 0, 1}};
    for (const auto &o : orders) {
        SCOPED_TRACE(o.format);
        gw = open("clear.png", o.format);
        ASSERT_NE(gw, nullptr);
        EXPECT_NEAR(gw->baseaddr[o.alpha], 128, 1);
        EXPECT_NEAR(gw->baseaddr[o.red], 255, 5); // not premultiplied: about 128 if it were
        EXPECT_EQ(gw->baseaddr[4 + o.alpha], 0);
        sysmem_freeptr(gw);
    }
}

TEST_F(Importer, GifsWithAndWithoutATransparentColour)
{
    // 2 by 2 of a red and blue table, pixels red, blue / blue, red; the
    // second file marks red transparent.
    const std::string head = std::string("GIF89a\x02\x00\x02\x00\x80\x00\x00", 13) +
                             std::string("\xff\x00\x00\x00\x00\xff", 6);
    // The explicit lengths matter: built from a bare literal, the string would end at its first
    // zero byte and the file would be cut short.
    const std::string image = std::string("\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10) +
                              std::string("\x02\x03\x44\x02\x05\x00", 6) + "\x3b";
    const std::string control("\x21\xf9\x04\x01\x00\x00\x00\x00", 8);
    dir.write("opaque.gif", head + image);
    dir.write("clear.gif", head + control + image);
    t_qtoffscreen *gw = open("opaque.gif", QTI_PIXELFORMAT_BGRA);
    ASSERT_NE(gw, nullptr);
    EXPECT_EQ(gw->baseaddr[2], 255); // red
    EXPECT_EQ(gw->baseaddr[3], 255);
    EXPECT_EQ(gw->baseaddr[4], 255); // blue
    EXPECT_EQ(gw->baseaddr[7], 255);
    sysmem_freeptr(gw);
    gw = open("clear.gif", QTI_PIXELFORMAT_BGRA);
    ASSERT_NE(gw, nullptr);
    EXPECT_EQ(gw->baseaddr[3], 0);   // red, transparent
    EXPECT_EQ(gw->baseaddr[7], 255); // blue
    sysmem_freeptr(gw);
}

TEST_F(Importer, OtherFilesFailAndLeaveTheOffscreenPointer)
{
    dir.write("notes.txt", "not a picture");
    for (const char *name : {"notes.txt", "missing.png"}) {
        t_qtoffscreen *gw = nullptr;
        EXPECT_EQ(qtimage_open(name, folder, &gw, nullptr), -1) << name;
        EXPECT_EQ(gw, nullptr);
        // The members run top, left, bottom, right, so left holds 2. Finding 2 again after the
        // call shows that a failed query does not write to it.
        t_qdrect r{1, 2, 3, 4};
        EXPECT_EQ(qtimage_getrect(name, folder, &r), -1);
        EXPECT_EQ(r.left, 2);
    }
    EXPECT_EQ(qtimage_open("notes.txt", folder, nullptr, nullptr), -1);
}

TEST_F(Importer, TheRectangleAndTheScaleModes)
{
    dir.write("pic.png", encoded(pattern(juce::Image::ARGB, 6, 3,
                                         [](int, int) { return rgba(0, 255, 0, 255); }),
                                 false));
    t_qdrect r{};
    ASSERT_EQ(qtimage_getrect("pic.png", folder, &r), 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 3);
    EXPECT_EQ(r.right, 6);

    t_qti_extra *extra = qti_extra_new();
    // Into a rectangle: the offscreen reaches its far corner.
    t_qdrect box{2, 4, 10, 16};
    // The box is top 2, left 4, bottom 10, right 16. The new offscreen is 16 wide and 10 high, not
    // 12 by 8, because it has to reach from the origin to the far corner.
    ASSERT_EQ(qti_extra_rect_set(extra, &box), 0);
    ASSERT_EQ(qti_extra_scalemode_set(extra, QTI_SCALEMODE_RECT), 0);
    t_qtoffscreen *gw = nullptr;
    ASSERT_EQ(qtimage_open("pic.png", folder, &gw, extra), 0);
    EXPECT_EQ(gw->bounds.right, 16);
    EXPECT_EQ(gw->bounds.bottom, 10);
    EXPECT_EQ(gw->baseaddr[1 * gw->rowbytes + 1 * 4 + 0], 0);   // outside the box: clear
    // Pixel (8, 5) lies within 4 to 16 across and 2 to 10 down. No pixel format was set, so the
    // bytes run alpha, red, green, blue and offset 2 is green.
    EXPECT_EQ(gw->baseaddr[5 * gw->rowbytes + 8 * 4 + 2], 255); // inside: green
    EXPECT_EQ(gw->baseaddr[1 * gw->rowbytes + 1 * 4 + 2], 0);   // outside: erased
    // Into the bounds of the offscreen given: scaled to fill it.
    ASSERT_EQ(qti_extra_scalemode_set(extra, QTI_SCALEMODE_BOUNDS), 0);
    // The offscreen of the previous call goes in again, so it must not be freed before this. Pixel
    // (1, 1), clear until now, turns green once the picture fills the whole 16 by 10.
    ASSERT_EQ(qtimage_open("pic.png", folder, &gw, extra), 0);
    EXPECT_EQ(gw->baseaddr[1 * gw->rowbytes + 1 * 4 + 2], 255);
    sysmem_freeptr(gw);
    // Bounds mode without an offscreen is the picture's own size.
    gw = nullptr;
    // The pointer has to be null here, or the freed memory would be taken for an offscreen to draw
    // into. The box still set in the record has no effect in this mode: the width is 6, not 16.
    ASSERT_EQ(qtimage_open("pic.png", folder, &gw, extra), 0);
    EXPECT_EQ(gw->bounds.right, 6);
    sysmem_freeptr(gw);
    qti_extra_free(extra);
}

TEST(ImporterOptions, StartAsDocumentedAndRefuseNulls)
{
    t_qti_extra *e = qti_extra_new();
    long v = -1;
    double t = -1;
    t_qtmatrix m{};
    t_qdrect r{1, 1, 1, 1};
    EXPECT_EQ(qti_extra_pixelformat_get(e, &v), 0);
    EXPECT_EQ(v, 32);
    EXPECT_EQ(qti_extra_scalemode_get(e, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(qti_extra_flags_get(e, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(qti_extra_time_get(e, &t), 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(qti_extra_matrix_get(e, &m), 0);
    EXPECT_EQ(m.matrix[0][0], 1 << 16);
    EXPECT_EQ(m.matrix[1][1], 1 << 16);
    // The matrix is fixed point: 1 << 16 is one with 16 fraction bits, while this corner entry has
    // 30 fraction bits, so its one is 1 << 30.
    EXPECT_EQ(m.matrix[2][2], 1 << 30);
    EXPECT_EQ(m.matrix[0][1], 0);
    EXPECT_EQ(qti_extra_rect_get(e, &r), 0);
    EXPECT_EQ(r.top + r.left + r.bottom + r.right, 0);
    EXPECT_EQ(qti_extra_pixelformat_set(e, 0), -1);
    EXPECT_EQ(qti_extra_time_set(e, 5000), 0);
    EXPECT_EQ(qti_extra_time_get(e, &t), 0);
    EXPECT_EQ(t, 5000);
    EXPECT_EQ(qti_extra_pixelformat_get(nullptr, &v), -1);
    EXPECT_EQ(qti_extra_pixelformat_get(e, nullptr), -1);
    EXPECT_EQ(qti_extra_matrix_set(nullptr, &m), -1);
    EXPECT_EQ(qti_extra_rect_get(e, nullptr), -1);
    EXPECT_EQ(qti_extra_time_set(nullptr, 1), -1);
    qti_extra_free(e);
    qti_extra_free(nullptr);
}

TEST_F(ImageTest, AHandleGoesToANewTemporaryFileNeverOverAnOldOne)
{
    t_handle h = sysmem_newhandle(5);
    std::memcpy(*h, "bytes", 5);
    t_fsspec a{}, b{};
    ASSERT_EQ(handle2tempfile(&a, 0x504E4766, h, "picture.png"), 0); // 'PNGf'
    ASSERT_EQ(handle2tempfile(&b, 0x50494354, h, "picture.png"), 0); // 'PICT'
    // The handle is still the caller's after both calls, and freeing it before the files are read
    // shows that they hold their own bytes.
    sysmem_freehandle(h);
    std::string an = a.name, bn = b.name;
    EXPECT_EQ(an.rfind("ttf_", 0), 0u);
    EXPECT_EQ(an.substr(an.size() - 8), "-tmp.png");
    EXPECT_NE(an, bn);
    char full[TYX_PATH_CHARS], posix[TYX_PATH_CHARS];
    // Reading also deletes the file, so this can be called once for each spec. Both path buffers
    // are shared and overwritten by each call.
    auto bytes = [&](const t_fsspec &s) {
        EXPECT_EQ(path_topathname(s.parid, s.name, full), 0);
        EXPECT_EQ(path_nameconform(full, posix, PATH_STYLE_SLASH, PATH_TYPE_POSIX), 0);
        std::ifstream in(posix, std::ios::binary);
        std::string got((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(posix);
        return got;
    };
    EXPECT_EQ(bytes(a), "bytes");
    // A PICT file begins with a 512-byte header, here zeros, so 5 bytes of data make a file of
    // 517.
    EXPECT_EQ(bytes(b), std::string(512, '\0') + "bytes");
    EXPECT_EQ(handle2tempfile(nullptr, 0, nullptr, nullptr), -1);
}

} // namespace
