// The line model of the native arrangement, over positions from a measure
// of fixed advances (every character 10 wide), so every break, cut and
// query has exact answers: breaking, curtailing, line breaks, glyph
// queries, removing ranges and placing the block.
#include <gtest/gtest.h>

#include "graphics/text/arrangement_internal.h"
#include "graphics/text/faces_internal.h"
#include "support/start.h"

using namespace tyx::graphics::text;

namespace {

// Writes cumulative right edges, not advances: out[j] is where character j ends, measured from the
// start of the run. Three characters give 10, 20, 30. The font and the characters are ignored, so
// the expected widths don't depend on the installed faces.
void tens(const juce::Font &, const char32_t *, size_t n, float *out)
{
    for (size_t j = 0; j < n; ++j)
        out[j] = 10.0f * static_cast<float>(j + 1);
}

juce::Font test_font() { return juce::Font(resolve_family("Arial"), 16.0f, juce::Font::plain); }

std::string text_of(const text_line &l) { return from_chars(l.text).toStdString(); }

// Every arrangement in these tests is built here, so each one measures with tens. One built with
// another measure would invalidate the hand-worked widths.
NativeGlyphArrangement native() { return NativeGlyphArrangement(true, tens); }

TEST(TextLines, HelloWorldBreaksAfterItsSpaceOneFontHeightLower)
{
    juce::Font f = test_font();
    // Between the right edges of "hello " (60) and "hello w" (70).
    NativeGlyphArrangement a = native();
    // The "w" ends at 70, past the width of 65, so the break goes back to just after the space,
    // which ends at 60. The width counts from the line's own start: the x of 5 takes nothing from
    // it.
    a.addJustifiedText(f, "hello world", 5, 30, 65, 1);
    ASSERT_EQ(a.getLines().size(), 2u);
    // The size assertion above must come first, since it leaves the test before a missing second
    // line is indexed.
    const text_line &first = *a.getLines()[0], &second = *a.getLines()[1];
    EXPECT_EQ(text_of(first), "hello ");
    EXPECT_EQ(text_of(second), "world");
    EXPECT_FLOAT_EQ(first.x, 5);
    EXPECT_FLOAT_EQ(second.x, 5);
    EXPECT_FLOAT_EQ(second.y - first.y, f.getHeight());
    EXPECT_FLOAT_EQ(second.width(), 50) << "positions measured from the new start";
    EXPECT_EQ(a.getNumLinesWithDifferentBaselines(), 2);
}

TEST(TextLines, BreaksKeepAtLeastOneCharacterAndDropLineBreaks)
{
    // In the first case "d" would end at 40, past 35, so the line is cut after "abc"; positions
    // then start again from zero, which lets "def" fit in turn. Empty text still yields one empty
    // line, not an empty list.
    const struct {
        const char *text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        // No white space: after the last character that fits.
        {"abcdefgh", 35, {"abc", "def", "gh"}},
        // The first character is never tested against the width.
        {"abc", 4, {"a", "b", "c"}},
        {"a\r\nb", 100, {"a", "b"}},
        {"a\nb", 100, {"a", "b"}},
        {"a\n\nb", 100, {"a", "", "b"}},
        // The space that overflows stays at the end of its line.
        {"abc def", 35, {"abc ", "def"}},
        // A break at the last character makes no empty line below it.
        {"abc ", 35, {"abc "}},
        {"", 35, {""}},
    };
    for (const auto &c : cases) {
        NativeGlyphArrangement a = native();
        a.addJustifiedText(test_font(), juce::String::fromUTF8(c.text), 0, 0, c.width, 1);
        std::vector<std::string> got;
        for (const auto &l : a.getLines())
            got.push_back(text_of(*l));
        // Whole lists are compared, so a stray or missing empty line fails as surely as wrong
        // text.
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST(TextLines, CurtailingWithAndWithoutTheEllipsis)
{
    // At 35 three characters fit, and the ellipsis costs one of them; at 15 only "a" fits and it
    // is kept, with the stops added after it. At 5 not even the first character fits, and the text
    // stays whole. At 60 the last character ends exactly on the width, which counts as fitting.
    const struct {
        float width;
        bool ellipsis;
        const char *expect;
    } cases[] = {
        {35, false, "abc"},   {35, true, "ab..."}, {15, false, "a"},     {15, true, "a..."},
        {5, false, "abcdef"}, {5, true, "abcdef"}, {60, true, "abcdef"}, // the whole text fits
    };
    for (const auto &c : cases) {
        NativeGlyphArrangement a = native();
        a.addCurtailedLineOfText(test_font(), "abcdef", 0, 0, c.width, c.ellipsis);
        ASSERT_EQ(a.getLines().size(), 1u);
        EXPECT_EQ(text_of(*a.getLines()[0]), c.expect) << c.width << " " << c.ellipsis;
        // The byte count equals the glyph count only because every expected string is plain ASCII.
        EXPECT_EQ(a.getNumGlyphs(), static_cast<int>(std::strlen(c.expect)))
            << "the three full stops count as glyphs";
    }
}

TEST(TextLines, GlyphSevenOfFiveAndFourIsCharacterTwoOfTheSecondLine)
{
    juce::Font f = test_font();
    NativeGlyphArrangement a = native();
    a.addLineOfText(f, "abcde", 0, 20);
    a.addLineOfText(f, "fghi", 100, 40);
    EXPECT_EQ(a.getNumGlyphs(), 9);
    // Starts at a value that is no valid index, so the 5 checked below can only have been written
    // by the call.
    int first = -1;
    ASSERT_NE(a.getLineWithGlyphIndex(7, &first), nullptr);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(a.getGlyphCharacter(7), 'h');
    // The first line holds glyphs 0 to 4, so glyph 7 is character 7 - 5 = 2 of the second. Its
    // left edge is the line's x plus the right edge of the character before it: 100 + 20.
    EXPECT_FLOAT_EQ(a.getGlyphLeft(7), 120);
    EXPECT_FLOAT_EQ(a.getGlyphRight(7), 130);
    EXPECT_FLOAT_EQ(a.getGlyphBaselineY(7), 40);
    EXPECT_FLOAT_EQ(a.getGlyphTop(7), 40 - f.getAscent());
    EXPECT_FLOAT_EQ(a.getGlyphBottom(7), 40 + f.getDescent());
    // A line's first glyph has no character before it, so its left edge is the line's x itself.
    EXPECT_FLOAT_EQ(a.getGlyphLeft(0), 0);
    // Outside the glyphs: no line, and 0 for every answer.
    EXPECT_EQ(a.getLineWithGlyphIndex(9, &first), nullptr);
    // Nine glyphs are numbered 0 to 8, so 9 is the first index past the end.
    EXPECT_EQ(a.getGlyphCharacter(9), 0);
    EXPECT_EQ(a.getGlyphCharacter(-1), 0);
}

TEST(TextLines, RemovingARangeSplitsALineWhereItsCharactersStood)
{
    juce::Font f = test_font();
    NativeGlyphArrangement a = native();
    a.addLineOfText(f, "abcdef", 100, 20);
    a.removeRangeOfGlyphs(2, 2);
    ASSERT_EQ(a.getLines().size(), 2u);
    EXPECT_EQ(text_of(*a.getLines()[0]), "ab");
    EXPECT_EQ(text_of(*a.getLines()[1]), "ef");
    // The gap isn't closed up: "e" had four characters before it and stays at 100 + 4 * 10.
    EXPECT_FLOAT_EQ(a.getLines()[1]->x, 140);
    EXPECT_FLOAT_EQ(a.getLines()[1]->width(), 20);

    // Glyphs are numbered through all the lines: "abc" is 0 to 2, "defg" 3 to 6, "hi" 7 and 8. So
    // {2, 6} takes 2 to 7, leaving "ab" and "i". A count of -1 runs to the end, while 0 removes
    // nothing. A line that loses all its glyphs is dropped, not kept empty.
    const struct {
        int start, count;
        std::vector<std::string> lines;
    } cases[] = {
        {0, 0, {"abc", "defg", "hi"}},
        {0, -1, {}},
        {0, 9, {}},
        {1, 3, {"a", "efg", "hi"}},     // across two lines
        {2, 6, {"ab", "i"}},            // a whole line between goes
        {3, 3, {"abc", "g", "hi"}},     // the start of a line
        {7, -1, {"abc", "defg"}},       // to the end
        {7, 50, {"abc", "defg"}},       // past the end
        {20, 2, {"abc", "defg", "hi"}}, // beyond the last glyph
    };
    for (const auto &c : cases) {
        NativeGlyphArrangement b = native();
        b.addLineOfText(f, "abc", 0, 0);
        b.addLineOfText(f, "defg", 0, 20);
        b.addLineOfText(f, "hi", 0, 40);
        b.removeRangeOfGlyphs(c.start, c.count);
        std::vector<std::string> got;
        for (const auto &l : b.getLines())
            got.push_back(text_of(*l));
        EXPECT_EQ(got, c.lines) << c.start << " " << c.count;
    }
}

TEST(TextLines, JustifyingPlacesTheBlockInTheBox)
{
    juce::Font f = test_font();
    float ascent = f.getAscent(), descent = f.getDescent();
    // The box is 200 by 80 at (100, 50), and the block is 30 wide. Centred, its left is 100 + (200
    // - 30) / 2 = 185. With no flags it goes to the left edge, centred vertically; with 64 its x
    // stays at 0.
    const struct {
        int justification;
        float left, top; // of the moved block
    } cases[] = {
        {2 | 8, 100 + 200 - 30, 50},
        {4 | 16, 100 + 85, 50 + 80 - (ascent + descent)},
        {1 | 32, 100, 50 + (80 - (ascent + descent)) * 0.5f},
        {0, 100, 50 + (80 - (ascent + descent)) * 0.5f},
        {64 | 8, 0, 50},
    };
    for (const auto &c : cases) {
        NativeGlyphArrangement a = native();
        // The baseline is at 0, so the block's top starts at minus the ascent; the tops expected
        // above are those of the block, not of its baseline.
        a.addLineOfText(f, "abc", 0, 0);
        a.justifyGlyphs(100, 50, 200, 80, c.justification);
        float l, t, r, b;
        a.getBoundingBox(l, t, r, b);
        EXPECT_NEAR(l, c.left, 1e-3) << c.justification;
        EXPECT_NEAR(t, c.top, 1e-3) << c.justification;
    }
    // Horizontal justification of wrapped lines, line by line.
    NativeGlyphArrangement a = native();
    // "ab cd" ends exactly at 50 and fits, but "e" would end at 60, so the break falls after the
    // space. Both lines must then end at 10 + 50.
    a.addJustifiedText(f, "ab cdef", 10, 0, 50, 2);
    ASSERT_EQ(a.getLines().size(), 2u);
    EXPECT_FLOAT_EQ(a.getLines()[0]->right(), 60);
    EXPECT_FLOAT_EQ(a.getLines()[1]->right(), 60);
    NativeGlyphArrangement centred = native();
    // "ab" is 20 wide, which leaves 30 of the 50 free, half of it on the left.
    centred.addJustifiedText(f, "ab", 10, 0, 50, 4);
    EXPECT_FLOAT_EQ(centred.getLines()[0]->x, 10 + 15);
}

TEST(TextLines, FittedTextIsOneCurtailedLineOrWrappedNeverShrunk)
{
    juce::Font f = test_font();
    NativeGlyphArrangement one = native();
    one.addFittedText(f, "abcdef", 0, 0, 35, 40, 1 | 8, 1, 0.5f);
    ASSERT_EQ(one.getLines().size(), 1u);
    EXPECT_EQ(text_of(*one.getLines()[0]), "ab...");
    // The final argument of 0.5 leaves the font height as it was, even though the text is too
    // wide.
    EXPECT_EQ(one.getLines()[0]->font.getHeight(), f.getHeight());
    NativeGlyphArrangement many = native();
    // Up to three lines are allowed, but the text needs only two: "abc " and "def".
    many.addFittedText(f, "abc def", 0, 0, 35, 40, 1, 3, 0.5f);
    EXPECT_EQ(many.getLines().size(), 2u);
}

TEST(TextLines, CopiesAreDeepAndAnEmptyArrangementHasNoLines)
{
    NativeGlyphArrangement a = native();
    EXPECT_EQ(a.getNumLinesWithDifferentBaselines(), 0);
    // Set to 1 beforehand, so that the zeros must come from the call.
    float l = 1, t = 1, r = 1, b = 1;
    a.getBoundingBox(l, t, r, b);
    EXPECT_EQ(l + t + r + b, 0);
    a.addLineOfText(test_font(), "abc", 0, 0);
    NativeGlyphArrangement copy(a);
    // Clearing the source after the copy shows that the two share no lines: shared ones would take
    // the copy's three glyphs with them.
    a.clear();
    EXPECT_EQ(copy.getNumGlyphs(), 3);
    EXPECT_EQ(a.getNumGlyphs(), 0);
}

} // namespace
