// The boxes that tie a patch to the life of its patcher and of the
// application: loadbang, closebang, freebang, print, error, pcontrol and
// thispatcher. Their classes are made on the first creation of a box of
// their kind.
#pragma once

#include <cstddef>

#include "boxes/registry_entries_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

void *loadbang_new(void);
void *closebang_new(void);
void *freebang_new(void);
// The first atom, of any type, names the box; "print" without one.
void *print_new(symbol *s, t_atom_long argc, atom *argv);
// A nonzero argument subscribes the box to the console's errors at once.
void *error_new(t_atom_long on);
// Both take the patcher being built (the thing of "#P").
void *pcontrol_new(symbol *s, t_atom_long argc, atom *argv);
void *thispatcher_new(symbol *s, t_atom_long argc, atom *argv);

TYX_END_DECLS

namespace tyx::boxes {

const registry_entry *controlboxes_registry_entries(size_t *count);

// Whether the keys that hold back loadbangs (command and shift together) are
// down. The application shell's keyboard state will register the question
// (it is not built yet), answering no while "noloadbangdisable" is set;
// unregistered, no key is down.
using keysdown_fn = bool (*)();
keysdown_fn set_loadbang_keysdown(keysdown_fn fn);

} // namespace tyx::boxes
