/* The pseudo-random number generator: the multiplicative generator with
 * multiplier 16807 and modulus 2147483647, shuffled through a table of 32
 * values. Every draw is a value from 1 to 2147483646.
 */
#ifndef TYX_RANDOM_H
#define TYX_RANDOM_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* One draw from the process-wide generator: the main state, or the spare one
 * when a draw on the main state is already running. */
t_atom_long rerand(void);

TYX_END_DECLS

#endif
