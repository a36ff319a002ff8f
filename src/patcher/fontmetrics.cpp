// The toolkit's font metrics for the patcher model: the ratio of a font's
// line height to its character height, which converts font sizes of files
// written by older versions.
#include <juce_graphics/juce_graphics.h>

#include "patcher/patcher_hooks.h"

namespace tyx::patcher {

double toolkit_font_ratio(symbol *fontname, double size)
{
    if (!fontname || !(size > 0))
        return 0;
    // A font asked for by its point size has the line height the typeface
    // gives that size: their ratio is the one sought.
    juce::Font f(juce::String::fromUTF8(fontname->s_name), 12.0f, juce::Font::plain);
    f = f.withPointHeight(static_cast<float>(size));
    float height = f.getHeight();
    if (!(height > 0))
        return 0;
    return height / size;
}

} // namespace tyx::patcher
