// The shared inspector window, as the view's inspector function reaches it:
// the window lives in a layer above the view, which registers it at
// start-up. Main thread only.
#pragma once

#include "tyx/types.h"

namespace tyx::view {

// Opens the inspector window on the boxes (object atoms) of the view:
// selector "inspector", or "nameinspector" to edit the boxes' scripting
// name. Unregistered: nothing opens.
using inspector_fn = void (*)(object *view, symbol *selector, t_atom_long argc, atom *argv);
inspector_fn set_inspector(inspector_fn fn);
void inspector_open(object *view, symbol *selector, t_atom_long argc, atom *argv);

} // namespace tyx::view
