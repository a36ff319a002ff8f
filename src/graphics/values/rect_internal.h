// Rectangle tests and placement for laying out boxes and placing popups.
// The tests answer -1 for true and 0 for false.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "tyx/jgeometry.h"

// a and b overlap by more than an edge; only a's size must be positive.
int jgraphics_rectintersectsrect(const t_rect *a, const t_rect *b);
// inner lies within outer, edges included.
int jgraphics_rectcontainsrect(const t_rect *outer, const t_rect *inner);
// Moves r (not its size) beside the anchor: below it, else above, else to
// its right, else to its left, whichever side first has room, then inside
// the bounds. With room on no side it starts from the anchor's top-left.
void jgraphics_position_one_rect_near_another_rect_but_keep_inside_a_third_rect(
    t_rect *r, const t_rect *anchor, const t_rect *bounds);
void rect_from_juce_rectangle(const juce::Rectangle<int> *rectangle, t_rect *r);
