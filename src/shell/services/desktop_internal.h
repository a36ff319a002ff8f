// The desktop's key source and pointer mover, where the toolkit has a
// display (null without one).
#pragma once

#include "shell/services/keystate_internal.h"
#include "shell/services/obsolete_internal.h"

namespace tyx::shell {

keysource_fn keystate_desktopsource();
pointermove_fn pointer_desktopmover();

} // namespace tyx::shell
