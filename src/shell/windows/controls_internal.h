// The old window and scroll-bar routines, for code that hosts a scrolling
// text view in a window: the rectangles of the text area, the scroll bars
// and the grow box of a window (its component's bounds serve as the port:
// 0, 0 at the top left), drawing the grow box, and "large" scroll bars whose
// value, minimum and maximum are 32-bit while the control keeps 16-bit
// ones; and the alert that a plug-in must be updated. Main thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/jgeometry.h"
#include "tyx/memory.h"
#include "tyx/types.h"

namespace tyx::shell {

// A control with the 16-bit value, minimum and maximum of its thumb, and
// the reference value a large control hangs its record on.
struct lc_control {
    int16_t value = 0;
    int16_t minimum = 0;
    int16_t maximum = 0;
    t_handle refcon = nullptr;
};

void CalcGrowIconRect(juce::Component *window, t_qdrect *r);
void CalcTextRect(juce::Component *window, t_qdrect *r);
// which 0 the vertical bar along the right edge, 1 the horizontal one along
// the bottom; any other value leaves r as it is.
void CalcScrollBarRect(juce::Component *window, int16_t which, t_qdrect *r);
// Draws the look-and-feel's corner resizer in the grow box of the window's
// paint, clipped to it; the graphics state is put back. The toolkit keeps
// no invalid region, so there is nothing for validate to take out.
void MyDrawGrowIcon(juce::Component *window, juce::Graphics &g, bool validate);

// The record of a large control, made from the control's values: 0, or
// TYX_ERR_OUT_OF_MEMORY (the control is left without one).
t_max_err LCAttach(lc_control *control);
void LCDetach(lc_control *control);
void LCSetValue(lc_control *control, t_atom_long value);
void LCSetMin(lc_control *control, t_atom_long limit);
void LCSetMax(lc_control *control, t_atom_long limit);
t_atom_long LCGetValue(const lc_control *control);
t_atom_long LCGetMin(const lc_control *control);
t_atom_long LCGetMax(const lc_control *control);
// The stored value again from the thumb, after the user moved it.
void LCSynch(lc_control *control);
t_atom_long MySendControlMessage();

// The plug-in update alert, when plugin is not null: the file's name when
// not empty, else name, in "The plug-in %s needs to be updated for Zembra
// 3.0". 0.
t_atom_long vstplug_load(void *plugin, const char *name, t_atom_long ignored, const char *file);

} // namespace tyx::shell
