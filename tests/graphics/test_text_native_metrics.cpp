// Native text measures without the toolkit's fonts: the families come from
// fontconfig, a font's ascent, descent and character height from its native
// face, the same figures the toolkit's typeface gives, and measuring opens
// no face file but the native engine's own.
#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "graphics/objects/font_internal.h"
#include "graphics/text/faces_internal.h"
#include "graphics/text/switches_internal.h"
#include "support/start.h"
#include "tyx/jfont.h"
#include "tyx/jtextlayout.h"

using namespace tyx::graphics::text;

namespace {

// Every face file FreeType is asked to open in this process, by path.
std::multiset<std::string> g_opened;

struct native_on {
    native_on() { jgraphics_setnativetextrendering(1); }
    ~native_on() { jgraphics_setnativetextrendering(0); }
};

} // namespace

// Both the toolkit's scan of the font folders and the native engine open
// their faces here; counted, then passed on to FreeType.
extern "C" FT_Error FT_New_Face(FT_Library library, const char *path, FT_Long index, FT_Face *out)
{
    using open_fn = FT_Error (*)(FT_Library, const char *, FT_Long, FT_Face *);
    static auto real = reinterpret_cast<open_fn>(dlsym(RTLD_NEXT, "FT_New_Face"));
    g_opened.insert(path ? path : "");
    return real ? real(library, path, index, out) : FT_Err_Cannot_Open_Resource;
}

TEST(TextNativeMetrics, NativeMeasuringOpensOnlyTheFacesItMeasuresWith)
{
    tyx_test_start();
    native_on on;
    g_opened.clear();
    t_jfont *f = jfont_create("Arial", 0, 0, 12);
    ASSERT_NE(f, nullptr);
    double w = 0, h = 0, ww = 0, wh = 0;
    t_atom_long lines = 0;
    jfont_text_measure(f, "M", &w, &h);
    jfont_text_measure_wrapped(f, "if 1 then send quit", 1e9, 0, &ww, &wh, &lines);
    t_jfont_extents e{};
    jfont_extents(f, &e);
    jfont_destroy(f);
    EXPECT_GT(w, 0);
    EXPECT_GT(ww, w);
    EXPECT_EQ(lines, 1);
    EXPECT_GT(e.ascent, e.descent);
    // One face, opened once: no folder of fonts was scanned.
    EXPECT_EQ(g_opened.size(), 1u);
}

TEST(TextNativeMetrics, TheNativeFamiliesAreTheToolkits)
{
    tyx_test_start();
    juce::StringArray toolkit = installed_families();
    juce::StringArray native;
    {
        native_on on;
        native = installed_families();
    }
    EXPECT_EQ(native, toolkit);
    EXPECT_FALSE(native.isEmpty());
}

TEST(TextNativeMetrics, NativeAscentDescentAndHeightAreTheToolkitTypefaces)
{
    tyx_test_start();
    const char *const names[] = {
        "Arial",        "Times New Roman", "Courier",       "DejaVu Sans Mono",
        "DejaVu Serif", "Liberation Sans", "No Such Family"};
    const double sizes[] = {7, 10.5, 12, 37};
    for (const char *name : names)
        for (int style = 0; style < 4; ++style)
            for (double size : sizes) {
                SCOPED_TRACE(std::string(name) + " style " + std::to_string(style) + " size " +
                             std::to_string(size));
                t_jfont *toolkit = jfont_create(name, style & 2, style & 1, size);
                double ratio = jfont_get_heighttocharheightratio(toolkit);
                t_jfont_extents te{};
                jfont_extents(toolkit, &te);
                native_on on;
                t_jfont *native = jfont_create(name, style & 2, style & 1, size);
                EXPECT_EQ(native->font.getHeight(), toolkit->font.getHeight());
                EXPECT_EQ(jfont_get_heighttocharheightratio(native), ratio);
                t_jfont_extents ne{};
                jfont_extents(native, &ne);
                EXPECT_EQ(ne.ascent, te.ascent);
                EXPECT_EQ(ne.descent, te.descent);
                EXPECT_EQ(font_points(native->font), toolkit->font.getHeightInPoints());
                jfont_destroy(native);
                jfont_destroy(toolkit);
            }
}

TEST(TextNativeMetrics, ToolkitPlaceholderNamesKeepTheToolkitsFigures)
{
    tyx_test_start();
    native_on on;
    juce::Font placeholder(juce::Font::getDefaultSansSerifFontName(), 14.0f, 0);
    EXPECT_EQ(native_ascent_factor(placeholder), 0.0f);
    EXPECT_EQ(font_ascent(placeholder), placeholder.getAscent());
    EXPECT_EQ(font_descent(placeholder), placeholder.getDescent());
}
