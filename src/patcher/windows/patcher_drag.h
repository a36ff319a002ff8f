// Drag and drop onto a patcher: the patcher's side of the view's drag
// protocol and the drop actions (patcher_drag.cpp).
#pragma once

#include "tyx/types.h"

struct t_jpatcher;

TYX_BEGIN_DECLS
// 0: every patcher of this edition is locked and refuses every drag.
t_atom_long jpatcher_acceptsdrag(t_jpatcher *x, object *drag, object *view);
TYX_END_DECLS

// What an unlocked patcher offers: the drop actions of the first role the
// drag matches, added to the drag ("add" message description [word]); 1
// when a role matched.
t_atom_long jpatcher_offerdrag(t_jpatcher *x, object *drag);
// Runs the drop action of that name on item index of the drag.
void jpatcher_dragdrop_action(t_jpatcher *x, const char *message, object *drag, t_atom_long index,
                              object *view);
// "acceptsdrag", "dragenter", "dragmove", "dragexit", "dragdrop" and the
// drop actions, in the class.
