// The resampler: the seven kernels and their tables, sizes that map pixel
// centres onto each other, mirrored edges, refusals, and sizes down to one
// pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/bitwrap/bitwrap_internal.h"
#include "graphics/images/importer_internal.h"
#include "support/start.h"
#include "tyx/bitwrap.h"

namespace {

// A 4-plane bitmap of its own pixels.
struct bitmap {
    // The vector owns the bytes and b.data points into it, so a copied bitmap would still describe
    // the first one's pixels.
    std::vector<unsigned char> pixels;
    t_bitwrap b{};
    // Each row takes w * 4 + rowpad bytes, all zero at first. A 4 by 4 bitmap with a pad of 8 has
    // 24 bytes a row and 96 in all.
    bitmap(int w, int h, int rowpad = 0) : pixels(size_t(w * 4 + rowpad) * size_t(h), 0)
    {
        b.data = pixels.data();
        b.width = w;
        b.height = h;
        b.rowbytes = w * 4 + rowpad;
        b.planecount = 4;
        b.bitdepth = 8;
    }
    // Steps by b.rowbytes and not by the width, so row padding is passed over. Nothing checks x
    // and y, and a test that alters rowbytes alters where later rows are found.
    unsigned char *at(int x, int y)
    {
        return &pixels[size_t(y) * size_t(b.rowbytes) + size_t(x) * 4];
    }
    // The planes get v, v + 1, v + 2 and v + 3, so that planes swapped or mixed by the resampler
    // show up. Past 255 the cast would wrap.
    void fill(int x, int y, int v)
    {
        for (int p = 0; p < 4; p++)
            at(x, y)[p] = (unsigned char)(v + p);
    }
};

TEST(Bitwrap, KernelValues)
{
    // The box is open on its left side: 0.5 belongs to it and -0.5 does not, so a point halfway
    // between two pixels counts once. The mitchell values at -1, 0 and 1 add up to 18/18.
    struct {
        const char *name;
        t_bitwrap_filter k;
        double x, want;
    } const cases[] = {
        {"box", bitwrap_box_filter, 0.5, 1},
        {"box", bitwrap_box_filter, -0.5, 0},
        {"triangle", bitwrap_triangle_filter, 0.5, 0.5},
        {"triangle", bitwrap_triangle_filter, -0.5, 0.5},
        {"mitchell", bitwrap_mitchell_filter, 0, 16.0 / 18.0},
        {"mitchell", bitwrap_mitchell_filter, 1, 1.0 / 18.0},
        {"mitchell", bitwrap_mitchell_filter, -1, 1.0 / 18.0},
        {"mitchell", bitwrap_mitchell_filter, 2, 0},
        {"bspline", bitwrap_bspline_filter, 0, 2.0 / 3.0},
        {"bspline", bitwrap_bspline_filter, 1, 1.0 / 6.0},
        {"bspline", bitwrap_bspline_filter, -1, 1.0 / 6.0},
        {"bell", bitwrap_bell_filter, 0, 0.75},
        {"bell", bitwrap_bell_filter, 1, 0.125},
        {"filter", bitwrap_filter_filter, 0.5, 0.5},
        {"lanczos3", bitwrap_lanczos3_filter, 0, 1},
        {"lanczos3", bitwrap_lanczos3_filter, 3, 0},
        {"lanczos3", bitwrap_lanczos3_filter, 4.5, 0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(c.k(c.x), c.want, 1e-15) << c.name << " at " << c.x;
    // The sine at whole multiples of pi is only nearly zero in doubles, hence the tolerance.
    for (double x : {1.0, -1.0, 2.0, -2.0})
        EXPECT_NEAR(bitwrap_lanczos3_filter(x), 0, 1e-15) << x;
    EXPECT_EQ(bitwrap_filter_default(), &bitwrap_mitchell_filter);
}

TEST(Bitwrap, TablesAreBuiltAtStartUpWithTheirSizes)
{
    tyx_test_start();
    // Each count is the kernel's reach times 16384, plus one for the end point: lanczos3 reaches
    // 3, giving 49153, bell reaches 1.5, giving 24577, and box 0.5, giving 8193.
    struct {
        t_bitwrap_filter k;
        long count;
    } const cases[] = {
        {bitwrap_lanczos3_filter, 49153}, {bitwrap_mitchell_filter, 32769},
        {bitwrap_bspline_filter, 32769},  {bitwrap_bell_filter, 24577},
        {bitwrap_triangle_filter, 16385}, {bitwrap_filter_filter, 16385},
        {bitwrap_box_filter, 8193},
    };
    for (const auto &c : cases) {
        long n = 0;
        const double *t = bitwrap_table(c.k, &n);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(n, c.count);
        // Both ends are compared exactly, because dividing by 16384, a power of two, loses
        // nothing. The last lanczos3 entry is the kernel at 49152 / 16384 = 3.
        EXPECT_EQ(t[0], c.k(0));
        EXPECT_EQ(t[n - 1], c.k(double(n - 1) / 16384.0));
    }
}

TEST(Bitwrap, SameSizeWithTheTriangleIsTheIdentity)
{
    tyx_test_start();
    // Only the source has padded rows, 24 bytes against 16, so using one bitmap's row length for
    // both would skew the picture.
    bitmap src(4, 4, 8), dst(4, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            src.fill(x, y, 10 * x + 50 * y);
    // At equal sizes each centre falls on a source pixel, which weighs 1, while its neighbours at
    // distance 1 weigh 0. A support of 0 is enough for a kernel that has a table.
    ASSERT_EQ(bitwrap_interp(&src.b, &dst.b, bitwrap_triangle_filter, 0), 0);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            for (int p = 0; p < 4; p++)
                EXPECT_EQ(dst.at(x, y)[p], src.at(x, y)[p]) << x << "," << y << " " << p;
}

TEST(Bitwrap, EnlargingTwoColumnsToThreeAveragesTheMiddle)
{
    tyx_test_start();
    bitmap src(2, 2), dst(3, 2);
    src.fill(0, 0, 10);
    src.fill(1, 0, 21);
    src.fill(0, 1, 100);
    src.fill(1, 1, 200);
    // The expected values put the three new columns at source positions 0, 0.5 and 1, so the outer
    // two are copies and the middle one weighs both columns by a half.
    ASSERT_EQ(bitwrap_interp(&src.b, &dst.b, bitwrap_triangle_filter, 0), 0);
    // (10 + 21) / 2 = 15.5, and 0.5 added before truncation gives 16.
    EXPECT_EQ(dst.at(0, 0)[0], 10);
    EXPECT_EQ(dst.at(1, 0)[0], 16);
    EXPECT_EQ(dst.at(2, 0)[0], 21);
    // (100 + 200) / 2 = 150 in plane 0 and (103 + 203) / 2 = 153 in plane 3.
    EXPECT_EQ(dst.at(1, 1)[0], 150);
    EXPECT_EQ(dst.at(1, 1)[3], 153);
}

TEST(Bitwrap, TheMitchellWeightsReachAcrossMirroredEdges)
{
    tyx_test_start();
    // One bright pixel in the middle of three, resampled to the same size:
    // the centre keeps 16/18 of it, each neighbour gets 1/18 from it, and
    // the left edge pixel gets its 1/18 twice, once through the mirror.
    bitmap src(3, 1), dst(3, 1);
    // 180 is 18 times 10, so every share comes out whole: 160 in the centre, 20 on the left, 10 on
    // the right.
    src.at(1, 0)[0] = 180;
    ASSERT_EQ(bitwrap_interp(&src.b, &dst.b, bitwrap_mitchell_filter, 0), 0);
    EXPECT_EQ(dst.at(1, 0)[0], 160);
    EXPECT_EQ(dst.at(0, 0)[0], 20);
    // The right edge repeats itself in the mirror: 1/18 of the middle only.
    EXPECT_EQ(dst.at(2, 0)[0], 10);
}

TEST(Bitwrap, RefusesMismatchedBitmapsAndLeavesTheDestination)
{
    tyx_test_start();
    bitmap src(4, 4), dst(4, 4);
    // The 99 and the 7 differ, so a pixel written in spite of a refusal would show.
    src.fill(0, 0, 99);
    dst.fill(0, 0, 7);
    struct {
        const char *what;
        int srcplanes, dstplanes, srcdepth, dstdepth;
        t_bitwrap_filter k;
    } const cases[] = {
        {"3 planes against 4", 3, 4, 8, 8, bitwrap_triangle_filter},
        {"3 planes both", 3, 3, 8, 8, bitwrap_triangle_filter},
        {"depths differ", 4, 4, 8, 16, bitwrap_triangle_filter},
        {"no kernel", 4, 4, 8, 8, nullptr},
    };
    for (const auto &c : cases) {
        // Only the descriptions change. The pixels behind them stay four bytes each, so at(0, 0)
        // can still be read.
        src.b.planecount = c.srcplanes, dst.b.planecount = c.dstplanes;
        src.b.bitdepth = c.srcdepth, dst.b.bitdepth = c.dstdepth;
        // A support of 1 is passed, so the case without a kernel is not refused merely for want of
        // a support.
        EXPECT_EQ(bitwrap_interp(&src.b, &dst.b, c.k, 1), -1) << c.what;
        EXPECT_EQ(dst.at(0, 0)[0], 7) << c.what;
    }
    // Planes and depth match again, which leaves the row length as the one thing wrong: four
    // pixels need 16 bytes and the row claims 8.
    src.b.planecount = dst.b.planecount = 4;
    src.b.bitdepth = dst.b.bitdepth = 8;
    // Rows shorter than their pixels would be read past their end.
    src.b.rowbytes = 8;
    EXPECT_EQ(bitwrap_interp(&src.b, &dst.b, bitwrap_triangle_filter, 1), -1);
}

TEST(Bitwrap, WithoutTablesTheBuiltInKernelsAreRefusedAndOthersRun)
{
    tyx_test_start();
    bitmap src(2, 2), dst(4, 4);
    // Drops the tables for the whole process. The checks that follow are EXPECTs, which carry on
    // after a failure, so bitwrap_init below is still reached and later tests find their tables.
    bitwrap_quit();
    EXPECT_EQ(bitwrap_interp(&src.b, &dst.b, bitwrap_mitchell_filter, 2), -1);
    // Another kernel takes the support it is given.
    auto own = [](double x) { return std::fabs(x) < 1 ? 1 - std::fabs(x) : 0.0; };
    EXPECT_EQ(bitwrap_interp(&src.b, &dst.b, own, 1), 0);
    // A kernel without a table has no reach of its own to fall back on, so a support of 0 is
    // refused.
    EXPECT_EQ(bitwrap_interp(&src.b, &dst.b, own, 0), -1);
    bitwrap_init();
    EXPECT_EQ(bitwrap_interp(&src.b, &dst.b, bitwrap_mitchell_filter, 2), 0);
}

// One-pixel and tiny bitmaps with every kernel: every index stays inside
// the source (the address sanitizer watches), and a single pixel spreads
// unchanged with the kernels whose weights add up to one.
TEST(Bitwrap, OnePixelAndSmallSourcesStayInside)
{
    tyx_test_start();
    // The order matters: the check below picks mitchell and triangle by their indices, 1 and 4.
    const t_bitwrap_filter kernels[] = {bitwrap_lanczos3_filter, bitwrap_mitchell_filter,
                                        bitwrap_bspline_filter,  bitwrap_bell_filter,
                                        bitwrap_triangle_filter, bitwrap_box_filter,
                                        bitwrap_filter_filter};
    // Some sizes grow one way and shrink the other, as 1 by 5 to 6 by 1 does, so both directions
    // meet sources smaller than the kernel's reach.
    struct {
        int sw, sh, dw, dh;
    } const sizes[] = {{1, 1, 4, 4}, {4, 4, 1, 1}, {1, 1, 1, 1}, {2, 2, 7, 7},
                       {2, 1, 9, 3}, {9, 9, 2, 1}, {1, 5, 6, 1}};
    for (const auto &sz : sizes) {
        for (int k = 0; k < 7; k++) {
            SCOPED_TRACE(testing::Message() << sz.sw << "x" << sz.sh << " to " << sz.dw << "x"
                                            << sz.dh << " kernel " << k);
            bitmap src(sz.sw, sz.sh), dst(sz.dw, sz.dh);
            for (int y = 0; y < sz.sh; y++)
                for (int x = 0; x < sz.sw; x++)
                    src.fill(x, y, 120);
            ASSERT_EQ(bitwrap_interp(&src.b, &dst.b, kernels[k], 0), 0);
            // The last pixel is read, being the farthest from the source's origin.
            if (sz.sw == 1 && sz.sh == 1 && (k == 1 || k == 4)) {
                EXPECT_EQ(dst.at(sz.dw - 1, sz.dh - 1)[0], 120);
            }
        }
    }
}

TEST(Bitwrap, LanczosOvershootIsClampedNotWrapped)
{
    tyx_test_start();
    // Twenty steps across five source steps put each new column a quarter pixel further on. Column
    // 8 falls on source column 2, the last black one, and column 12 on column 3, the first white
    // one. Columns 9 to 11 lie on the slope and are not checked.
    bitmap src(6, 1), dst(21, 1);
    for (int x = 3; x < 6; x++)
        for (int p = 0; p < 4; p++)
            src.at(x, 0)[p] = 255;
    ASSERT_EQ(bitwrap_interp(&src.b, &dst.b, bitwrap_lanczos3_filter, 0), 0);
    // Past the edge the kernel overshoots above 255 and below 0.
    int highs = 0, lows = 0;
    for (int x = 0; x < 21; x++) {
        int v = dst.at(x, 0)[0];
        if (x >= 12) {
            // A value such as 260 wrapped into a byte would be 4 and fail here.
            EXPECT_GE(v, 200) << x;
        }
        if (x <= 8) {
            EXPECT_LE(v, 50) << x;
        }
        highs += v == 255;
        lows += v == 0;
    }
    EXPECT_GT(highs, 0);
    EXPECT_GT(lows, 0);
}

TEST(Bitwrap, WrapsARectangleOfAnOffscreen)
{
    tyx_test_start();
    t_qtoffscreen *gw = qtoffscreen_new(QTI_PIXELFORMAT_BGRA, 8, 6);
    ASSERT_NE(gw, nullptr);
    t_bitwrap b{};
    // The fields run top, left, bottom, right: rows 2 to 5 and columns 1 to 4.
    t_qdrect r{2, 1, 6, 5};
    ASSERT_EQ(bitwrap_wrap_gworld(&b, gw, &r), 0);
    // Two rows down and one pixel of 4 bytes across. The row length stays that of the whole
    // offscreen, 8 * 4 = 32, though the rectangle is 4 wide.
    EXPECT_EQ(b.data, gw->baseaddr + 2 * gw->rowbytes + 4);
    EXPECT_EQ(b.width, 4);
    EXPECT_EQ(b.height, 4);
    EXPECT_EQ(b.rowbytes, 32);
    EXPECT_EQ(b.planecount, 4);
    EXPECT_EQ(b.bitdepth, 8);
    // The bottom, 7, is past the 6 rows there are, while the right edge, 8, just fits.
    t_qdrect outside{0, 0, 7, 8};
    EXPECT_EQ(bitwrap_wrap_gworld(&b, gw, &outside), 1);
    EXPECT_EQ(bitwrap_wrap_gworld(&b, nullptr, &r), 1);
    EXPECT_EQ(bitwrap_wrap_gworld(nullptr, gw, &r), 1);
    // b only points into these pixels, so it must not be used after this.
    sysmem_freeptr(gw);
}

} // namespace
