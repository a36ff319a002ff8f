// The File Preferences window over the user search-path slots (preference
// list 1 of the file layer): a locked patcher holding one "fpviewer" box,
// one row per slot. Main thread only.
#pragma once

#include "tyx/types.h"

namespace tyx::tablewindows {

// Makes the window on first use (again after it was closed), shows it and
// brings the rows in line with the slots.
void filepreferences_show();
// The file layer calls it on every slot change: the rows in line with the
// slots while the window exists, else nothing.
void filepreferences_update();
// The window object and its viewer box, or null.
object *filepreferences_get();
object *filepreferences_viewer();
// Frees the window at shut-down.
void filepreferences_putback();

} // namespace tyx::tablewindows
