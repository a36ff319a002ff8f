// The model's 16 box colours, one table for every index that reaches them:
// the "color" attribute counts its entries from 0, the box colour index of
// the interface from 1, and the patcher's "connect" and "lcolor" convert to
// the latter.
#pragma once

#include "tyx/jgeometry.h"
#include "tyx/types.h"

namespace tyx::patcher {

// Entry 0 to 15 (any other entry gives entry 0, white), alpha 1.
void box_palette_entry(t_atom_long entry, t_jrgba *c);

} // namespace tyx::patcher
