// Fonts sized by the height of their characters rather than by their line
// height, as the system's sizes are: the toolkit's height is the size times
// the typeface's ratio of line height (ascent and descent) to character
// height (ascent), or the size itself when the typeface gives no ratio.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tyx::view {

// The font's ratio of line height to character height, 0 when it has none.
float characterHeightRatio(const juce::Font &font);
// Sizes the font so that its characters are that high.
void setCharacterHeight(juce::Font &font, float height);

// A toolkit font made from a typeface name, a character height and the
// toolkit's style flags (the toolkit's fonts take no subclass).
juce::Font CharacterHeightFont(const juce::String &typefaceName, float size, int styleFlags);

} // namespace tyx::view
