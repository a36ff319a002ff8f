// A box's annotation in the hint window: its own, else its class's
// reference (with the arguments while its text is edited), when the
// documentation has one; else the window stays as it was.
#pragma once

#include "tyx/jbox.h"

namespace tyx::view {

void annotation_show(t_jbox *box, bool edited);

} // namespace tyx::view
