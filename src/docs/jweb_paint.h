// What the web-page box paints where no page shows (in an unlocked view, or
// before its web view is made).
#pragma once

#include "docs/jweb_internal.h"
#include "tyx/jgraphics.h"

namespace tyx::docs {

// The placeholder in a box of that size: a rectangle inset by one in colour
// 21 of the palette, with the address (or "jweb") and the title centred on
// it in the interface font.
void jweb_paint_placeholder(t_jweb *x, t_jgraphics *g, double width, double height);

} // namespace tyx::docs
