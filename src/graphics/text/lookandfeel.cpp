// Labels drawn through the text helpers.
#include "graphics/text/lookandfeel_internal.h"

#include "graphics/text/hooks_internal.h"
#include "graphics/text/typeface_internal.h"

namespace tyx::graphics::text {

void TextLookAndFeel::drawLabel(juce::Graphics &g, juce::Label &label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));
    // A disabled label has its text and outline drawn at half strength; the background is not
    // dimmed.
    float alpha = label.isEnabled() ? 1.0f : 0.5f;
    // While the label is being edited its own text is not painted, so it does not show beneath the
    // editor's.
    if (!label.isBeingEdited()) {
        juce::Font font = getLabelFont(label);
        juce::Colour colour =
            label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha);
        g.setColour(colour);
        g.setFont(font);
        juce::Rectangle<int> area =
            getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
        // As many whole lines as the area holds: a height of 50 with a font height of 14 gives 3.
        // An area lower than one line still gets 1.
        int lines =
            std::max(1, static_cast<int>(static_cast<float>(area.getHeight()) / font.getHeight()));
        // The null target means toolkit glyphs, and the colour is passed along because the helper
        // cannot read it back from the Graphics.
        draw_fitted_text(g, nullptr, colour, font, label.getText(), area.getX(), area.getY(),
                         area.getWidth(), area.getHeight(), label.getJustificationType().getFlags(),
                         lines, label.getMinimumHorizontalScale());
        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
    } else if (label.isEnabled()) {
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }
    g.drawRect(label.getLocalBounds());
}

juce::Typeface::Ptr TextLookAndFeel::getTypefaceForFont(const juce::Font &font)
{
    // The placeholder name keeps the look-and-feel's own default typeface.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return LookAndFeel_V4::getTypefaceForFont(font);
    return typeface_for(font);
}

} // namespace tyx::graphics::text
