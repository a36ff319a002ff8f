// The system's typefaces against the toolkit's own: the same font-file list,
// the same face for every family and style, and the same figures, float for
// float, for texts with kerned pairs, characters the face lacks, control
// characters and every pair of printable characters.
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "graphics/text/faces_internal.h"
#include "graphics/text/fontfiles_internal.h"
#include "graphics/text/lookandfeel_internal.h"
#include "graphics/text/typeface_internal.h"
#include "support/start.h"

using namespace tyx::graphics::text;

// The toolkit's hook for typeface lookups, which a look-and-feel sets.
namespace juce {
using GetTypefaceForFont = Typeface::Ptr (*)(const Font &);
extern GetTypefaceForFont juce_getTypefaceForFont;
} // namespace juce

namespace {

// Widths and glyph positions of both, side by side.
void expect_same_measures(juce::Typeface &ours, juce::Typeface &theirs, const juce::String &text)
{
    SCOPED_TRACE(text.substring(0, 40).toStdString());
    EXPECT_EQ(ours.getStringWidth(text), theirs.getStringWidth(text));
    juce::Array<int> g1, g2;
    juce::Array<float> x1, x2;
    ours.getGlyphPositions(text, g1, x1);
    theirs.getGlyphPositions(text, g2, x2);
    ASSERT_EQ(g1.size(), g2.size());
    ASSERT_EQ(x1.size(), x2.size());
    for (int i = 0; i < g1.size(); ++i)
        EXPECT_EQ(g1[i], g2[i]) << "glyph " << i;
    for (int i = 0; i < x1.size(); ++i)
        EXPECT_EQ(x1[i], x2[i]) << "offset " << i;
}

juce::String text_of(std::initializer_list<juce::juce_wchar> chars)
{
    juce::String s;
    for (juce::juce_wchar c : chars)
        s += juce::String::charToString(c);
    return s;
}

TEST(Typeface, TheFontFileListIsTheToolkits)
{
    tyx_test_start();
    juce::StringArray families = font_file_families();
    ASSERT_FALSE(families.isEmpty());
    EXPECT_EQ(families, juce::Font::findAllTypefaceNames());
    for (const juce::String &family : families)
        EXPECT_EQ(font_file_styles(family), juce::Font::findAllTypefaceStyles(family)) << family;
    EXPECT_EQ(installed_families(), families);
    EXPECT_EQ(font_file_for("No Such Family", "Regular"), nullptr);
}

// Every installed family in the four styles a font asks for (and one no
// family has), named and measured as the toolkit's own lookup makes them.
TEST(Typeface, EveryFamilyAndStyleMeasuresAsTheToolkitsTypeface)
{
    tyx_test_start();
    const juce::String texts[] = {
        "",
        "if 1 then send tyx quit",
        "AVAWAY To Ty Wa yo. LT P, F. \"VA\" 'Av' r. y,",
        juce::String::fromUTF8("\xc3\x86r\xc3\xb8sk\xc3\xb8"
                               "bing fa\xc3\xa7"
                               "ade \xe2\x80\x94 \xc2\xbd"),
        // Characters no installed face has, and text and control characters.
        text_of({0x4e2d, 'A', 0x1f600, 'V', 0xfffd, 0x10ffff}),
        "tab\there\nline\rreturn",
        juce::String::charToString(0x7f) + "x" + juce::String::charToString(0x01),
    };
    int compared = 0;
    for (const juce::String &family : font_file_families()) {
        for (int flags : {int(juce::Font::plain), int(juce::Font::bold), int(juce::Font::italic),
                          juce::Font::bold | juce::Font::italic}) {
            juce::Font font(family, 13.0f, flags);
            SCOPED_TRACE((family + " " + font.getTypefaceStyle()).toStdString());
            juce::Typeface::Ptr ours = typeface_for(font);
            juce::Typeface::Ptr theirs = juce::Font::getDefaultTypefaceForFont(font);
            ASSERT_NE(ours, nullptr);
            ASSERT_NE(theirs, nullptr);
            EXPECT_EQ(ours->getName(), theirs->getName());
            EXPECT_EQ(ours->getStyle(), theirs->getStyle());
            EXPECT_EQ(ours->getAscent(), theirs->getAscent());
            EXPECT_EQ(ours->getDescent(), theirs->getDescent());
            EXPECT_EQ(ours->getHeightToPointsFactor(), theirs->getHeightToPointsFactor());
            for (const juce::String &t : texts)
                expect_same_measures(*ours, *theirs, t);
            // Measured twice, from what the first measure kept.
            expect_same_measures(*ours, *theirs, texts[2]);
            ++compared;
        }
        juce::Font odd(family, 13.0f, juce::Font::plain);
        odd.setTypefaceStyle("Wide Hairline");
        expect_same_measures(*typeface_for(odd), *juce::Font::getDefaultTypefaceForFont(odd),
                             "Wide");
    }
    EXPECT_GT(compared, 0);
}

// Each ordered pair of printable characters in the default family's plain
// and bold faces, so that every kerning pair the toolkit reads is asked.
TEST(Typeface, EveryPrintablePairKernsAsInTheToolkitsTypeface)
{
    tyx_test_start();
    juce::String pairs;
    for (juce::juce_wchar a = 32; a < 127; ++a)
        for (juce::juce_wchar b = 32; b < 127; ++b)
            pairs += text_of({a, b});
    for (int flags : {int(juce::Font::plain), int(juce::Font::bold)}) {
        juce::Font font(default_family(), 11.0f, flags);
        juce::Typeface::Ptr ours = typeface_for(font);
        juce::Typeface::Ptr theirs = juce::Font::getDefaultTypefaceForFont(font);
        expect_same_measures(*ours, *theirs, pairs);
    }
}

// Placeholder names, and names the list has not, are the toolkit's own
// typefaces; with no look-and-feel taking the lookups (a test before may
// have made one), the system's fonts find the system's typefaces, even a
// font the toolkit had looked up before, and draw their glyphs with the
// toolkit's outlines.
TEST(Typeface, ThePlaceholdersAreTheToolkitsAndGlyphsAreItsOutlines)
{
    tyx_test_start();
    const juce::String family = default_family();
    juce::GetTypefaceForFont lookup = juce::juce_getTypefaceForFont;
    juce::juce_getTypefaceForFont = nullptr;
    juce::Typeface::clearTypefaceCache();
    juce::Font before(family, 12.0f, juce::Font::plain);
    EXPECT_NE(dynamic_cast<juce::CustomTypeface *>(before.getTypefacePtr().get()), nullptr);
    typeface_install();
    juce::Font placeholder(juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain);
    juce::Typeface::Ptr p = typeface_for(placeholder);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(dynamic_cast<juce::CustomTypeface *>(p.get()), nullptr);
    juce::Font unknown("No Such Family", 12.0f, juce::Font::plain);
    EXPECT_NE(dynamic_cast<juce::CustomTypeface *>(typeface_for(unknown).get()), nullptr);

    juce::Font font(family, 12.0f, juce::Font::plain);
    juce::Typeface::Ptr ours = font.getTypefacePtr();
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(dynamic_cast<juce::CustomTypeface *>(ours.get()), nullptr);
    juce::Typeface::Ptr theirs = juce::Font::getDefaultTypefaceForFont(font);
    for (juce::juce_wchar c : {juce::juce_wchar('g'), juce::juce_wchar('W'), juce::juce_wchar(' '),
                               juce::juce_wchar(0x4e2d)}) {
        juce::Path a, b;
        EXPECT_EQ(ours->getOutlineForGlyph(static_cast<int>(c), a),
                  theirs->getOutlineForGlyph(static_cast<int>(c), b));
        EXPECT_EQ(a.toString(), b.toString()) << static_cast<int>(c);
    }
    typeface_putback();
    juce::juce_getTypefaceForFont = lookup;
}

// The system's look-and-feel, once made, keeps the toolkit's lookups on the
// system's typefaces (its own default for the placeholder name), and
// installing the lookup leaves a look-and-feel's hook alone.
TEST(Typeface, TheLookAndFeelGivesTheSystemsTypefaces)
{
    tyx_test_start();
    juce::GetTypefaceForFont lookup = juce::juce_getTypefaceForFont;
    {
        TextLookAndFeel ours;
        juce::GetTypefaceForFont theirs = juce::juce_getTypefaceForFont;
        EXPECT_NE(theirs, nullptr);
        typeface_install();
        EXPECT_EQ(juce::juce_getTypefaceForFont, theirs);

        juce::Font font(default_family(), 12.0f, juce::Font::bold);
        juce::Typeface::Ptr t = ours.getTypefaceForFont(font);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(dynamic_cast<juce::CustomTypeface *>(t.get()), nullptr);
        EXPECT_EQ(t->getStyle(), typeface_for(font)->getStyle());
        juce::Font placeholder(juce::Font::getDefaultSansSerifFontName(), 12.0f, 0);
        EXPECT_NE(dynamic_cast<juce::CustomTypeface *>(ours.getTypefaceForFont(placeholder).get()),
                  nullptr);
    }
    juce::juce_getTypefaceForFont = lookup;
}

} // namespace
