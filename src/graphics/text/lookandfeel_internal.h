// The look-and-feel through which the toolkit's widgets draw their text
// with the system's text helpers: labels (and everything drawn as one) lay
// their text out in the native glyph arrangement. Components paint into the
// toolkit's Graphics, never into an image of the drawing layer, so their
// text is the toolkit's glyphs; what the look-and-feel gains is that the
// layout follows the same rules as the rest of the system's text. Made, it
// takes the toolkit's typeface lookups: it gives the system's typefaces.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tyx::graphics::text {

class TextLookAndFeel : public juce::LookAndFeel_V4 {
public:
    void drawLabel(juce::Graphics &g, juce::Label &label) override;
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font &font) override;
};

} // namespace tyx::graphics::text
