// The displays: their full and work areas (the work area is the full area
// less the desktop's panels), display 0 the main one, read through the
// toolkit's desktop where there is a display, from a source a test installs
// otherwise. Without either there are no displays.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "tyx/jgeometry.h"
#include "tyx/jmouse.h"

namespace tyx::graphics {

struct display_area {
    juce::Rectangle<int> total;
    juce::Rectangle<int> work;
};

// Whether the toolkit has a display to ask: one is named and the toolkit's
// message manager exists.
bool displays_available();
// Fills the list (main display first); refresh asks the display for its
// configuration again first.
using displays_fn = void (*)(std::vector<display_area> &out, bool refresh);
// Installs a source (null: the toolkit's desktop) and answers the one before.
displays_fn displays_setsource(displays_fn fn);
std::vector<display_area> displays_list(bool refresh);
// The index of the display holding the point, else of the display whose
// centre is nearest (of equally near ones the last); -1 with no display.
int displays_indexforpoint(const std::vector<display_area> &displays, double x, double y);
// Pulls r inside the area, 10 pixels from an edge it crossed; an empty area
// leaves r where it is.
void rect_keepinside(t_rect *r, const t_rect &area);
void displays_putback();

} // namespace tyx::graphics

// Moves r (not its size) relative to the point (x, y), or to the anchor's
// centre when both are -1, as the flag bits say, then inside the work area of
// the display holding that point. Bits, applied in this order, each one set
// overwriting the earlier: 0x1 centred across, 0x2 centred down, 0x4 margin
// below, 0x8 margin above, 0x10 margin to the left, 0x20 margin to the
// right, 0x40 right edges aligned, 0x100 left edges aligned, 0x200 top edges
// aligned, 0x80 bottom edges aligned.
void rect_positionrect(const t_rect *anchor, double x, double y, t_rect *r, long flags,
                       long margin);
