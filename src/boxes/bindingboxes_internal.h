// The boxes that reach other boxes by name instead of by cord: send and
// receive (through the name's binding object), grab (a message into another
// box, whose output comes back out of grab) and pvar (a box of its own
// patcher by its scripting name, whose outlets it mirrors).
#pragma once

#include <cstddef>

#include "boxes/registry_entries_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// "send" and "s": the name is required; "<name>: already exists" when the
// name is bound to an object of another kind, and no box.
void *send_new(symbol *s);
// "receive" and "r": without a name, an inlet takes "set"; with one, no
// inlet, and its outlet is connected to the binding's.
void *receive_new(symbol *s);
// "grab": n result outlets (1 for 0, none when negative); without a name a
// rightmost outlet to connect to the box that gets the messages.
void *grab_new(t_atom_long n, symbol *name);
// "pvar": the scripting name, then the outlet count (1 by default).
void *pvar_new(symbol *s, t_atom_long argc, atom *argv);
// What the patcher tells its pvar boxes: a box took the name, or gave it
// up; each acts on the name it watches only. 0.
t_max_err pvar_connectsym(void *x, symbol *name);
t_max_err pvar_disconnectsym(void *x, symbol *name);

TYX_END_DECLS

namespace tyx::boxes {

const registry_entry *sendreceive_registry_entries(size_t *count);
const registry_entry *grab_registry_entries(size_t *count);
const registry_entry *pvar_registry_entries(size_t *count);

} // namespace tyx::boxes
