// Fonts and the native engine: names resolved to installed families, the
// legacy font tables, the installed-font list, measuring with trailing
// white space, the smoothing rule, the context's font and the toolkit
// text hooks. Widths are compared with each other, never with numbers,
// since the installed typefaces decide them.
#include "graphics_fixture.h"

#include "graphics/text/engine_internal.h"
#include "graphics/text/faces_internal.h"
#include "graphics/text/fontinfo_internal.h"
#include "graphics/text/fonts_internal.h"
#include "graphics/text/hooks_internal.h"
#include "graphics/text/switches_internal.h"
#include "support/console.h"
#include "support/start.h"
#include "tyx/jfont.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using namespace gfxtest;
using namespace tyx::graphics::text;

namespace {

// Switches native text on for a scope. The destructor also runs when an ASSERT leaves the test
// early. It sets the switch to 0 and not to its earlier value, so a second guard nested inside the
// first would turn native text off for the rest of the outer scope.
struct native_on {
    native_on() { jgraphics_setnativetextrendering(1); }
    ~native_on() { jgraphics_setnativetextrendering(0); }
};

TEST(TextFonts, UnknownNamesAndArialAndGenevaDrawInTheFallbackFamily)
{
    tyx_test_start();
    ASSERT_FALSE(installed_families().isEmpty());
    juce::String fallback = fallback_family();
    EXPECT_TRUE(installed_families().contains(fallback));
    for (const char *name : {"Geneva", "No Such Family", ""})
        EXPECT_EQ(resolve_family(name), name[0] ? fallback : default_family()) << name;
    if (!installed_families().contains("Arial", true)) {
        EXPECT_EQ(resolve_family("Arial"), fallback);
    }
    EXPECT_EQ(resolve_family(installed_families()[0].toLowerCase()), installed_families()[0]);
    // A font of an unknown name has a face: its text has a width.
    t_jfont *f = jfont_create("Geneva", 0, 0, 12);
    double w = 0, h = 0;
    jfont_text_measure(f, "Geneva", &w, &h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 12);
    jfont_destroy(f);
}

TEST(TextFonts, TheLegacyTablesNameNumbersAndNumberNames)
{
    tyx_test_start();
    // Several numbers may share a name: 0 and 31000 both give Arial. The way back need not match:
    // 0 gives Arial, but Arial gives 139 below. Geneva with 3 and Arial Black with 12077 do agree
    // both ways.
    const struct {
        short number;
        const char *name;
    } names[] = {{3, "Geneva"},  {0, "Arial"},      {2, "Times New Roman"}, {12077, "Arial Black"},
                 {23, "Symbol"}, {128, "MS Serif"}, {315, "WST_Span"},      {31000, "Arial"}};
    for (const auto &c : names)
        EXPECT_STREQ(fontinfo_getname(c.number)->s_name, c.name) << c.number;
    const struct {
        const char *name;
        short number;
    } numbers[] = {{"Arial", 139},           {"ARIAL", 139},         {"arial", 139},
                   {"Times New Roman", 140}, {"Courier", 134},       {"Baskerville Old Face", 152},
                   {"Wingdings", 24},        {"Arial Black", 12077}, {"Geneva", 3},
                   {"MS Sans Serif", 133}};
    for (const auto &c : numbers)
        EXPECT_EQ(fontinfo_getnumber(gensym(c.name)), c.number) << c.name;
    // Installed families the tables lack get numbers of their own.
    symbol *installed = gensym(installed_families()[0].toRawUTF8());
    short n = fontinfo_getnumber(installed);
    if (n >= 1024) {
        EXPECT_EQ(fontinfo_getname(n), installed);
    }
}

TEST(TextFonts, AFontinfoMappingReplacesTheNumberAndKeepsTheName)
{
    tyx_test_start();
    fontinfo_add(nullptr, 400, gensym("Futura"));
    EXPECT_STREQ(fontinfo_getname(400)->s_name, "Futura");
    EXPECT_EQ(fontinfo_getnumber(gensym("fUTURA")), 400);
    // The second name for 400 takes over the way from number to name but does not erase the first:
    // afterwards 400 gives Optima, while Futura and Optima both give 400.
    fontinfo_add(nullptr, 400, gensym("Optima"));
    EXPECT_STREQ(fontinfo_getname(400)->s_name, "Optima");
    EXPECT_EQ(fontinfo_getnumber(gensym("Futura")), 400);
    EXPECT_EQ(fontinfo_getnumber(gensym("optima")), 400);
}

TEST(TextFonts, SizesScaleAndEncodingsConvert)
{
    tyx_test_start();
    EXPECT_EQ(fontinfo_getsize(12), 12.0);
    // The scale multiplies the size asked for, 12 * 1.25 = 15. It is held between calls, so it
    // goes back to 1.0 before anything else reads a size.
    fontinfo_setimportfontscale(1.25);
    EXPECT_EQ(fontinfo_getsize(12), 15.0);
    fontinfo_setimportfontscale(1.0);
    EXPECT_EQ(fontinfo_getencoding(0), 0);
    EXPECT_EQ(fontinfo_getencoding(3), 0);
    EXPECT_EQ(fontinfo_getencoding(fontinfo_getnumber(gensym("MS Mincho"))), 1);
    EXPECT_EQ(fontinfo_prefcheckencoding(), 1);

    char *out = nullptr;
    // Mac Roman 0x8E is e acute.
    EXPECT_EQ(fontinfo_convert(nullptr, "caf\x8E", 4, 0, &out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "caf\xC3\xA9");
    sysmem_freeptr(out);
    // A byte no Japanese character starts with is replaced, and said so.
    out = nullptr;
    // The literal is split because a hex escape takes every hex digit after it: joined, \xFFb
    // would be read as one escape. The error code comes with a text all the same, so out is
    // checked and freed on this path too.
    EXPECT_EQ(fontinfo_convert(nullptr,
                               "a\xFF"
                               "b",
                               3, 1, &out),
              -8783);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "a?b");
    sysmem_freeptr(out);
    // An encoding with no converter fails and hands nothing out.
    out = nullptr;
    EXPECT_NE(fontinfo_convert(nullptr, "abc", 3, 77, &out), 0);
    EXPECT_EQ(out, nullptr);

    // Text read as Mac Roman and made UTF-8, re-read in its own encoding.
    t_handle h = sysmem_newhandle(16);
    // The handle has 16 bytes and the text uses 6 with its closing 0, so the conversion must stop
    // at the 0. The accented letter becomes Mac Roman 0x8E and, read as encoding 0, the same
    // letter again, so the text comes back unchanged.
    std::strcpy(*h, "caf\xC3\xA9");
    EXPECT_EQ(fontinfo_reconverthandle(nullptr, h, 0), 0);
    EXPECT_STREQ(*h, "caf\xC3\xA9");
    sysmem_freehandle(h);
    // An empty handle holds nothing to convert, and nothing past it is read;
    // a handle without a closing 0 byte is read to its end.
    h = sysmem_newhandle(0);
    EXPECT_EQ(fontinfo_reconverthandle(nullptr, h, 0), 0);
    EXPECT_EQ(sysmem_handlesize(h), 0);
    sysmem_freehandle(h);
    h = sysmem_newhandle(3);
    // memcpy, as strcpy would write a fourth byte past the three. The string comparison afterwards
    // needs a closing 0, so the call has to leave one in the handle.
    std::memcpy(*h, "abc", 3);
    EXPECT_EQ(fontinfo_reconverthandle(nullptr, h, 0), 0);
    EXPECT_STREQ(*h, "abc");
    sysmem_freehandle(h);
    // No text, or a length below 0, fails with the error and leaves no
    // converter open.
    console_takerows();
    for (int i = 0; i < 3; ++i) {
        out = nullptr;
        EXPECT_NE(fontinfo_convert(nullptr, nullptr, 3, 0, &out), 0);
        EXPECT_NE(fontinfo_convert(nullptr, "abc", -1, 1, &out), 0);
        EXPECT_EQ(out, nullptr);
    }
    // Three rounds of two failing calls give 3 * 2 = 6 rows, one for each failure; the console was
    // emptied before the loop so that earlier rows are not counted.
    EXPECT_EQ(console_takerows().size(), 6u);
}

TEST(TextFonts, TheFontListDropsStyleVariantsOfListedFamilies)
{
    // A variant goes only when its base is in the list, as the bare name or with Plain after it.
    // "B bold" stays because there is no B, and "C Black" stays because Black is not taken for a
    // style ending, while "C BoldOblique" goes.
    const struct {
        std::vector<const char *> in, out;
    } cases[] = {
        {{"A", "A Bold Italic"}, {"A"}},
        {{"A Plain", "A Oblique"}, {"A Plain"}},
        {{"B bold"}, {"B bold"}},
        // The base must be listed exactly: "c" is not "C".
        {{"C", "C Black", "C BoldOblique", "c italic"}, {"C", "C Black", "c italic"}},
    };
    for (const auto &c : cases) {
        juce::StringArray in;
        for (const char *s : c.in)
            in.add(s);
        juce::StringArray got = without_style_variants(in), want;
        for (const char *s : c.out)
            want.add(s);
        EXPECT_EQ(got.joinIntoString(","), want.joinIntoString(","));
    }
    tyx_test_start();
    t_atom_long count = 0;
    symbol **list = nullptr;
    EXPECT_EQ(jfont_getfontlist(&count, &list), 0);
    EXPECT_GT(count, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(installed_families().contains(list[0]->s_name));
    // Just the array is the caller's to free; the symbols it points to are left alone.
    sysmem_freeptr(list);
}

TEST(TextFonts, NativeWidthsCountTrailingWhiteSpaceAndPositionsIncrease)
{
    tyx_test_start();
    juce::Font f(resolve_family("Arial"), 15.0f, juce::Font::plain);
    EXPECT_GT(native_width(f, "word  "), native_width(f, "word"));
    EXPECT_EQ(native_width(f, ""), 0);
    std::u32string chars = to_chars("Hello, world");
    std::vector<float> pos(chars.size());
    // native_measure fills in one running width per character, each the position after that
    // character, so the values rise and the last equals the width of the whole string.
    native_measure(f, chars.data(), chars.size(), pos.data());
    for (size_t j = 1; j < pos.size(); ++j)
        EXPECT_GT(pos[j], pos[j - 1]) << j;
    EXPECT_FLOAT_EQ(pos.back(), native_width(f, "Hello, world"));
    // Bigger type, wider text; bold wider than regular.
    EXPECT_GT(native_width(f.withHeight(30.0f), "abc"), native_width(f, "abc"));
    EXPECT_GT(native_width(f.boldened(), "abcdefgh"), native_width(f, "abcdefgh"));

    // The string width follows the switch; toolkit glyphs may be asked for.
    EXPECT_EQ(string_width(f, "word  ", false), f.getStringWidthFloat("word  "));
    native_on on;
    EXPECT_EQ(string_width(f, "word  ", false), native_width(f, "word  "));
    EXPECT_EQ(string_width(f, "word  ", true), f.getStringWidthFloat("word  "));
    double a = 0, b = 0;
    t_jfont *jf = jfont_create("Arial", 0, 0, 12);
    jfont_text_measure(jf, "ab ", &a, nullptr);
    jfont_text_measure(jf, "ab", &b, nullptr);
    EXPECT_GT(a, b);
    jfont_destroy(jf);
}

TEST(TextFonts, OnlyDarkSmallTextIsSmoothed)
{
    tyx_test_start();
    // The cases close in on the two limits: height 16 is smoothed and 20 is not, and with green at
    // 0.2 a red of 0.3 is dark enough but 0.4 is not.
    const struct {
        juce::Colour colour;
        float height;
        bool smoothed;
    } cases[] = {
        {juce::Colours::black, 12, true},
        {juce::Colours::black, 16, true},
        {juce::Colours::black, 20, false},
        {juce::Colours::white, 12, false},
        {juce::Colour::fromFloatRGBA(0.3f, 0.2f, 0, 1), 12, true},
        {juce::Colour::fromFloatRGBA(0.4f, 0.2f, 0, 1), 12, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(native_smoothing(c.colour, c.height), c.smoothed) << c.height;
    jgraphics_setmaxcharheightforsubpixelantialiasing(24);
    EXPECT_TRUE(native_smoothing(juce::Colours::black, 20));
    EXPECT_EQ(jgraphics_getmaxcharheightforsubpixelantialiasing(), 24.0);
}

TEST(TextFonts, AFaceChangeKeepsTheCharacterHeight)
{
    tyx_test_start();
    canvas c;
    jgraphics_set_font_size(c.g, 20);
    // In the toolkit a font's height in points depends on its typeface, so carrying the plain
    // height over to another face could change the character size. Selecting a face has to work
    // the height out again to stay at 20.
    for (const char *face : {"Liberation Serif", "DejaVu Sans", "Liberation Sans"}) {
        jgraphics_select_font_face(c.g, face, 0, 0);
        EXPECT_NEAR(c.g->state->font.font.getHeightInPoints(), 20, 1e-3) << face;
    }
    t_jfont_extents e{};
    jgraphics_font_extents(c.g, &e);
    EXPECT_NEAR(e.ascent + e.descent, e.height, 1e-3);
    EXPECT_EQ(e.max_x_advance, 0);
    // Save and restore cover the font.
    jgraphics_save(c.g);
    jgraphics_set_font_size(c.g, 40);
    jgraphics_restore(c.g);
    EXPECT_NEAR(c.g->state->font.font.getHeightInPoints(), 20, 1e-3);
}

TEST(TextFonts, TheGlyphAnswerAndTheDefaultNames)
{
    tyx_test_start();
    // With native text off the answer follows the exact name: Arial has the character, arial and
    // Verdana do not. With it on, Verdana must give another answer for the same character.
    EXPECT_EQ(jgraphics_fontname_hasglyph("Arial", 0x394), 1);
    EXPECT_EQ(jgraphics_fontname_hasglyph("arial", 0x394), 0);
    EXPECT_EQ(jgraphics_fontname_hasglyph("Verdana", 0x394), 0);
    {
        native_on on;
        EXPECT_NE(jgraphics_fontname_hasglyph("Verdana", 0x394), 0);
    }
    char platform[128], buffer[6];
    // A null buffer of size 0 has to be accepted. The call comes before the default name is
    // changed, and the platform name read after the change must still be the earlier one.
    jfont_copy_juce_platform_fontname(nullptr, 0);
    jfont_set_juce_default_fontname("Some Other Family");
    // The buffer of 6 takes five characters and the closing 0, so the name is cut after its first
    // space.
    jfont_copy_juce_default_fontname(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Some ");
    jfont_copy_juce_platform_fontname(platform, sizeof platform);
    EXPECT_EQ(juce::String(platform), fallback_family()) << "kept from before the change";
    jfont_set_juce_fallback_fontname("DejaVu Sans");
    EXPECT_EQ(resolve_family("No Such Family"), "DejaVu Sans");
}

TEST(TextFonts, LegacyFontsAndWrappedMeasures)
{
    tyx_test_start();
    t_jfont *f = jfont_create_from_tyxfont(3, 12);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->font.getTypefaceName(), fallback_family());
    EXPECT_NEAR(f->font.getHeightInPoints(), 12, 1e-3);
    double w1 = 0, h1 = 0, w3 = 0, h3 = 0, one = 0;
    t_atom_long n1 = 0, n3 = 0;
    jfont_text_measure(f, "alpha beta gamma", &one, nullptr);
    jfont_text_measure_wrapped(f, "alpha beta gamma", 1000, 0, &w1, &h1, &n1);
    EXPECT_EQ(n1, 1);
    // At 0.45 of the one-line width no two words fit together: "alpha beta" alone is 10 of the 16
    // characters. Each word takes its own line, and the two extra lines add two font heights.
    jfont_text_measure_wrapped(f, "alpha beta gamma", one * 0.45, 0, &w3, &h3, &n3);
    EXPECT_EQ(n3, 3);
    EXPECT_LE(w3, one * 0.45);
    EXPECT_NEAR(h3 - h1, 2 * f->font.getHeight(), 1e-3);
    jfont_destroy(f);
}

} // namespace
