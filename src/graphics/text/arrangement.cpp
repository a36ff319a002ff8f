// The native glyph arrangement: lines in native mode, the toolkit's own
// arrangement otherwise.
#include "graphics/text/arrangement_internal.h"

#include <algorithm>

#include "graphics/text/faces_internal.h"
#include "graphics/text/switches_internal.h"

namespace tyx::graphics::text {

// Text is laid out in one of two modes, told apart by whether toolkit is set; when it is,
// operations go to it and lines stays empty. In native mode the add calls append text_line
// objects, each with its own origin, font and table of character positions. Glyph queries walk the
// lines, counting characters, to find the one that holds an index, then add its origin to the
// position within it. Removing glyphs therefore renumbers those that follow. draw hands the lines
// to the native engine, or rebuilds them as toolkit glyphs when the target does not allow that.
NativeGlyphArrangement::NativeGlyphArrangement(bool use_toolkit_glyphs)
{
    if (use_toolkit_glyphs || !native_text())
        toolkit = std::make_unique<juce::GlyphArrangement>();
}

NativeGlyphArrangement::NativeGlyphArrangement(const native_target *target)
{
    if (!native_allowed(target))
        toolkit = std::make_unique<juce::GlyphArrangement>();
}

NativeGlyphArrangement::NativeGlyphArrangement(bool native, measure_fn m)
    : measure(m ? m : native_measure)
{
    if (!native)
        toolkit = std::make_unique<juce::GlyphArrangement>();
}

NativeGlyphArrangement::NativeGlyphArrangement(const NativeGlyphArrangement &other)
{
    *this = other;
}

// Takes over the other's mode as well as its contents. Each line is cloned, so moving or cutting
// lines in one arrangement leaves the other alone.
NativeGlyphArrangement &NativeGlyphArrangement::operator=(const NativeGlyphArrangement &other)
{
    // Without this test, clearing lines would empty the source before it is copied.
    if (this == &other)
        return *this;
    measure = other.measure;
    toolkit = other.toolkit ? std::make_unique<juce::GlyphArrangement>(*other.toolkit) : nullptr;
    lines.clear();
    for (const auto &l : other.lines)
        lines.push_back(std::make_unique<text_line>(*l));
    return *this;
}

NativeGlyphArrangement::~NativeGlyphArrangement() = default;

// The mode and the measuring function stay as they were.
void NativeGlyphArrangement::clear()
{
    if (toolkit)
        toolkit->clear();
    lines.clear();
}

// The y given is the baseline: getGlyphTop subtracts the ascent from it.
void NativeGlyphArrangement::addLineOfText(const juce::Font &font, const juce::String &text,
                                           float x, float y)
{
    if (toolkit)
        return toolkit->addLineOfText(font, text, x, y);
    lines.push_back(std::make_unique<text_line>(to_chars(text), font, x, y, measure));
}

void NativeGlyphArrangement::addCurtailedLineOfText(const juce::Font &font,
                                                    const juce::String &text, float x, float y,
                                                    float maxwidth, bool ellipsis)
{
    if (toolkit)
        return toolkit->addCurtailedLineOfText(font, text, x, y, maxwidth, ellipsis);
    auto line = std::make_unique<text_line>(to_chars(text), font, x, y, measure);
    line->curtail(maxwidth, ellipsis);
    lines.push_back(std::move(line));
}

void NativeGlyphArrangement::addJustifiedText(const juce::Font &font, const juce::String &text,
                                              float x, float y, float maxwidth, int justification)
{
    if (toolkit)
        return toolkit->addJustifiedText(font, text, x, y, maxwidth,
                                         juce::Justification(justification));
    auto line = std::make_unique<text_line>(to_chars(text), font, x, y, measure);
    while (line) {
        // The break comes first: justifying needs the line at its final length, and the rest must
        // be in hand before line is moved away.
        std::unique_ptr<text_line> next = line->break_at(maxwidth);
        line->justify_horizontally(x, maxwidth, justification);
        lines.push_back(std::move(line));
        line = std::move(next);
    }
}

void NativeGlyphArrangement::addFittedText(const juce::Font &font, const juce::String &text,
                                           float x, float y, float width, float height,
                                           int justification, int maxlines, float minscale)
{
    if (toolkit)
        return toolkit->addFittedText(font, text, x, y, width, height,
                                      juce::Justification(justification), maxlines, minscale);
    // The font is never shrunk: one line is shortened, more are wrapped.
    if (maxlines == 1)
        addCurtailedLineOfText(font, text, x, y, width, true);
    else
        addJustifiedText(font, text, x, y, width, justification);
    // These are the vertical bits. Without one of them the text keeps y as its first baseline;
    // with one, the block is moved to fit between y and y + height.
    if (justification & (8 | 16 | 32))
        justifyGlyphs(x, y, width, height, justification);
}

// All lines move by the same amount, so their places relative to each other are kept.
void NativeGlyphArrangement::justifyGlyphs(float x, float y, float width, float height,
                                           int justification)
{
    if (toolkit)
        return toolkit->justifyGlyphs(0, toolkit->getNumGlyphs(), x, y, width, height,
                                      juce::Justification(justification));
    if (lines.empty())
        return;
    float l, t, r, b;
    getBoundingBox(l, t, r, b);
    // Right is tested before centred, and 64 leaves the horizontal place alone. Centred with x 10,
    // width 100 and a box from 10 to 50, dx is (100 - 40) * 0.5 + 0 = 30, which puts the box at 40
    // to 80.
    float dx = (justification & 2)    ? x + width - r
               : (justification & 4)  ? (width - (r - l)) * 0.5f + x - l
               : (justification & 64) ? 0.0f
                                      : x - l;
    float dy = (justification & 8)    ? y - t
               : (justification & 16) ? y + height - b
                                      : (height - (b - t)) * 0.5f + y - t;
    for (auto &line : lines) {
        line->x += dx;
        line->y += dy;
    }
}

// Cuts the range out by keeping the head of its first line and the tail of its last. With lines
// "abcd" and "efgh", removing 4 glyphs from 2 gives before = 2 and after = 6 - 4 = 2, leaving "ab"
// and "gh". A range inside one line splits it in two.
void NativeGlyphArrangement::removeRangeOfGlyphs(int start, int count)
{
    if (toolkit)
        return toolkit->removeRangeOfGlyphs(start, count);
    int total = getNumGlyphs();
    if (count == 0 || start < 0)
        return;
    // A negative count means everything from start on.
    if (count < 0)
        count = total - start;
    if (start == 0 && count >= total) {
        lines.clear();
        return;
    }
    int firststart = 0, laststart = 0;
    const text_line *f = getLineWithGlyphIndex(start, &firststart);
    if (!f)
        return;
    const text_line *l = getLineWithGlyphIndex(start + count - 1, &laststart);
    // The range runs past the last glyph, so it ends in the last line. There is one, since f was
    // found.
    if (!l) {
        l = lines.back().get();
        laststart = total - l->count();
    }
    // The search needs no end test, because both pointers come from lines.
    auto index_of = [&](const text_line *p) {
        size_t i = 0;
        while (lines[i].get() != p)
            ++i;
        return i;
    };
    // Lines strictly between the two are wholly inside the range and go at once; the last line
    // then sits right behind the first.
    size_t fi = index_of(f), li = index_of(l);
    if (li > fi + 1)
        lines.erase(lines.begin() + static_cast<long>(fi) + 1,
                    lines.begin() + static_cast<long>(li));
    li = fi == li ? fi : fi + 1;
    int end = start + count; // first glyph after the range
    text_line &last = *lines[li];
    int after = end - laststart; // its first character after the range
    // The tail is copied out before any line is cut or replaced, as in the one-line case first and
    // last are the same object.
    std::unique_ptr<text_line> rest;
    if (after < last.count())
        rest = std::make_unique<text_line>(last, after, last.count() - after);
    // This refers to the line object, not to its slot in the vector, so the insert or erase below
    // leaves it valid.
    text_line &first = *lines[fi];
    int before = start - firststart;
    if (fi != li) {
        if (rest)
            lines[li] = std::move(rest);
        else
            lines.erase(lines.begin() + static_cast<long>(li));
    } else if (rest) {
        lines.insert(lines.begin() + static_cast<long>(fi) + 1, std::move(rest));
    }
    // text and pos are cut alike to keep one position per character. With no head left the whole
    // line goes; a tail from the same line already stands behind it and survives.
    if (before > 0) {
        first.text.resize(static_cast<size_t>(before));
        first.pos.resize(static_cast<size_t>(before));
    } else {
        lines.erase(lines.begin() + static_cast<long>(fi));
    }
}

void NativeGlyphArrangement::draw(juce::Graphics &g, const juce::AffineTransform &transform,
                                  juce::Colour colour, native_target *target) const
{
    if (toolkit) {
        g.saveState();
        g.setColour(colour);
        if (transform.isIdentity())
            toolkit->draw(g);
        else
            toolkit->draw(g, transform);
        g.restoreState();
        return;
    }
    if (target && native_allowed(target)) {
        // Works on a copy, so the caller's target keeps its transform.
        native_target t = *target;
        t.transform = transform.followedBy(target->transform);
        for (const auto &line : lines)
            native_draw_line(t, line->font, colour, line->text, line->pos.data(), line->x, line->y);
        return;
    }
    // No image of ours behind the Graphics: the toolkit's glyphs, line by
    // line where the native lines stand.
    juce::GlyphArrangement ga;
    // The toolkit spaces the characters by its own measures here, so they may not fall exactly
    // where getGlyphLeft puts them.
    for (const auto &line : lines)
        ga.addLineOfText(line->font, from_chars(line->text), line->x, line->y);
    g.saveState();
    g.setColour(colour);
    ga.draw(g, transform);
    g.restoreState();
}

void NativeGlyphArrangement::getBoundingBox(float &left, float &top, float &right,
                                            float &bottom) const
{
    if (toolkit) {
        juce::Rectangle<float> r = toolkit->getBoundingBox(0, -1, true);
        left = r.getX();
        top = r.getY();
        right = r.getRight();
        bottom = r.getBottom();
        return;
    }
    // With no lines the box is all zeros.
    left = top = right = bottom = 0;
    bool any = false;
    for (const auto &line : lines) {
        float l, t, r, b;
        line->bounds(l, t, r, b);
        // The first line sets the box outright. Merging it with the zeros would pull in the
        // origin: a line from 20 to 60 would report a left of 0.
        if (!any) {
            left = l, top = t, right = r, bottom = b;
            any = true;
        } else {
            left = std::min(left, l);
            top = std::min(top, t);
            right = std::max(right, r);
            bottom = std::max(bottom, b);
        }
    }
}

int NativeGlyphArrangement::getNumGlyphs() const
{
    if (toolkit)
        return toolkit->getNumGlyphs();
    int n = 0;
    for (const auto &line : lines)
        n += line->count();
    return n;
}

// Counts changes from one glyph or line to the next, not distinct values: baselines 10, 10, 20, 10
// give 3. The start value lies far from usual baselines, so the first one counts.
int NativeGlyphArrangement::getNumLinesWithDifferentBaselines() const
{
    int n = 0;
    float previous = -1e8f;
    if (toolkit) {
        for (int i = 0; i < toolkit->getNumGlyphs(); ++i) {
            float y = toolkit->getGlyph(i).getBaselineY();
            if (y != previous)
                ++n;
            previous = y;
        }
        return n;
    }
    for (const auto &line : lines) {
        if (line->y != previous)
            ++n;
        previous = line->y;
    }
    return n;
}

// With two lines of 4 glyphs, index 5 passes the first and is found in the second, with first set
// to 4. Empty lines are never the answer. When null is returned, first is left untouched, and
// toolkit mode always gets null.
const text_line *NativeGlyphArrangement::getLineWithGlyphIndex(int index, int *first) const
{
    if (toolkit || index < 0)
        return nullptr;
    int running = 0;
    for (const auto &line : lines) {
        if (running + line->count() > index) {
            if (first)
                *first = running;
            return line.get();
        }
        running += line->count();
    }
    return nullptr;
}

namespace {

// Answers of glyph queries outside the glyphs: 0.
bool toolkit_glyph(const juce::GlyphArrangement *ga, int index)
{
    return index >= 0 && index < ga->getNumGlyphs();
}

} // namespace

float NativeGlyphArrangement::getGlyphBaselineY(int index) const
{
    if (toolkit)
        return toolkit_glyph(toolkit.get(), index) ? toolkit->getGlyph(index).getBaselineY() : 0;
    int first = 0;
    const text_line *l = getLineWithGlyphIndex(index, &first);
    return l ? l->y : 0;
}

float NativeGlyphArrangement::getGlyphLeft(int index) const
{
    if (toolkit)
        return toolkit_glyph(toolkit.get(), index) ? toolkit->getGlyph(index).getLeft() : 0;
    int first = 0;
    const text_line *l = getLineWithGlyphIndex(index, &first);
    return l ? l->x + l->left_of(index - first) : 0;
}

float NativeGlyphArrangement::getGlyphRight(int index) const
{
    if (toolkit)
        return toolkit_glyph(toolkit.get(), index) ? toolkit->getGlyph(index).getRight() : 0;
    int first = 0;
    const text_line *l = getLineWithGlyphIndex(index, &first);
    // pos holds each character's right edge measured from the line's x: with x 10 and pos 5, 12,
    // glyph 1 ends at 22.
    return l ? l->x + l->pos[static_cast<size_t>(index - first)] : 0;
}

float NativeGlyphArrangement::getGlyphTop(int index) const
{
    if (toolkit)
        return toolkit_glyph(toolkit.get(), index) ? toolkit->getGlyph(index).getTop() : 0;
    int first = 0;
    const text_line *l = getLineWithGlyphIndex(index, &first);
    // The height comes from the font, so glyphs of one line share the same top whatever their
    // shape.
    return l ? l->y - font_ascent(l->font) : 0;
}

float NativeGlyphArrangement::getGlyphBottom(int index) const
{
    if (toolkit)
        return toolkit_glyph(toolkit.get(), index) ? toolkit->getGlyph(index).getBottom() : 0;
    int first = 0;
    const text_line *l = getLineWithGlyphIndex(index, &first);
    return l ? l->y + font_descent(l->font) : 0;
}

// An index outside the glyphs gives a box of zeros, as each of the four queries answers 0.
void NativeGlyphArrangement::getGlyphBox(int index, float &left, float &top, float &right,
                                         float &bottom) const
{
    left = getGlyphLeft(index);
    top = getGlyphTop(index);
    right = getGlyphRight(index);
    bottom = getGlyphBottom(index);
}

juce::juce_wchar NativeGlyphArrangement::getGlyphCharacter(int index) const
{
    if (toolkit)
        return toolkit_glyph(toolkit.get(), index) ? toolkit->getGlyph(index).getCharacter() : 0;
    int first = 0;
    const text_line *l = getLineWithGlyphIndex(index, &first);
    return l ? static_cast<juce::juce_wchar>(l->text[static_cast<size_t>(index - first)]) : 0;
}

} // namespace tyx::graphics::text
