// The boxes that build, split and order messages: pack, unpack, swap,
// trigger and bangbang. Their classes are made on the first creation of a
// box of their kind.
#pragma once

#include <cstddef>

#include "boxes/registry_entries_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// "pack" and "list": one element per argument ("i" an int 0, "f" a float
// 0.0, any other symbol itself); two int elements without arguments.
void *pack_new(symbol *s, t_atom_long argc, atom *argv);
// "unpack": one outlet per argument, typed as the element is.
void *unpack_new(symbol *s, t_atom_long argc, atom *argv);
// "swap" and "fswap" (whose left value is a float); both through xswap_new.
void *swap_new(symbol *s, t_atom_long argc, atom *argv);
void *fswap_new(symbol *s, t_atom_long argc, atom *argv);
void *xswap_new(t_atom_long argc, atom *argv, t_atom_long leftfloat);
// "trigger" and "t": one outlet per element, fired right to left.
void *trigger_new(symbol *s, t_atom_long argc, atom *argv);
// "bangbang" and "b": 2 to 40 bang outlets (2 for 0 or less).
void *bangbang_new(t_atom_long n);

TYX_END_DECLS

namespace tyx::boxes {

const registry_entry *listboxes_registry_entries(size_t *count);

} // namespace tyx::boxes
