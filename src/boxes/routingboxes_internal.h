// The boxes that steer messages: gate, switch, route, messfilt and select.
// Their classes are made on the first creation of a box of their kind.
#pragma once

#include <cstddef>

#include "boxes/registry_entries_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// "gate": 1 to 100 outlets and the outlet open at first (0: closed).
void *gate_new(t_atom_long n, t_atom_long open);
// "switch": 2 to 100 data inlets and the input open at first (0: none).
void *switch_new(t_atom_long n, t_atom_long open);
// "route": one outlet per argument (a single 0 without arguments) and the
// reject outlet.
void *route_new(symbol *s, t_atom_long argc, atom *argv);
// "messfilt": the selector filter, a class named "route"; at most the first
// 10 arguments.
void *symroute_new(symbol *s, t_atom_long argc, atom *argv);
// "select" and "sel": the single-value class for no argument or one long
// (or an unreplaced "#" argument), the several-value class otherwise.
void *select_new(symbol *s, t_atom_long argc, atom *argv);
void *sel1_new(t_atom_long value);

TYX_END_DECLS

namespace tyx::boxes {

const registry_entry *routingboxes_registry_entries(size_t *count);

} // namespace tyx::boxes
