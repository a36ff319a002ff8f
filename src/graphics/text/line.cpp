// The line model: pure logic over the measured positions of a line.
#include "graphics/text/line_internal.h"

#include <algorithm>

#include "graphics/text/faces_internal.h"

namespace tyx::graphics::text {

bool is_line_break(char32_t c) { return c == U'\r' || c == U'\n'; }

bool is_white(char32_t c)
{
    return juce::CharacterFunctions::isWhitespace(static_cast<juce::juce_wchar>(c));
}

// A null measure function means native_measure. The line breaks go before measuring, so pos gets
// exactly one entry for each character kept.
text_line::text_line(std::u32string chars, const juce::Font &f, float left, float baseline,
                     measure_fn m)
    : text(std::move(chars)), font(f), x(left), y(baseline), measure(m ? m : native_measure)
{
    chop_line_breaks();
    pos.resize(text.size());
    if (!text.empty())
        measure(font, text.data(), text.size(), pos.data());
}

// Nothing is measured: the positions are copied and shifted. With x = 5 and positions 10, 20, 30,
// 40, start 2 and count 2 give x = 25 and positions 10, 20.
text_line::text_line(const text_line &source, int start, int count)
    : font(source.font), x(source.x), y(source.y), measure(source.measure)
{
    int n = source.count();
    if (n == 0)
        return;
    start = std::clamp(start, 0, n - 1);
    count = std::clamp(count, 0, n - start);
    while (count > 0 && is_line_break(source.text[static_cast<size_t>(start + count - 1)]))
        --count;
    text = source.text.substr(static_cast<size_t>(start), static_cast<size_t>(count));
    float origin = source.left_of(start);
    x = source.x + origin;
    pos.resize(text.size());
    for (int i = 0; i < count; ++i)
        pos[static_cast<size_t>(i)] = source.pos[static_cast<size_t>(start + i)] - origin;
}

void text_line::bounds(float &l, float &t, float &r, float &b) const
{
    l = x;
    r = right();
    t = y - font_ascent(font);
    b = y + font_descent(font);
}

void text_line::chop_line_breaks()
{
    size_t n = text.size();
    while (n > 0 && is_line_break(text[n - 1]))
        --n;
    text.resize(n);
    // The constructor calls this while pos is still empty, so pos is only ever shortened here,
    // never grown.
    if (pos.size() > n)
        pos.resize(n);
}

std::unique_ptr<text_line> text_line::split(int index)
{
    // A break at the last character leaves nothing for a next line: no
    // empty line is made below it.
    if (index < 0 || index >= count() - 1)
        return nullptr;
    // The rest must be copied out before this line is cut, as the two resizes below discard it.
    auto next = std::make_unique<text_line>(*this, index + 1, count() - index - 1);
    text.resize(static_cast<size_t>(index) + 1);
    pos.resize(static_cast<size_t>(index) + 1);
    return next;
}

std::unique_ptr<text_line> text_line::break_at(float maxwidth)
{
    int n = count();
    if (n == 0)
        return nullptr;
    // k is the last character that may stay, and white the last white space seen after the first
    // character.
    int k = -1, white = -1;
    if (is_line_break(text[0])) {
        k = 0;
    } else {
        // Starting at 1 keeps the first character on this line even when it alone is too wide, so
        // a break always leaves something here.
        for (int j = 1; j < n; ++j) {
            char32_t c = text[static_cast<size_t>(j)];
            // White space is noted before the width test, so a space that itself overflows stays
            // on this line. With "ab cd" at 10 a character and a width of 25, the space ends at
            // 30, and the line splits into "ab " and "cd".
            if (is_white(c))
                white = j;
            if (is_line_break(c)) {
                k = j;
                break;
            }
            if (pos[static_cast<size_t>(j)] > maxwidth) {
                k = j - 1;
                break;
            }
        }
    }
    if (k < 0)
        return nullptr;
    int b = k;
    // A carriage return and line feed pair counts as one break; splitting between them would start
    // the next line with the line feed.
    if (k + 1 < n && text[static_cast<size_t>(k)] == U'\r' &&
        text[static_cast<size_t>(k) + 1] == U'\n')
        b = k + 1;
    else if (white >= 1)
        b = white;
    std::unique_ptr<text_line> next = split(b);
    if (next) {
        // The split left the next line where its first character stood, so it is moved back to
        // this line's start.
        next->x = x;
        next->y = y + font.getHeight();
    }
    // Needed even when split gave null: "ab" followed by a line feed makes no next line but still
    // loses its break.
    chop_line_breaks();
    return next;
}

void text_line::justify_horizontally(float left, float width, int justification)
{
    if (justification & (1 | 64))
        return;
    if (justification & 4)
        x = left + (width - this->width()) * 0.5f;
    else if (justification & 2)
        x = left + width - this->width();
}

void text_line::curtail(float maxwidth, bool ellipsis)
{
    int n = count();
    int i = n - 1;
    while (i >= 0 && pos[static_cast<size_t>(i)] > maxwidth)
        --i;
    if (i < 0 || i == n - 1)
        return;
    // One more character gives way to the dots, unless only one is left. With five characters of
    // 10 and a width of 35, three fit, so two are kept before "...".
    if (ellipsis && i >= 1)
        --i;
    std::u32string kept = text.substr(0, static_cast<size_t>(i) + 1);
    if (ellipsis)
        kept += U"...";
    *this = text_line(std::move(kept), font, x, y, measure);
}

} // namespace tyx::graphics::text
