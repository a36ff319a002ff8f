// The native text engine: one line of text measured with the glyph advances
// of its FreeType face (trailing white space included) and drawn by
// FreeType straight into the pixels of an image the drawing layer owns,
// under that image's clip. Nothing else is drawn natively: a component's
// Graphics gets the toolkit's glyphs.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <string>

namespace tyx::graphics::text {

// Where native text may go: an image, the clip in its pixels (any number of
// rectangles), and the transform from the caller's coordinates to the
// image's pixels. The Graphics over the image draws what the engine cannot
// (text turned or sheared).
struct native_target {
    juce::Image image;
    juce::Graphics *graphics = nullptr;
    juce::RectangleList<int> clip;
    juce::AffineTransform transform;
};

// Whether text may be drawn natively into the target now: the switch is on,
// the target has an image, and the image is opaque or the transparent-
// images switch is on.
bool native_allowed(const native_target *t);

// The character height of a toolkit font (its point height: the sizes of
// the system are character heights).
float char_height(const juce::Font &font);

// Measures n characters: out[j] is the right edge of character j from the
// start of the line. What a line of the arrangement is measured with; tests
// give their own.
using measure_fn = void (*)(const juce::Font &font, const char32_t *text, size_t n, float *out);
void native_measure(const juce::Font &font, const char32_t *text, size_t n, float *out);
// The advance of the whole text, trailing white space included.
float native_width(const juce::Font &font, const juce::String &text);

// Dark text (red + green + blue at most 0.5) no taller than the switch's
// height is drawn with font smoothing (light hinting); other text unhinted.
bool native_smoothing(juce::Colour colour, float charheight);

// Draws one line with its baseline starting at (x, y) in the caller's
// coordinates, each character at its measured position, in the colour.
void native_draw_line(native_target &t, const juce::Font &font, juce::Colour colour,
                      const std::u32string &text, const float *positions, float x, float y);

// Text from outside as a toolkit string: each byte that does not start a
// well-formed UTF-8 character becomes U+FFFD (the toolkit's own reader
// walks past the end of some malformed text). Null is empty.
juce::String from_utf8(const char *utf8);

// The text as characters (UTF-32), and back.
std::u32string to_chars(const juce::String &s);
juce::String from_chars(const std::u32string &s);

} // namespace tyx::graphics::text
