// Fonts beyond the plug-in interface: the installed-font list and its
// style filter, the toolkit's default and fallback names, the glyph answer
// the patcher view asks for, and a box's own font.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

#include "tyx/jfont.h"

namespace tyx::graphics::text {

// The names without their style variants: a name ending in " bold",
// " italic", " bold italic", " bolditalic", " oblique", " bold oblique" or
// " boldoblique" (letter case ignored) goes when the list holds its base
// exactly, or its base followed by " plain" (letter case ignored).
juce::StringArray without_style_variants(const juce::StringArray &names);

void fonts_putback();

} // namespace tyx::graphics::text

// Fills the array with the installed families, style variants dropped.
void getAllAvailableFontNames(juce::StringArray &names);

extern "C" {
void jfont_set_juce_default_fontname(const char *name);
void jfont_set_juce_fallback_fontname(const char *name);
void jfont_copy_juce_default_fontname(char *buffer, size_t size);
// A null buffer keeps the current default name; otherwise the kept name is
// copied out.
void jfont_copy_juce_platform_fontname(char *buffer, size_t size);
// With native text on, 1; otherwise 1 only for "Arial" exactly.
t_atom_long jgraphics_fontname_hasglyph(const char *name, t_atom_long character);
// A new font of the box's "fontname", face and "fontsize"; null for null.
t_jfont *jbox_createfont(struct _jbox *box);
// What jbox_createfont makes a box's font of, and the font of those; a null
// box gives all zero.
typedef struct {
    symbol *name; // null for none
    t_atom_long slant, weight;
    double size;
} t_jbox_fontparams;
void jbox_getfontparams(struct _jbox *box, t_jbox_fontparams *params);
t_jfont *jbox_createfont_from(const t_jbox_fontparams *params);
}
