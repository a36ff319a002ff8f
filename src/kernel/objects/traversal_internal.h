// The old patcher constructor, which the new-object receiver's "vpatcher"
// message reaches.
#pragma once

#include "tyx/traversal.h"

TYX_BEGIN_DECLS

// The patcher waiting in the thing of "#PO" (which is cleared), else a new
// locked, invisible "jpatcher" of the rectangle left, top, right - left,
// bottom - top; the fifth number is not used.
void *vpatcher_new(t_atom_long left, t_atom_long top, t_atom_long right, t_atom_long bottom,
                   t_atom_long unused);

TYX_END_DECLS
