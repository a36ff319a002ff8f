// The qd drawing state over a context: colours of three 16-bit components,
// integer and double rectangles, the pen hanging below and to the right,
// arcs in degrees from 12 o'clock, and polygons and regions recorded into
// path objects.
#include <cmath>
#include <limits>

#include "graphics/frontends/qd_internal.h"
#include "graphics/paths/path_internal.h"
#include "graphics_fixture.h"
#include "support/start.h"
#include "tyx/jvalues.h"
#include "tyx/obex.h"

using namespace gfxtest;

namespace {

class Qd : public ::testing::Test {
protected:
    void SetUp() override { tyx_test_start(); }
};

struct qd_on {
    canvas c;
    t_qd *x;
    explicit qd_on(int w = 64, int h = 64) : c(w, h), x(qd_new(c.g)) {}
    ~qd_on() { object_free(x); }
    qd_on(const qd_on &) = delete;
    qd_on &operator=(const qd_on &) = delete;
};

bool same(const t_jrgba &a, const t_jrgba &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

struct element {
    juce::Path::Iterator::PathElementType type;
    float x, y;
};

std::vector<element> elements(const juce::Path &p)
{
    std::vector<element> out;
    juce::Path::Iterator it(p);
    while (it.next())
        out.push_back({it.elementType, it.x1, it.y1});
    return out;
}

} // namespace

TEST_F(Qd, ANewQdHasBlackOnBlackAndAOnePixelPen)
{
    qd_on q;
    ASSERT_NE(q.x, nullptr);
    t_jrgba fore, back, op;
    qd_GetForeJColor(q.x, &fore);
    qd_GetBackJColor(q.x, &back);
    qd_GetOpJColor(q.x, &op);
    EXPECT_TRUE(same(fore, {0, 0, 0, 1}));
    EXPECT_TRUE(same(back, {0, 0, 0, 1})) << "the back colour is black too, not white";
    EXPECT_TRUE(same(op, {0, 0, 0, 0}));
    double w = 0, h = 0, px = 7, py = 7;
    qd_GetPenSize(q.x, &w, &h);
    qd_GetPenLoc(q.x, &px, &py);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    // Made by name a qd has no context, and draws nothing.
    void *byname = object_new_typed(gensym("nobox"), gensym("qd"), 0, nullptr);
    ASSERT_NE(byname, nullptr);
    EXPECT_EQ(static_cast<t_qd *>(byname)->g, nullptr);
    object_free(byname);
}

// A qd without a context, and null records and paths, are ignored by every
// function.
TEST_F(Qd, WithoutAContextNothingDraws)
{
    t_qd *x = qd_new(nullptr);
    ASSERT_NE(x, nullptr);
    t_qdrect r = {0, 0, 10, 10};
    qd_Black(x);
    qd_LineTo(x, 10, 10);
    qd_PaintRect(x, &r);
    qd_EraseRect(x, &r);
    qd_FrameRect(x, &r);
    qd_PaintOval(x, &r);
    qd_FrameOval(x, &r);
    qd_PaintArc(x, &r, 0, 90);
    qd_FrameArc(x, &r, 0, 90);
    qd_PaintRoundRect(x, &r, 4, 4);
    qd_FrameRoundRect(x, &r, 4, 4);
    qd_OpenPoly(x);
    qd_LineTo(x, 5, 5);
    EXPECT_EQ(qd_ClosePoly(x), nullptr) << "nothing to copy without a context";
    qd_PaintPoly(x, nullptr);
    qd_PaintRect(x, nullptr);
    qd_SetForeJColor(x, nullptr);
    qd_SetCPixel(nullptr, 0, 0, nullptr);
    qd_MoveTo(nullptr, 1, 1);
    qd_copystate(nullptr, x);
    double px = 0, py = 0;
    qd_GetPenLoc(x, &px, &py);
    EXPECT_EQ(px, 5) << "the pen still follows";
    object_free(x);
}

TEST_F(Qd, ColoursConvertBetween16BitsAndDoubles)
{
    t_jrgba j;
    t_rgbcolor in = {65535, 32768, 0};
    qd_RGBColorToJRGBA(&in, &j);
    EXPECT_EQ(j.red, 1);
    EXPECT_DOUBLE_EQ(j.green, 0.5000076295109483);
    EXPECT_EQ(j.blue, 0);
    EXPECT_EQ(j.alpha, 1);
    struct Case {
        double component;
        uint16_t stored;
    } cases[] = {
        {1, 65535},     {0.5, 32768},
        {0, 0},         {1.5, 32767}, // the low 16 bits of 98303: not clamped
        {-0.5, 32769},  {std::numeric_limits<double>::quiet_NaN(), 0},
        {1e300, 65535}, // beyond 32 bits: the nearest end, whose low bits are all set
    };
    for (const Case &c : cases) {
        t_jrgba from = {c.component, 0, 0, 0.25};
        t_rgbcolor out = {1, 1, 1};
        qd_JRGBAToRGBColor(&from, &out);
        EXPECT_EQ(out.red, c.stored) << c.component;
        EXPECT_EQ(out.green, 0);
    }
    // Every 16-bit value comes back as it went.
    for (uint32_t v = 0; v <= 65535; v++) {
        t_rgbcolor a = {uint16_t(v), uint16_t(65535 - v), uint16_t(v)}, b;
        qd_RGBColorToJRGBA(&a, &j);
        qd_JRGBAToRGBColor(&j, &b);
        ASSERT_EQ(b.red, a.red);
        ASSERT_EQ(b.green, a.green);
    }
}

// The fore colour is the context's source; the back and op colours are only
// kept. Erasing paints in the back colour and leaves the fore colour the
// source.
TEST_F(Qd, EraseUsesTheBackColourAndGivesTheForeColourBack)
{
    qd_on q(20, 20);
    t_rgbcolor red = {65535, 0, 0}, green = {0, 65535, 0}, blue = {0, 0, 65535};
    qd_RGBBackColor(q.x, &red);
    qd_OpColor(q.x, &blue);
    qd_RGBForeColor(q.x, &green);
    t_qdrect r;
    qd_SetRect(&r, 2, 2, 10, 10); // left, top, right, bottom
    qd_EraseRect(q.x, &r);
    EXPECT_EQ(q.c.at(5, 5), juce::Colour(255, 0, 0));
    EXPECT_EQ(q.c.alpha(1, 1), 0);
    EXPECT_EQ(q.c.alpha(10, 10), 0) << "right and bottom edges outside";
    EXPECT_EQ(q.c.g->state->colour, juce::Colour(0, 255, 0));
    r = {12, 12, 18, 18};
    qd_PaintRect(q.x, &r);
    EXPECT_EQ(q.c.at(15, 15), juce::Colour(0, 255, 0));
    t_rgbcolor back, op;
    qd_GetBackColor(q.x, &back);
    qd_GetPortOpColor(q.x, &op);
    EXPECT_EQ(back.red, 65535);
    EXPECT_EQ(op.blue, 65535);
    // The palette and box colours are the patcher model's, which this
    // program lacks: the colour stays.
    t_jrgba before, got;
    qd_GetForeJColor(q.x, &before);
    qd_BoxcolorIndexForeColor(q.x, 3);
    qd_GetForeJColor(q.x, &got);
    EXPECT_TRUE(same(got, before));
    qd_White(q.x);
    qd_GetForeJColor(q.x, &got);
    EXPECT_TRUE(same(got, {1, 1, 1, 1}));
}

TEST_F(Qd, Rectangles)
{
    t_qdrect r;
    t_rect tr = {10.7, -0.5, 5, 5};
    qd_TRectToRect(&tr, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 15);
    EXPECT_EQ(r.bottom, 4);
    qd_TRectToRectZero(&tr, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 5);
    qd_SetRect(&r, 32760, 0, 32767, 4);
    qd_OffsetRect(&r, 10, 1);
    EXPECT_EQ(r.left, 32770 - 65536) << "16-bit additions wrap";
    EXPECT_EQ(r.top, 1);
    qd_InsetRect(&r, 1, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, 4);
    t_rect back;
    qd_SetRect(&r, 1, 2, 11, 22);
    qd_RectToTRect(&r, &back);
    const t_rect want = {1, 2, 10, 20};
    EXPECT_EQ(qd_EqualTRect(&back, &want), 1);
    EXPECT_EQ(qd_EqualTRect(&back, &tr), 0);
    qd_InsetTRect(&back, 1, 2);
    qd_OffsetTRect(&back, 0.5, 0);
    EXPECT_EQ(back.x, 2.5);
    EXPECT_EQ(back.height, 16);
    const t_rect box = {0, 0, 10, 10};
    struct Pt {
        double x, y;
        t_atom_long in;
    } pts[] = {{0, 0, 1}, {10, 10, 1}, {10, 0, 1}, {10.01, 5, 0}, {5, -0.01, 0}};
    for (const Pt &p : pts)
        EXPECT_EQ(qd_TPtInTRect(t_pt{p.x, p.y}, &box), p.in) << p.x << ", " << p.y;
}

// A line hangs half the pen below and to the right of its points: from 0, 0
// to 10, 0 with a 1-pixel pen it covers row 0 from x 0 to 10 (square caps
// reach half a pixel past each end); a slanted line takes round caps. The
// context keeps the pen's width and cap.
TEST_F(Qd, LinesHangBelowAndRightOfThePenWithCapsByDirection)
{
    struct Case {
        double x, y;
        int cap;
    } cases[] = {{10, 0, JGRAPHICS_LINE_CAP_SQUARE},
                 {0, 10, JGRAPHICS_LINE_CAP_SQUARE},
                 {10, 10, JGRAPHICS_LINE_CAP_ROUND}};
    for (const Case &k : cases) {
        qd_on q(20, 20);
        qd_MoveTo(q.x, 0, 0);
        qd_LineTo(q.x, k.x, k.y);
        EXPECT_EQ(jgraphics_get_line_cap(q.c.g), k.cap) << k.x << ", " << k.y;
        EXPECT_EQ(jgraphics_get_line_width(q.c.g), 1);
        double px, py;
        qd_GetPenLoc(q.x, &px, &py);
        EXPECT_EQ(px, k.x);
        EXPECT_EQ(py, k.y);
        if (k.y == 0) {
            for (int i = 0; i <= 10; i++)
                EXPECT_EQ(q.c.alpha(i, 0), 255) << i;
            EXPECT_EQ(q.c.alpha(11, 0), 0);
            EXPECT_EQ(q.c.row(1), 0) << "nothing above the point's row is drawn but row 0";
        }
    }
    // A 4-pixel pen from 2, 2 to 12, 2 covers rows 2 to 5: the pen's centre
    // is 2 pixels below.
    qd_on q(20, 20);
    qd_PenSize(q.x, 4, 4);
    qd_MoveTo(q.x, 2, 2);
    qd_Line(q.x, 10, 0);
    EXPECT_EQ(q.c.alpha(6, 1), 0);
    EXPECT_EQ(q.c.alpha(6, 2), 255);
    EXPECT_EQ(q.c.alpha(6, 5), 255);
    EXPECT_EQ(q.c.alpha(6, 6), 0);
    EXPECT_EQ(jgraphics_get_line_width(q.c.g), 4);
}

// Start 0 and arc 90 on the square 0, 0, 100, 100: the quarter pie from 12
// o'clock to 3 o'clock, the top right quarter.
TEST_F(Qd, PaintArcFillsTheQuarterPieClockwiseFromTwelve)
{
    qd_on q(100, 100);
    t_qdrect r = {0, 0, 100, 100}; // top, left, bottom, right
    qd_PaintArc(q.x, &r, 0, 90);
    EXPECT_EQ(q.c.alpha(75, 25), 255);
    EXPECT_EQ(q.c.alpha(52, 3), 255) << "just right of 12 o'clock";
    EXPECT_EQ(q.c.alpha(97, 48), 255) << "just above 3 o'clock";
    EXPECT_EQ(q.c.alpha(25, 25), 0);
    EXPECT_EQ(q.c.alpha(75, 75), 0);
    EXPECT_EQ(q.c.alpha(25, 75), 0);
    EXPECT_EQ(q.c.alpha(95, 5), 0) << "outside the circle";
    EXPECT_TRUE(q.c.g->path.isEmpty()) << "the fill used the path up";
}

// Framed shapes keep inside the rectangle: ovals and rounded rectangles are
// inset by half the pen, a framed rectangle is drawn inside its edges.
TEST_F(Qd, FramedShapesStayInsideTheirRectangle)
{
    using frame = void (*)(t_qd *, const t_qdrect *);
    const frame frames[] = {
        qd_FrameRect,
        qd_FrameOval,
        [](t_qd *x, const t_qdrect *r) { qd_FrameRoundRect(x, r, 8, 8); },
        [](t_qd *x, const t_qdrect *r) { qd_FrameArc(x, r, 0, 360); },
    };
    for (frame f : frames) {
        qd_on q(40, 40);
        qd_PenSize(q.x, 4, 4);
        t_qdrect r = {10, 10, 30, 30};
        f(q.x, &r);
        EXPECT_EQ(q.c.column(9), 0);
        EXPECT_EQ(q.c.column(30), 0);
        EXPECT_EQ(q.c.row(9), 0);
        EXPECT_EQ(q.c.row(30), 0);
        EXPECT_EQ(q.c.alpha(20, 20), 0) << "an outline only";
        EXPECT_GT(q.c.alpha(11, 20), 200) << "the left edge";
    }
    qd_on q(40, 40);
    t_qdrect r = {10, 10, 30, 30};
    qd_PaintOval(q.x, &r);
    EXPECT_EQ(q.c.alpha(20, 20), 255);
    EXPECT_EQ(q.c.alpha(11, 11), 0);
    // Filled, then stroked with the context's width (1) about the edge inset
    // by half the pen: the whole rectangle is covered.
    qd_PaintRoundRect(q.x, &r, 4, 4);
    EXPECT_EQ(q.c.alpha(20, 10), 255);
    EXPECT_EQ(q.c.alpha(12, 12), 255);
    EXPECT_EQ(q.c.column(9), 0);
}

// Recording: moves and lines go to the path and nothing is drawn; closing
// gives the closed figure, the caller's, which paints later.
TEST_F(Qd, ClosePolyGivesTheRecordedClosedPath)
{
    qd_on q(20, 20);
    qd_OpenPoly(q.x);
    qd_MoveTo(q.x, 0, 0);
    qd_LineTo(q.x, 10, 0);
    qd_LineTo(q.x, 10, 10);
    t_jpath *poly = qd_ClosePoly(q.x);
    ASSERT_NE(poly, nullptr);
    EXPECT_TRUE(q.c.blank());
    double px, py;
    qd_GetPenLoc(q.x, &px, &py);
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 10);
    auto e = elements(poly->path);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].type, juce::Path::Iterator::startNewSubPath);
    EXPECT_EQ(e[1].x, 10);
    EXPECT_EQ(e[1].y, 0);
    EXPECT_EQ(e[2].x, 10);
    EXPECT_EQ(e[2].y, 10);
    EXPECT_EQ(e[3].type, juce::Path::Iterator::closePath);
    qd_PaintPoly(q.x, poly);
    EXPECT_EQ(q.c.alpha(8, 2), 255);
    EXPECT_EQ(q.c.alpha(2, 8), 0);
    qd_KillPoly(q.x, poly);
    // After closing, lines draw again.
    qd_MoveTo(q.x, 0, 15);
    qd_LineTo(q.x, 15, 15);
    EXPECT_EQ(q.c.alpha(5, 15), 255);
}

// A region and a polygon cannot be recorded at once: the second open and a
// close of the other kind do nothing, the close answering null.
TEST_F(Qd, ClosingTheOtherKindGivesNull)
{
    qd_on q;
    qd_OpenRgn(q.x);
    qd_OpenPoly(q.x);
    qd_MoveTo(q.x, 1, 1);
    qd_LineSegment(q.x, 1, 1, 20, 1);
    EXPECT_EQ(qd_ClosePoly(q.x), nullptr);
    EXPECT_TRUE(q.c.blank()) << "the region is still recording";
    t_jpath *rgn = qd_CloseRgn(q.x);
    ASSERT_NE(rgn, nullptr);
    EXPECT_EQ(qd_CloseRgn(q.x), nullptr) << "closed already";
    qd_FrameRgn(q.x, rgn);
    // Recorded as given, without the pen's offset: the line straddles rows 0
    // and 1.
    EXPECT_NEAR(q.c.row(0), q.c.row(1), 1);
    EXPECT_GT(q.c.row(0) + q.c.row(1), 15);
    qd_DisposeRgn(q.x, rgn);
    // A copy of the state brings the recording with it, not the context.
    t_qd *other = qd_new(nullptr);
    qd_OpenPoly(q.x);
    qd_copystate(other, q.x);
    EXPECT_EQ(other->recording, QD_RECORD_POLY);
    EXPECT_EQ(other->g, nullptr);
    object_free(other);
    jgraphics_path_destroy(qd_ClosePoly(q.x));
}

TEST_F(Qd, PixelsOfAnImageSurface)
{
    canvas c(4, 4);
    t_rgbcolor in = {65535, 32896, 0}, out = {1, 1, 1};
    qd_SetCPixel(c.surface, 2, 1, &in);
    qd_GetCPixel(c.surface, 2.9, 1.2, &out);
    EXPECT_EQ(out.red, 65535);
    EXPECT_EQ(out.green, 32896) << "128 of 255";
    EXPECT_EQ(out.blue, 0);
    EXPECT_EQ(c.alpha(2, 1), 255);
    qd_GetCPixel(c.surface, -1e300, 1e300, &out);
    EXPECT_EQ(out.red, 0) << "outside the image";
}
