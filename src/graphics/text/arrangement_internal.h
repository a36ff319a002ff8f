// The glyph arrangement every piece of text is laid out in. Its mode is
// fixed when it is made: native, it holds whole lines measured and drawn by
// the native engine (one glyph per character, numbered through the lines);
// toolkit, it forwards each operation to a toolkit arrangement it owns.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

#include "graphics/text/engine_internal.h"
#include "graphics/text/line_internal.h"

namespace tyx::graphics::text {

class NativeGlyphArrangement {
public:
    // Native when toolkit glyphs are not asked for and the native-text
    // switch is on.
    explicit NativeGlyphArrangement(bool use_toolkit_glyphs);
    // Native when text may be drawn natively into the target (null: never).
    explicit NativeGlyphArrangement(const native_target *target);
    // Native or not as asked, lines measured with m: what the tests of the
    // line logic use.
    NativeGlyphArrangement(bool native, measure_fn m);
    NativeGlyphArrangement(const NativeGlyphArrangement &other);
    NativeGlyphArrangement &operator=(const NativeGlyphArrangement &other);
    ~NativeGlyphArrangement();

    bool is_native() const { return !toolkit; }

    void clear();
    void addLineOfText(const juce::Font &font, const juce::String &text, float x, float y);
    void addCurtailedLineOfText(const juce::Font &font, const juce::String &text, float x, float y,
                                float maxwidth, bool ellipsis);
    void addJustifiedText(const juce::Font &font, const juce::String &text, float x, float y,
                          float maxwidth, int justification);
    void addFittedText(const juce::Font &font, const juce::String &text, float x, float y,
                       float width, float height, int justification, int maxlines, float minscale);
    void justifyGlyphs(float x, float y, float width, float height, int justification);
    void removeRangeOfGlyphs(int start, int count);

    // Draws in the colour: native lines into the target when one is given
    // and allowed (through its transform after the one given), otherwise
    // the toolkit's glyphs through the Graphics and the transform.
    void draw(juce::Graphics &g, const juce::AffineTransform &transform, juce::Colour colour,
              native_target *target) const;

    void getBoundingBox(float &left, float &top, float &right, float &bottom) const;
    int getNumGlyphs() const;
    int getNumLinesWithDifferentBaselines() const;
    // The line holding glyph index and the index of its first glyph; null
    // when none does.
    const text_line *getLineWithGlyphIndex(int index, int *first) const;
    float getGlyphBaselineY(int index) const;
    float getGlyphLeft(int index) const;
    float getGlyphRight(int index) const;
    float getGlyphTop(int index) const;
    float getGlyphBottom(int index) const;
    void getGlyphBox(int index, float &left, float &top, float &right, float &bottom) const;
    juce::juce_wchar getGlyphCharacter(int index) const;

    const std::vector<std::unique_ptr<text_line>> &getLines() const { return lines; }
    const juce::GlyphArrangement *getToolkit() const { return toolkit.get(); }

private:
    std::unique_ptr<juce::GlyphArrangement> toolkit;
    std::vector<std::unique_ptr<text_line>> lines;
    measure_fn measure = native_measure;
};

} // namespace tyx::graphics::text
