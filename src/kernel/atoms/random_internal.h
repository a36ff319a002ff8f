// Seeding and the caller-held generator.
#pragma once

#include "tyx/random.h"

TYX_BEGIN_DECLS

// The shuffle table of a caller-held generator state.
#define TYX_RANDOM_TABLESIZE 32

// Sets the process-wide seeds (the main and the spare state) to the seed, or
// to the tick count (sixtieths of a second since start-up) when it is 0. The
// tables are not refilled.
void rand_setseed(t_atom_long seed);
// One draw from a caller-held state: the seed, a table of 32 values and the
// last-output word (0 before the first draw, which fills the table).
t_atom_long ran1s(t_atom_long *seed, t_atom_long *table, t_atom_long *last);

TYX_END_DECLS
