// Text layouts in rectangles, with native text off (the toolkit's glyphs)
// and on (the system's engine): placement, measures, character queries,
// the pixels drawn, and native text under a clip of many rectangles.
#include "graphics_fixture.h"

#include <cmath>

#include "graphics/text/arrangement_internal.h"
#include "graphics/text/faces_internal.h"
#include "graphics/text/hooks_internal.h"
#include "graphics/text/lookandfeel_internal.h"
#include "graphics/text/switches_internal.h"
#include "support/start.h"
#include "tyx/jtextlayout.h"

using namespace gfxtest;
using namespace tyx::graphics::text;

namespace {

// Owns a layout and the font it is set with; the layout is destroyed first. Both are made where
// the object is declared, so the native switch has to be set before that line.
struct layout {
    t_jtextlayout *l = jtextlayout_create();
    t_jfont *font = jfont_create("Arial", 0, 0, 14);
    ~layout()
    {
        jtextlayout_destroy(l);
        jfont_destroy(font);
    }
    void set(const char *text, double x, double y, double w, double h, int j, int flags)
    {
        jtextlayout_set(l, text, font, x, y, w, h, j, flags);
    }
    // The union of the character boxes, of the measured size.
    juce::Rectangle<double> box()
    {
        double w = 0, h = 0;
        jtextlayout_measure(l, 0, -1, 0, &w, &h, nullptr);
        // The measure gives a size but no place, so the top left corner is found from the smallest
        // x and y of the character boxes. An empty layout leaves both at 1e9, and then just the
        // size means anything.
        double left = 1e9, top = 1e9;
        for (t_atom_long i = 0; i < jtextlayout_getnumchars(l); ++i) {
            t_rect r{};
            jtextlayout_getcharbox(l, i, &r);
            left = std::min(left, r.x);
            top = std::min(top, r.y);
        }
        return {left, top, w, h};
    }
    t_atom_long lines()
    {
        t_atom_long n = 0;
        jtextlayout_measure(l, 0, -1, 0, nullptr, nullptr, &n);
        return n;
    }
};

// Both modes, native text switched as the layout is made.
class TextLayout : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        tyx_test_start();
        jgraphics_setnativetextrendering(GetParam() ? 1 : 0);
    }
    // Runs even when an ASSERT ends a test early, so a test that had native text on cannot leave
    // it on for those after it.
    void TearDown() override { jgraphics_setnativetextrendering(0); }
};

TEST_P(TextLayout, ALeftLineSitsOnItsAscentAndIsShortenedWithTheEllipsis)
{
    layout t;
    double ascent = t.font->font.getAscent();
    t.set("short", 10, 20, 300, 50, 1, 1);
    t_rect r{};
    ASSERT_EQ(jtextlayout_getcharbox(t.l, 0, &r), 0);
    // The baseline, the box's top plus the ascent, sits on a whole pixel. With an ascent of 12.6
    // it is round(32.6) = 33 and the box begins at 20.4, not at the 20 that was asked for.
    EXPECT_NEAR(r.y + t.font->font.getAscent(), std::round(20 + ascent), 1e-3);
    EXPECT_NEAR(r.x, 10, 1e-3);
    EXPECT_EQ(jtextlayout_getnumchars(t.l), 5);
    t.set("a rather longer line of text", 10, 20, 60, 50, 1, 1 | 2);
    // The full text has 28 characters. Cut to a width of 60 it has fewer, the dots included, and
    // ends in a plain full stop rather than a single ellipsis character.
    t_atom_long n = jtextlayout_getnumchars(t.l), c = 0;
    ASSERT_GT(n, 3);
    jtextlayout_getchar(t.l, n - 1, &c);
    EXPECT_EQ(c, '.');
    EXPECT_LT(n, 28);
}

TEST_P(TextLayout, AZeroSizeLeavesItEmpty)
{
    layout t;
    t.set("text", 0, 0, 0, 50, 1, 0);
    EXPECT_EQ(jtextlayout_getnumchars(t.l), 0);
    EXPECT_EQ(t.lines(), 0);
    EXPECT_EQ(t.box().getWidth(), 0);
    EXPECT_EQ(jtextlayout_getcharbox(nullptr, 0, nullptr), -1);
    t_atom_long c = 0;
    EXPECT_EQ(jtextlayout_getchar(t.l, 0, nullptr), -1);
    EXPECT_EQ(jtextlayout_getchar(nullptr, 0, &c), -1);
}

TEST_P(TextLayout, Justification36CentresOneLineAndAWrappedBlock)
{
    layout t;
    // 1 keeps the text on one line and 0 wraps it. The wrapped text comes last because the line
    // count after the loop is taken from what the layout then holds.
    for (int flags : {1, 0}) {
        t.set(flags ? "centred" : "one two three four five six", 40, 30, 120, 90, 36, flags);
        juce::Rectangle<double> b = t.box();
        // The toolkit places wrapped lines without their trailing spaces,
        // which its boxes still hold.
        double slack = GetParam() || flags ? 1.0 : t.font->font.getHeight() * 0.5;
        EXPECT_NEAR(b.getCentreX(), 40 + 60, slack) << flags;
        EXPECT_NEAR(b.getCentreY(), 30 + 45, 1.0) << flags;
    }
    EXPECT_GT(t.lines(), 1);
}

TEST_P(TextLayout, RightJustifiedTextEndsAtTheRightEdge)
{
    layout t;
    t.set("right", 10, 10, 200, 60, 2, 1);
    juce::Rectangle<double> b = t.box();
    EXPECT_NEAR(b.getRight(), 210, 1.0);
    EXPECT_NEAR(b.getCentreY(), 40, 1.0) << "a single line is centred vertically";
    t.set("right aligned words in lines", 10, 10, 80, 60, 2, 0);
    b = t.box();
    EXPECT_NEAR(b.getRight(), 90, GetParam() ? 1.0 : t.font->font.getHeight() * 0.5);
    EXPECT_NEAR(b.getY(), 10, 1.0) << "wrapped text starts at the top";
}

TEST_P(TextLayout, WrappedLinesAreOneFontHeightApartAndEllipsisChangesNothing)
{
    layout t;
    t.set("alpha beta gamma delta", 0, 0, 60, 20, 1, 0);
    t_atom_long n = t.lines();
    ASSERT_GE(n, 3);
    double height = t.font->font.getHeight();
    EXPECT_NEAR(t.box().getHeight(), (n - 1) * height + height, 1.0)
        << "from the first line's top to the last line's bottom; the height limits nothing";
    std::vector<t_atom_long> chars;
    for (int flags : {0, 2}) {
        t.set("alpha beta gamma delta", 0, 0, 60, 20, 1, flags);
        chars.push_back(jtextlayout_getnumchars(t.l));
    }
    EXPECT_EQ(chars[0], chars[1]);
    // A character of the second line.
    t_atom_long c = 0;
    // "alpha" and its space are characters 0 to 5, so 6 is the b of "beta": the space at the line
    // break keeps its place in the numbering.
    jtextlayout_getchar(t.l, 6, &c);
    EXPECT_EQ(c, 'b');
}

TEST_P(TextLayout, DrawnPixelsFallInsideTheMeasuredBox)
{
    for (bool opaque : {false, true}) {
        t_jsurface *s = jgraphics_image_surface_create(
            opaque ? JGRAPHICS_FORMAT_RGB24 : JGRAPHICS_FORMAT_ARGB32, 200, 100);
        t_jgraphics *g = jgraphics_create(s);
        if (opaque) {
            jgraphics_set_source_rgba(g, 1, 1, 1, 1);
            jgraphics_paint(g);
        }
        layout t;
        t.set("Hello, world of text", 12, 20, 170, 70, 1, 0);
        t_jrgba red{1, 0, 0, 1};
        jtextlayout_settextcolor(t.l, &red);
        jtextlayout_draw(t.l, g);
        juce::Rectangle<double> box = t.box().expanded(1.0);
        int inside = 0, outside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                juce::Colour p = s->image.getPixelAt(x, y);
                // The image without alpha was painted white, so ink is found by a drop in green;
                // red text leaves the red channel at full on white. The image with alpha starts
                // clear, so there its alpha is enough.
                bool inked = opaque ? p.getGreen() < 250 : p.getAlpha() > 0;
                if (!inked)
                    continue;
                (box.contains(x + 0.5, y + 0.5) ? inside : outside)++;
            }
        // Without a least amount of ink inside, a layout that draws nothing would pass the check
        // for pixels outside.
        EXPECT_GT(inside, 40) << opaque;
        EXPECT_EQ(outside, 0) << opaque;
        jgraphics_destroy(g);
        jgraphics_surface_destroy(s);
    }
}

TEST_P(TextLayout, TheColourTransformAppliesAndTheSourceComesBack)
{
    canvas c(120, 40);
    jgraphics_set_source_rgba(c.g, 0, 1, 0, 1);
    c.g->state->colortransform.red_scale = 0.5;
    layout t;
    t.set("IIII", 2, 2, 110, 36, 1, 0);
    t_jrgba red{1, 0, 0, 1};
    jtextlayout_settextcolor(t.l, &red);
    jtextlayout_draw(t.l, c.g);
    // Faint edge pixels are skipped: the image holds colours multiplied by alpha in 8 bits, so at
    // low alpha the colour read back can be further off than the tolerance of 4.
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (c.alpha(x, y) >= 160) {
                ++inked;
                // Red at full, scaled by 0.5, is 127.5 of 255, hence 128. No green means that the
                // layout's own colour was used and not the context's source.
                EXPECT_NEAR(c.at(x, y).getRed(), 128, 4) << x << " " << y;
                EXPECT_EQ(c.at(x, y).getGreen(), 0);
            }
    EXPECT_GT(inked, 10);
    EXPECT_EQ(c.g->state->colour, juce::Colour::fromFloatRGBA(0, 1, 0, 1));
}

// A layout placed where no drawing surface reaches (a coordinate or a size
// that is no number, infinite or beyond what a float holds, or a place
// billions of pixels away, given or reached through the context's matrix)
// draws nothing, and the process goes on; the same text in place draws.
TEST_P(TextLayout, ALayoutAtCoordinatesNoSurfaceHoldsDrawsNothing)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    // The values go wrong in different ways: 3e9 does not fit a 32-bit int, -1e9 does but is far
    // off the canvas, and 1e300 is finite as a double but beyond a float. The last two cases keep
    // the layout in place and move it away through the context instead.
    const struct {
        double x, y, w, h;
        double tx; // the context's translation in x
    } cases[] = {
        {nan, 10, 100, 30, 0},   {10, nan, 100, 30, 0},   {10, 10, nan, 30, 0},
        {10, 10, 100, nan, 0},   {inf, 10, 100, 30, 0},   {10, -inf, 100, 30, 0},
        {10, 10, inf, 30, 0},    {1e300, 10, 100, 30, 0}, {10, 10, 1e300, 30, 0},
        {10, 10, 100, 1e300, 0}, {-1e9, 10, 100, 30, 0},  {3e9, 10, 100, 30, 0},
        {10, 3e9, 100, 30, 0},   {10, 10, 100, 30, 3e9},  {10, 10, 100, 30, -1e9},
    };
    for (int flags : {0, JGRAPHICS_TEXTLAYOUT_NOWRAP | JGRAPHICS_TEXTLAYOUT_USEELLIPSIS})
        for (int justification : {1, 36, 18})
            for (const auto &c : cases) {
                SCOPED_TRACE(testing::Message()
                             << c.x << " " << c.y << " " << c.w << " " << c.h << " " << c.tx
                             << " flags " << flags << " j " << justification);
                canvas k(120, 60);
                jgraphics_translate(k.g, c.tx, 0);
                layout t;
                t.set("Hello, far away", c.x, c.y, c.w, c.h, justification, flags);
                jtextlayout_draw(t.l, k.g);
                int inked = 0;
                for (int y = 0; y < 60; ++y)
                    for (int x = 0; x < 120; ++x)
                        inked += k.alpha(x, y) > 0;
                EXPECT_EQ(inked, 0);
            }
    // Shows that drawing works at all; without it a layout that never draws would pass every case
    // above.
    canvas k(120, 60);
    layout t;
    t.set("Hello, here", 10, 10, 100, 30, 1, 0);
    jtextlayout_draw(t.l, k.g);
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            inked += k.alpha(x, y) > 0;
    EXPECT_GT(inked, 20);
}

// Bool gives false and then true, so each TEST_P above runs once with toolkit glyphs and once with
// native text. The function ends the test name with the mode, as in
// NativeText/TextLayout.AZeroSizeLeavesItEmpty/native.
INSTANTIATE_TEST_SUITE_P(NativeText, TextLayout, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) {
                             return i.param ? "native" : "toolkit";
                         });

TEST(TextLayoutModes, WithNativeTextOffTheLayoutDrawsAsTheToolkit)
{
    tyx_test_start();
    layout t;
    t.set("The same glyphs, wrapped at a width", 5, 5, 90, 60, 1, 0);
    canvas a(120, 80), b(120, 80);
    jtextlayout_draw(t.l, a.g);
    juce::GlyphArrangement ga;
    // The same placement by hand: left justified, 90 wide, on a baseline rounded to a whole pixel
    // as the layout does it. Passing 5 + ascent unrounded could shift the glyphs by part of a
    // pixel and make the images differ.
    ga.addJustifiedText(t.font->font, "The same glyphs, wrapped at a width", 5,
                        static_cast<float>(std::round(5 + t.font->font.getAscent())), 90,
                        juce::Justification::left);
    b.surface->graphics->setColour(juce::Colours::black);
    ga.draw(*b.surface->graphics);
    int differ = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            differ += a.at(x, y) != b.at(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_FALSE(a.blank());
    double w = 0;
    jtextlayout_measure(t.l, 0, -1, 0, &w, nullptr, nullptr);
    EXPECT_EQ(w, ga.getBoundingBox(0, -1, true).getWidth());
}

TEST(TextLayoutModes, NativeTextGoesOnlyWhereTheSwitchesLetIt)
{
    tyx_test_start();
    native_target argb, rgb;
    argb.image = juce::Image(juce::Image::ARGB, 8, 8, true);
    rgb.image = juce::Image(juce::Image::RGB, 8, 8, true);
    EXPECT_FALSE(native_allowed(&argb));
    EXPECT_FALSE(native_allowed(nullptr));
    jgraphics_setnativetextrendering(1);
    EXPECT_TRUE(native_allowed(&argb));
    EXPECT_TRUE(native_allowed(&rgb));
    // The second switch narrows the first: it shuts out images with an alpha channel and leaves
    // opaque ones allowed.
    jgraphics_setnativetextrenderingtotransparentimages(0);
    EXPECT_FALSE(native_allowed(&argb));
    EXPECT_TRUE(native_allowed(&rgb));
    EXPECT_FALSE(NativeGlyphArrangement(&argb).is_native());
    EXPECT_TRUE(NativeGlyphArrangement(&rgb).is_native());
    EXPECT_FALSE(NativeGlyphArrangement(nullptr).is_native());
    // Without a target the flag decides: true asks for toolkit glyphs even with native text on,
    // false leaves the choice to the main switch, as the last check shows once that is off.
    EXPECT_FALSE(NativeGlyphArrangement(true).is_native());
    EXPECT_TRUE(NativeGlyphArrangement(false).is_native());
    jgraphics_setnativetextrenderingtotransparentimages(1);
    jgraphics_setnativetextrendering(0);
    EXPECT_FALSE(NativeGlyphArrangement(false).is_native());
}

TEST(TextLayoutModes, NativeTextKeepsInsideAClipOfManyRectangles)
{
    tyx_test_start();
    jgraphics_setnativetextrendering(1);
    native_target t;
    t.image = juce::Image(juce::Image::ARGB, 1300, 40, true);
    // 650 separate columns, every other one.
    for (int x = 0; x < 1300; x += 2)
        t.clip.addWithoutMerging({x, 0, 1, 40});
    // g itself is not clipped; the columns are known only through t.clip. Ink in an odd column
    // would mean that draw had not taken the clip from the target.
    juce::Graphics g(t.image);
    t.graphics = &g;
    juce::Font f(resolve_family("Arial"), 30.0f, juce::Font::bold);
    NativeGlyphArrangement a(&t);
    ASSERT_TRUE(a.is_native());
    juce::String text = juce::String::repeatedString("W", 60);
    a.addLineOfText(f, text, 0, 30);
    a.draw(g, {}, juce::Colours::black, &t);
    int even = 0, odd = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 1300; ++x)
            if (t.image.getPixelAt(x, y).getAlpha())
                (x % 2 ? odd : even)++;
    EXPECT_GT(even, 1000) << "text reaches the columns past the 500th";
    EXPECT_EQ(odd, 0);
    // The clip columns lie at x = 0, 2, 4 and so on, so the 501st is at 500 * 2 = 1000. Ink from
    // there on shows that the clip is not cut short after its first 500 rectangles.
    int last = 0;
    for (int x = 1000; x < 1300; x += 2)
        for (int y = 0; y < 40; ++y)
            last += t.image.getPixelAt(x, y).getAlpha() > 0;
    EXPECT_GT(last, 0);
    jgraphics_setnativetextrendering(0);
}

TEST(TextLayoutModes, ShowTextStartsAtTheCurrentPointInUserSpace)
{
    tyx_test_start();
    canvas c(100, 40);
    jgraphics_translate(c.g, 30, 0);
    jgraphics_move_to(c.g, 0, 25);
    jgraphics_set_font_size(c.g, 16);
    jgraphics_set_source_rgba(c.g, 0, 0, 0, 1);
    jgraphics_show_text(c.g, "IIII");
    int leftmost = 100;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (c.alpha(x, y) > 0)
                leftmost = std::min(leftmost, x);
    // The point 0 lies at 30 + 0 = 30 in the image. The few pixels up to 36 leave room for the
    // blank space before the first letter.
    EXPECT_GE(leftmost, 30);
    EXPECT_LT(leftmost, 36);
    double x = 0, y = 0;
    // Showing text leaves the current point where it was, in user space, and does not move it on
    // by the width of the text.
    jgraphics_get_current_point(c.g, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 25);
}

// A line shown from a point no surface reaches draws nothing.
TEST(TextLayoutModes, ShowTextFromAPointNoSurfaceHoldsDrawsNothing)
{
    tyx_test_start();
    for (double far : {-1e9, 3e9, 1e300}) {
        canvas c(100, 40);
        jgraphics_set_source_rgba(c.g, 0, 0, 0, 1);
        jgraphics_move_to(c.g, far, 25);
        jgraphics_show_text(c.g, "IIII");
        jgraphics_move_to(c.g, 10, far);
        jgraphics_show_text(c.g, "IIII");
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x)
                inked += c.alpha(x, y) > 0;
        EXPECT_EQ(inked, 0) << far;
    }
}

} // namespace

// The toolkit's hook for typeface lookups, which a look-and-feel sets.
namespace juce {
using GetTypefaceForFont = Typeface::Ptr (*)(const Font &);
extern GetTypefaceForFont juce_getTypefaceForFont;
} // namespace juce

namespace {

// A label drawn by the toolkit's look-and-feel and by ours, into images, the
// label's own look-and-feel set (a snapshot, or the default look-and-feel,
// would open the desktop): the pixels that differ.
int label_differences()
{
    // Both look-and-feels are declared before the label, so the label, which still points at ours
    // at the end, is destroyed before them.
    TextLookAndFeel ours;
    juce::LookAndFeel_V4 theirs;
    juce::Label label({}, "A label's text");
    label.setSize(120, 24);
    juce::Image l1(juce::Image::ARGB, 120, 24, true), l2(juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g1(l1), g2(l2);
        label.setLookAndFeel(&theirs);
        theirs.drawLabel(g1, label);
        label.setLookAndFeel(&ours);
        ours.drawLabel(g2, label);
    }
    int differ = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x)
            differ += l1.getPixelAt(x, y) != l2.getPixelAt(x, y);
    return differ;
}

// The toolkit text helpers and the look-and-feel draw exactly as the
// toolkit's own calls while native text is off, and keep their conditions.
TEST(TextHooks, WithNativeTextOffTheHelpersDrawAsTheToolkit)
{
    tyx_test_start();
    juce::Font f(resolve_family("Arial"), 15.0f, juce::Font::plain);
    const juce::String text = "Text in a box that does not fit";
    juce::Image a(juce::Image::ARGB, 160, 60, true), b(juce::Image::ARGB, 160, 60, true);
    {
        juce::Graphics ga(a), gb(b);
        draw_text(ga, nullptr, juce::Colours::black, f, text, 5, 5, 100, 20, 1, true);
        draw_fitted_text(ga, nullptr, juce::Colours::black, f, text, 5, 30, 150, 25, 36, 1, 1);
        draw_single_line_text(ga, nullptr, juce::Colours::black, f, "single", 110, 20);
        gb.setColour(juce::Colours::black);
        gb.setFont(f);
        gb.drawText(text, 5, 5, 100, 20, juce::Justification::left, true);
        gb.drawFittedText(text, 5, 30, 150, 25, juce::Justification::centred, 1, 1);
        gb.drawSingleLineText("single", 110, 20);
    }
    int differ = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x)
            differ += a.getPixelAt(x, y) != b.getPixelAt(x, y);
    EXPECT_EQ(differ, 0);

    // Making a look-and-feel routes the toolkit's typeface lookups through
    // the default one, which opens the desktop: the lookup is put back.
    juce::GetTypefaceForFont lookup = juce::juce_getTypefaceForFont;
    // EXPECT and not ASSERT, so that the lookup is put back even when pixels differ.
    EXPECT_EQ(label_differences(), 0);
    juce::juce_getTypefaceForFont = lookup;
}

TEST(TextHooks, NativeHelpersCurtailWithTheEllipsisAndKeepTheirConditions)
{
    tyx_test_start();
    jgraphics_setnativetextrendering(1);
    juce::Font f(resolve_family("Arial"), 15.0f, juce::Font::plain);
    native_target t;
    t.image = juce::Image(juce::Image::ARGB, 160, 40, true);
    juce::Graphics g(t.image);
    t.graphics = &g;
    // The target carries its own clip, so it is set to the whole image; with an empty one there
    // would be nothing to draw into and the blank check below would prove nothing.
    t.clip = juce::RectangleList<int>(t.image.getBounds());
    // Starting at the clip's right edge, or fitted into nothing: nothing.
    draw_single_line_text(g, &t, juce::Colours::black, f, "x", 160, 20);
    draw_fitted_text(g, &t, juce::Colours::black, f, "x", 5, 5, 0, 20, 1, 1, 1);
    draw_text(g, &t, juce::Colours::black, f, "", 5, 5, 100, 20, 1, true);
    bool blank = true;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x)
            blank = blank && t.image.getPixelAt(x, y).getAlpha() == 0;
    EXPECT_TRUE(blank);
    // One fitted line that does not fit ends in "...", in the font's size.
    NativeGlyphArrangement a(&t);
    a.addFittedText(f, "A line far too long for its box", 0, 0, 80, 30, 36, 1, 0.2f);
    ASSERT_EQ(a.getLines().size(), 1u);
    const text_line &line = *a.getLines()[0];
    EXPECT_EQ(from_chars(line.text.substr(line.text.size() - 3)), "...");
    // The height is unchanged, so the line was made to fit by dropping characters and not by using
    // smaller type.
    EXPECT_EQ(line.font.getHeight(), f.getHeight());
    draw_text(g, &t, juce::Colours::black, f, "A line far too long for its box", 5, 5, 80, 20, 2,
              true);
    // The image was blank until this call, since the arrangement above is only laid out, never
    // drawn. The box ends at 5 + 80 = 85, and the right-justified ink must reach past 60 and stop
    // by 90.
    int rightmost = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x)
            if (t.image.getPixelAt(x, y).getAlpha())
                rightmost = std::max(rightmost, x);
    EXPECT_GT(rightmost, 60);
    EXPECT_LE(rightmost, 90);
    // Text-editor words: the caret for x past a glyph's middle is after it.
    float left = word_index_to_x(f, "word", 10, 1), right = word_index_to_x(f, "word", 10, 2);
    // left and right are the edges of the second letter. With edges at 20 and 28 the middle is 24:
    // x = 26 gives the caret after it, 2, and x = 22 the caret before it, 1.
    EXPECT_EQ(word_x_to_index(f, "word", 10, left + (right - left) * 0.75f), 2);
    EXPECT_EQ(word_x_to_index(f, "word", 10, left + (right - left) * 0.25f), 1);
    // An x before the word's start at 10 gives the first caret place, and one far past its end
    // gives the length, 4, so the answer stays within the word.
    EXPECT_EQ(word_x_to_index(f, "word", 10, 0), 0);
    EXPECT_EQ(word_x_to_index(f, "word", 10, 1000), 4);
    float fitwidth = 0;
    int fit = word_fitting(f, "wonderful", string_width(f, "wond", false) + 0.5f, &fitwidth);
    EXPECT_EQ(fit, 4);
    EXPECT_FLOAT_EQ(fitwidth, string_width(f, "wond", false));
    // A width too small for any letter still gives 1, so a caller that breaks a word by this count
    // moves on each time instead of looping for ever.
    EXPECT_EQ(word_fitting(f, "wonderful", 0.1f, nullptr), 1);
    jgraphics_setnativetextrendering(0);
}

} // namespace

namespace {

// Malformed UTF-8 from outside (a cut four-byte character, a stray
// continuation byte) is laid out with a replacement character for each bad
// byte; the toolkit's own reader would walk past the end of such text.
TEST(TextLayoutModes, MalformedUtf8IsReplacedNotReadPast)
{
    tyx_test_start();
    for (int native = 0; native < 2; ++native) {
        jgraphics_setnativetextrendering(native);
        layout t;
        // Seven bytes become seven characters. The F0 announces four bytes, but M cannot continue
        // it, so F0 alone is replaced and M and F are kept; the lone 80 is replaced as well.
        t.set("ab\xF0MF\x80z", 0, 0, 300, 40, 1, 1);
        EXPECT_EQ(jtextlayout_getnumchars(t.l), 7) << native;
        t_atom_long c = 0;
        jtextlayout_getchar(t.l, 2, &c);
        EXPECT_EQ(c, 0xFFFD);
        jtextlayout_getchar(t.l, 3, &c);
        EXPECT_EQ(c, 'M');
        double w = 0;
        // Here the text ends inside the character, and the reader has to stop at the closing 0.
        // The width above 0 shows that something is laid out for the bad bytes.
        jfont_text_measure(t.font, "\xF0\x9F", &w, nullptr);
        EXPECT_GT(w, 0);
    }
    jgraphics_setnativetextrendering(0);
    EXPECT_EQ(from_utf8("caf\xC3\xA9"), juce::String::fromUTF8("caf\xC3\xA9"));
    EXPECT_EQ(from_utf8(nullptr), juce::String());
}

} // namespace
