// The toolkit's text calls as the system's own helpers, following the
// native-text switch: single and multi-line text, text in a box, fitted
// text, text under a transform, string widths, and the word measuring of a
// text editor. JUCE 7 cannot be changed from outside, so the toolkit's own
// Graphics calls, Font::getStringWidthFloat and its text editor keep the
// toolkit's glyphs; the system's code calls these instead.
//
// A Graphics does not tell its colour, so each drawing helper is given it.
// Native text needs an image of the drawing layer's own (the target);
// without one the toolkit's glyphs are drawn.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "graphics/text/arrangement_internal.h"

namespace tyx::graphics::text {

// The width of the text: natively (trailing white space included) unless
// toolkit glyphs are asked for or native text is off; 0 for empty text.
float string_width(const juce::Font &font, const juce::String &text, bool use_toolkit_glyphs);

// Each draws nothing for empty text, and nothing where the condition of
// the toolkit's call fails: single and multi-line text starting at or right
// of the clip's right edge, boxed and fitted text outside the clip (fitted
// text also with a width or height below 1).
void draw_single_line_text(juce::Graphics &g, native_target *target, juce::Colour colour,
                           const juce::Font &font, const juce::String &text, int x, int y);
void draw_multi_line_text(juce::Graphics &g, native_target *target, juce::Colour colour,
                          const juce::Font &font, const juce::String &text, int x, int y,
                          int maxwidth);
void draw_text(juce::Graphics &g, native_target *target, juce::Colour colour,
               const juce::Font &font, const juce::String &text, int x, int y, int width,
               int height, int justification, bool ellipsis);
void draw_fitted_text(juce::Graphics &g, native_target *target, juce::Colour colour,
                      const juce::Font &font, const juce::String &text, int x, int y, int width,
                      int height, int justification, int maxlines, float minscale);
void draw_text_as_path(juce::Graphics &g, native_target *target, juce::Colour colour,
                       const juce::Font &font, const juce::String &text,
                       const juce::AffineTransform &transform);

// A text editor's words, laid out as they are drawn. The characters of a
// word that fit a wrap width it is wider than (at least 1), and the width
// they take.
int word_fitting(const juce::Font &font, const juce::String &word, float wrapwidth, float *width);
// The caret index for x in a word laid out from left: before the first
// glyph whose middle lies right of x.
int word_x_to_index(const juce::Font &font, const juce::String &word, float left, float x);
// The x of the caret before character index of the word laid out from left.
float word_index_to_x(const juce::Font &font, const juce::String &word, float left, int index);

} // namespace tyx::graphics::text
