// The toolkit's text calls rerouted through the native glyph arrangement.
#include "graphics/text/hooks_internal.h"

#include "graphics/text/switches_internal.h"

namespace tyx::graphics::text {

namespace {

// The clip comes back in the Graphics' own current coordinates, so it compares directly with the x
// and y the drawing helpers are given.
juce::Rectangle<int> clip_of(juce::Graphics &g) { return g.getClipBounds(); }

} // namespace

// The flag is tested before the switch, so a caller that wants toolkit glyphs gets them whatever
// the switch says. Otherwise the result follows the switch as it stands at the call, and a kept
// width is good only while text_generation() stays the same.
float string_width(const juce::Font &font, const juce::String &text, bool use_toolkit_glyphs)
{
    if (text.isEmpty())
        return 0;
    if (!use_toolkit_glyphs && native_text())
        return native_width(font, text);
    return font.getStringWidthFloat(text);
}

void draw_single_line_text(juce::Graphics &g, native_target *target, juce::Colour colour,
                           const juce::Font &font, const juce::String &text, int x, int y)
{
    // Only the right edge is tested, because the text's width is not known before layout. With a
    // clip from 0 to 100, x = 100 is dropped, while x = -50 is laid out since its end may reach
    // into view.
    if (text.isEmpty() || x >= clip_of(g).getRight())
        return;
    NativeGlyphArrangement a(target);
    a.addLineOfText(font, text, static_cast<float>(x), static_cast<float>(y));
    a.draw(g, {}, colour, target);
}

void draw_multi_line_text(juce::Graphics &g, native_target *target, juce::Colour colour,
                          const juce::Font &font, const juce::String &text, int x, int y,
                          int maxwidth)
{
    if (text.isEmpty() || x >= clip_of(g).getRight())
        return;
    NativeGlyphArrangement a(target);
    a.addJustifiedText(font, text, static_cast<float>(x), static_cast<float>(y),
                       static_cast<float>(maxwidth), juce::Justification::left);
    a.draw(g, {}, colour, target);
}

void draw_text(juce::Graphics &g, native_target *target, juce::Colour colour,
               const juce::Font &font, const juce::String &text, int x, int y, int width,
               int height, int justification, bool ellipsis)
{
    if (text.isEmpty() || !clip_of(g).intersects(juce::Rectangle<int>(x, y, width, height)))
        return;
    NativeGlyphArrangement a(target);
    // The line is laid out at the origin first, already shortened to the width; justifyGlyphs then
    // moves it into the box, so the baseline of 0 here is only provisional.
    a.addCurtailedLineOfText(font, text, 0, 0, static_cast<float>(width), ellipsis);
    a.justifyGlyphs(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                    static_cast<float>(height), justification);
    a.draw(g, {}, colour, target);
}

void draw_fitted_text(juce::Graphics &g, native_target *target, juce::Colour colour,
                      const juce::Font &font, const juce::String &text, int x, int y, int width,
                      int height, int justification, int maxlines, float minscale)
{
    if (text.isEmpty() || width < 1 || height < 1 ||
        !clip_of(g).intersects(juce::Rectangle<int>(x, y, width, height)))
        return;
    NativeGlyphArrangement a(target);
    // The box and the justification go into the layout itself, so no justifyGlyphs call follows as
    // it does in draw_text.
    a.addFittedText(font, text, static_cast<float>(x), static_cast<float>(y),
                    static_cast<float>(width), static_cast<float>(height), justification, maxlines,
                    minscale);
    a.draw(g, {}, colour, target);
}

// There is no clip test here, since x and y are not known before the transform. The text is laid
// out with its baseline starting at (0, 0), the point the transform carries to where the text
// begins.
void draw_text_as_path(juce::Graphics &g, native_target *target, juce::Colour colour,
                       const juce::Font &font, const juce::String &text,
                       const juce::AffineTransform &transform)
{
    if (text.isEmpty())
        return;
    NativeGlyphArrangement a(target);
    a.addLineOfText(font, text, 0, 0);
    a.draw(g, transform, colour, target);
}

int word_fitting(const juce::Font &font, const juce::String &word, float wrapwidth, float *width)
{
    NativeGlyphArrangement a(false);
    a.addLineOfText(font, word, 0, 0);
    int n = a.getNumGlyphs();
    // The small tolerance lets a glyph that ends exactly on the wrap width still fit. With right
    // edges 10, 20, 30 and a wrap width of 25, j stops at 2, giving 2 characters and a width of
    // 20.
    for (int j = 0; j < n; ++j)
        if (a.getGlyphRight(j) - 0.0001f >= wrapwidth) {
            // When even the first glyph is too wide, one character is still answered, so a caller
            // that takes a word piece by piece moves on each time.
            int fit = j >= 1 ? j : 1;
            if (width)
                *width = a.getGlyphRight(fit - 1);
            return fit;
        }
    if (width)
        *width = n ? a.getGlyphRight(n - 1) : 0;
    return n;
}

// The word is laid out from left, so the glyph edges and x share one coordinate space. With left 0
// and right edges 10 and 20, x = 4 gives 0, x = 6 gives 1 and x = 17 gives 2.
int word_x_to_index(const juce::Font &font, const juce::String &word, float left, float x)
{
    NativeGlyphArrangement a(false);
    a.addLineOfText(font, word, left, 0);
    int n = a.getNumGlyphs();
    if (n == 0 || x <= a.getGlyphLeft(0))
        return 0;
    if (x >= a.getGlyphRight(n - 1))
        return n;
    for (int j = 0; j < n; ++j)
        if (x < (a.getGlyphLeft(j) + a.getGlyphRight(j)) * 0.5f)
            return j;
    // Reached when x lies in the right half of the last glyph: the caret goes after the word.
    return n;
}

// The counterpart of word_x_to_index. An index at or below 0, or an empty word, gives left; an
// index at or past the end gives the last glyph's right edge.
float word_index_to_x(const juce::Font &font, const juce::String &word, float left, int index)
{
    NativeGlyphArrangement a(false);
    a.addLineOfText(font, word, left, 0);
    int n = a.getNumGlyphs();
    if (index <= 0 || n == 0)
        return left;
    float right = a.getGlyphRight(n - 1);
    if (index >= n)
        return right;
    // Capped so that no caret inside the word stands right of the one at its end.
    return std::min(a.getGlyphLeft(index), right);
}

} // namespace tyx::graphics::text
