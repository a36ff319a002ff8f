// The boxes that store or transform one value: int, float, accum, bag, abs,
// random and change. Their classes are made on the first creation of a box
// of their kind.
#pragma once

#include <cstddef>

#include "boxes/registry_entries_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// "i" and "int": holds the argument.
void *integer_new(t_atom_long n);
// "f" and "float".
void *real_new(double f);
// "accum": no argument or a long makes the integer variant, a float the
// float variant; any other argument posts "accum: bad input arg" and makes
// nothing.
void *accumulate_new(symbol *s, t_atom_long argc, atom *argv);
void *iaccum_new(t_atom_long n);
void *faccum_new(double f);
// "bag": any symbol argument allows duplicates.
void *bag_new(symbol *dups);
// "abs": float mode when the first argument is a float.
void *absval_new(symbol *s, t_atom_long argc, atom *argv);
// "random": the range (1 when 0 or less), then "seed" with the second.
void *random_new(t_atom_long range, t_atom_long seed);
// "change": an optional first value (int or float) and a mode symbol.
void *change_new(symbol *s, t_atom_long argc, atom *argv);

TYX_END_DECLS

namespace tyx::boxes {

const registry_entry *databoxes_registry_entries(size_t *count);

} // namespace tyx::boxes
