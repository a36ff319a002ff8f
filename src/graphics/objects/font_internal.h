// The font record and the size rule the drawing layer shares: every size is
// a character height, turned into the toolkit's full height by the
// typeface's ratio.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "tyx/jfont.h"

struct _jfont {
    int32_t refcount = 1;
    juce::Font font; // the toolkit's default font until set
};

// The typeface's ratio of full height to character height: 1 when it has
// none above 0.
double jfont_heightratio(const juce::Font &font);

// Gives the font the character height size times the font scale.
void jfont_setcharheight(juce::Font &font, double size);
