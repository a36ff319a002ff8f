// One line of the native arrangement: its characters, its font, where it
// starts (x, baseline y) and the right edge of each character measured
// from x. Breaking, splitting, curtailing and justifying work on the
// measured positions alone and measure nothing again, except curtailing,
// which measures the shortened text.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/text/engine_internal.h"

namespace tyx::graphics::text {

struct text_line {
    std::u32string text; // the characters in use
    juce::Font font;
    float x = 0, y = 0;
    std::vector<float> pos; // one per character; the last is the width
    measure_fn measure = native_measure;

    // A line of the text with its trailing line breaks dropped, measured.
    text_line(std::u32string chars, const juce::Font &f, float left, float baseline, measure_fn m);
    // Characters start .. start + count - 1 of the source (limited to it,
    // trailing line breaks dropped), starting where its first character
    // stood, with the source's positions measured from there.
    text_line(const text_line &source, int start, int count);

    int count() const { return static_cast<int>(text.size()); }
    float width() const { return pos.empty() ? 0.0f : pos.back(); }
    float right() const { return x + width(); }
    // Left edge of character i from x: 0 for the first.
    float left_of(int i) const { return i > 0 ? pos[static_cast<size_t>(i) - 1] : 0.0f; }
    void bounds(float &l, float &t, float &r, float &b) const;

    void chop_line_breaks();
    // Keeps characters 0 .. index and answers the rest as a new line; null
    // when nothing comes after index.
    std::unique_ptr<text_line> split(int index);
    // Breaks the line where it passes the width (at the last white space
    // when there is one); the next line starts at this line's x, one font
    // height lower. Null when the line fits and holds no line break.
    std::unique_ptr<text_line> break_at(float maxwidth);
    void justify_horizontally(float left, float width, int justification);
    // Shortens the text to what fits in the width, ending it with "..."
    // when asked; unchanged when all or nothing fits.
    void curtail(float maxwidth, bool ellipsis);
};

bool is_line_break(char32_t c);
// The toolkit's white space, line breaks included.
bool is_white(char32_t c);

} // namespace tyx::graphics::text
