// The desktop's key source and pointer mover, where the toolkit has a
// display (null without one).
#pragma once

#include "shell/services/keystate_internal.h"
#include "shell/services/obsolete_internal.h"

namespace tyx::shell {

keysource_fn keystate_desktopsource();
pointermove_fn pointer_desktopmover();
// Puts the clipboard object on the system clipboard where there is a
// display; without one it keeps its in-memory backend. The patcher model's
// shut-down takes the backend back.
void clipboard_desktop_init();

} // namespace tyx::shell
