// Fonts sized by character height.
#include "view/toolkit/charheightfont_internal.h"

#include <cmath>

#include "graphics/text/faces_internal.h"

namespace tyx::view {

float characterHeightRatio(const juce::Font &font)
{
    // Measured at the font's own height: the ratio does not change with it.
    float ascent = tyx::graphics::text::font_ascent(font);
    float descent = tyx::graphics::text::font_descent(font);
    if (!(ascent > 0) || !std::isfinite(ascent + descent))
        return 0;
    return (ascent + descent) / ascent;
}

void setCharacterHeight(juce::Font &font, float height)
{
    if (!std::isfinite(height) || !(height > 0))
        return;
    float ratio = characterHeightRatio(font);
    font.setHeight(ratio > 0 ? height * ratio : height);
}

juce::Font CharacterHeightFont(const juce::String &typefaceName, float size, int styleFlags)
{
    juce::Font font(typefaceName, size, styleFlags);
    setCharacterHeight(font, size);
    return font;
}

} // namespace tyx::view
