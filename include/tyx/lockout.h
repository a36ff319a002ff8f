/* The lockout flag and the event serial numbers.
 *
 * The lockout flag is raised by code that the scheduler must not disturb
 * (queue and clock changes, freeing objects, loading, heap free lists);
 * the scheduler and the queues read it. Each thread has its own flag.
 * Callers keep the value returned by lockout_set and restore it, so raises
 * nest.
 */
#ifndef TYX_LOCKOUT_H
#define TYX_LOCKOUT_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Stores the low byte of v in the calling thread's lockout flag; returns the
 * value it had. */
int16_t lockout_set(int16_t v);

/* Counts one event: the main thread's serial number on the main thread, the
 * other threads' one elsewhere; then clears the thing of the empty symbol. */
void evnum_incr(void);
/* The serial number of the calling thread's kind (main: from 0, other: from 100000). */
t_atom_long evnum_get(void);

TYX_END_DECLS

#endif
