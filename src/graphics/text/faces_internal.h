// The typefaces behind the fonts: which installed family a font name comes
// out as, and the FreeType faces the native engine measures and draws
// with, each opened once and kept until the layer shuts down.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

namespace tyx::graphics::text {

// The installed families, in the toolkit's order (sorted, one each): with
// native text on, the families fontconfig knows (no font folder is read and
// no toolkit font made); otherwise the families of the toolkit's font files
// (the font-file list).
const juce::StringArray &installed_families();

// The installed family a font name is drawn in: the name itself when it is
// installed (letter case ignored), a metric twin for a few common names
// ("Times New Roman" in "Liberation Serif" when there is one), the default
// family for an empty name, and the fallback family for every other name
// ("Arial" and "Geneva" among them, unless installed).
juce::String resolve_family(const juce::String &name);

// The names the toolkit uses for its default and its fallback typeface
// (changed by the preferences); both start as the fallback family found
// among the installed ones ("Liberation Sans", else "DejaVu Sans", else the
// first installed).
juce::String default_family();
void set_default_family(const juce::String &name);
juce::String fallback_family();
void set_fallback_family(const juce::String &name);

// One opened typeface. Metrics are in font units.
struct face {
    void *ft = nullptr; // FT_Face
    int32_t ascender = 0, descender = 0, units_per_em = 1;
    bool kerning = false;
    // The ascender over the ascender-to-descender span, in single precision
    // as the toolkit reckons its typeface's ascent; 0 when the face has no span.
    float ascent_factor = 0;
    // Advances in font units of the first 256 characters (-1: not yet read).
    int32_t ascii[256];
    uint32_t glyph_of_ascii[256];
};

// The face for a family and style, or null when nothing can be opened.
face *face_for(const juce::String &family, bool bold, bool italic);
// The face of a toolkit font: its family resolved, its style flags.
face *face_for(const juce::Font &font);

// The glyph index and advance (font units) of a character in the face.
uint32_t face_glyph(face *f, uint32_t c);
int32_t face_advance(face *f, uint32_t c, uint32_t *glyph);
// The kerning between two glyphs, font units; 0 when the face has none.
int32_t face_kerning(face *f, uint32_t left, uint32_t right);

// Pixels per font unit of a toolkit font: its full height over the face's
// ascender to descender span, as the toolkit scales its own glyphs.
double face_scale(const face *f, const juce::Font &font);

// A font's ascent factor (its typeface's ascent and height-to-points factor),
// ascent, descent and point height. With native text
// on they come from the font's native face (a family name, not one of the
// toolkit's placeholder names such as "<Sans-Serif>"), the same figures the
// toolkit's typeface gives but without making one; otherwise the toolkit's.
float native_ascent_factor(const juce::Font &font); // 0: the toolkit's are used
float font_ascent(const juce::Font &font);
float font_descent(const juce::Font &font);
float font_points(const juce::Font &font);

void faces_putback();

} // namespace tyx::graphics::text
