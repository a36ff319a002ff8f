/* The pseudo-random number generator: the multiplicative generator with
 * multiplier 16807 and modulus 2147483647, shuffled through a table of 32
 * values. Every draw is a value from 1 to 2147483646.
 */
#ifndef TYX_RANDOM_H
#define TYX_RANDOM_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

#define TYX_RANDOM_TABLESIZE 32

/* Sets the process-wide seeds (the main and the spare state) to the seed, or
 * to the tick count (sixtieths of a second since start-up) when it is 0. The
 * tables are not refilled. */
void rand_setseed(t_atom_long seed);
/* One draw from the process-wide generator: the main state, or the spare one
 * when a draw on the main state is already running. */
t_atom_long rerand(void);
/* One draw from a caller-held state: the seed, a table of 32 values and the
 * last-output word (0 before the first draw, which fills the table). */
t_atom_long ran1s(t_atom_long *seed, t_atom_long *table, t_atom_long *last);

TYX_END_DECLS

#endif
