// The cursors boxes show in their views, and the mouse pointer.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tyx/jmouse.h"

// The toolkit's standard cursor of a cursor type: an explicit table, since
// the toolkit's own numbering starts with a cursor of its own (the parent's)
// at 0. Any other type is the normal arrow.
juce::MouseCursor::StandardCursorType
jmouse_cursortype_to_juce_cursortype(t_jmouse_cursortype type);
// Sets the cursor on the box's component in the view, or, with a null view,
// in every view of the box's patcher that shows the box.
void jmouse_dosetcursor(object *view, object *box, const juce::MouseCursor &cursor);
