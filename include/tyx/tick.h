/* The main-loop tick: the main thread's share of the scheduler, run by the
 * main-loop timer every "eventinterval" milliseconds (0 or less counts as 1).
 * One tick advances logical time, runs the low-priority and system queues,
 * polls memory and, with overdrive off, runs due clocks. A tick started from
 * inside a tick does nothing.
 */
#ifndef TYX_TICK_H
#define TYX_TICK_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The tick serial number: 1 at start, one more after each tick. */
t_atom_long serialno(void);

/* For a host that drives the application's idle time itself: one tick. */
void hosk_idle(void);
/* Kept for hosts; does nothing. */
void hosk_init(void);

TYX_END_DECLS

#endif
