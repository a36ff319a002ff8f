// The typefaces the toolkit's fonts find with native text off. The
// toolkit's own FreeType typeface, for each glyph it loads, asks the face
// for the kerning of that glyph before every character the face maps (some
// thousands of calls, about a million instructions a glyph): a patcher's
// first text paid that for each character it showed. These typefaces open
// the face the toolkit would open (the font-file list) and measure text
// from it in the toolkit's own single-precision steps (the advance and the
// kerning over the face's height), asking only for the pairs a text holds;
// a glyph's outline, and all of a text holding a glyph they cannot vouch
// for (one that does not load as a quadratic outline), are the toolkit's
// typeface's, made at the first such use. Fonts named by the toolkit's
// placeholders ("<Sans-Serif>") and families the list has not are the
// toolkit's.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tyx::graphics::text {

// What the toolkit's typeface lookup gives for a font, made this way where
// it can be.
juce::Typeface::Ptr typeface_for(const juce::Font &font);

// Routes the toolkit's typeface lookups here unless a look-and-feel has
// taken them (the system's own look-and-feel routes them here too).
void typeface_install();

void typeface_putback();

} // namespace tyx::graphics::text
