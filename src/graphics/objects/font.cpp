// Fonts: making, sharing and sizing them.
#include "graphics/objects/font_internal.h"

#include <cmath>

#include "graphics/objects/live_internal.h"
#include "graphics/text/engine_internal.h"
#include "graphics/text/faces_internal.h"

namespace {

// No operation of the system changes the font scale.
constexpr double k_fontscale = 1.0;

} // namespace

double jfont_heightratio(const juce::Font &font)
{
    // The toolkit gives the inverse: its point height is the character
    // height of the system's sizes. Native text reads it from its own face,
    // so that no toolkit typeface is made (its first one scans every font).
    float factor = tyx::graphics::text::native_ascent_factor(font);
    if (!(factor > 0)) {
        juce::Typeface::Ptr face = font.getTypefacePtr();
        factor = face ? face->getHeightToPointsFactor() : 0.0f;
    }
    return factor > 0 ? 1.0 / factor : 1.0;
}

void jfont_setcharheight(juce::Font &font, double size)
{
    // The toolkit limits the full height to its own range, but lets a height
    // that is not a number through: such a size changes nothing.
    float height = static_cast<float>(size * k_fontscale * jfont_heightratio(font));
    if (std::isfinite(height))
        font.setHeight(height);
}

extern "C" {

t_jfont *jfont_create(const char *family, t_jgraphics_font_slant slant,
                      t_jgraphics_font_weight weight, double size)
{
    auto *f = new t_jfont;
    tyx::graphics::live_made(tyx::graphics::kind::font);
    int style = (slant != 0 ? juce::Font::italic : 0) | (weight != 0 ? juce::Font::bold : 0);
    // Every name comes out as an installed family: the toolkit draws
    // nothing for a name it cannot find.
    juce::String name = tyx::graphics::text::resolve_family(tyx::graphics::text::from_utf8(family));
    f->font = juce::Font(name, f->font.getHeight(), style);
    jfont_setcharheight(f->font, size);
    return f;
}

t_jfont *jfont_reference(t_jfont *font)
{
    if (font)
        ++font->refcount;
    return font;
}

t_atom_long jfont_destroy(t_jfont *font)
{
    if (!font)
        return 0;
    if (--font->refcount > 0)
        return font->refcount;
    delete font;
    tyx::graphics::live_freed(tyx::graphics::kind::font);
    return 0;
}

void jfont_set_font_size(t_jfont *font, double size)
{
    if (font)
        jfont_setcharheight(font->font, size);
}

void jfont_set_underline(t_jfont *font, char underline)
{
    if (font)
        font->font.setUnderline(underline != 0);
}

double jfont_get_heighttocharheightratio(t_jfont *font)
{
    return font ? jfont_heightratio(font->font) : 1.0;
}

double jgraphics_getfontscale(void) { return k_fontscale; }

} // extern "C"
