// Colours as the toolkit takes them: each component clamped to 0..1 (NaN as
// 0), times 255, rounded halves upwards.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "tyx/jgeometry.h"

juce::Colour juce_color_from_doubles(double red, double green, double blue, double alpha);
juce::Colour juce_color_from_jrgba(const t_jrgba *c);
