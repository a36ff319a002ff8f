/* Clock sources: named time bases ("setclock" boxes) that clocks can be set
 * on instead of the scheduler's logical time. A source is found through the
 * thing of its name; a null source means the scheduler itself. Times are in
 * milliseconds.
 */
#ifndef TYX_SETCLOCK_H
#define TYX_SETCLOCK_H

#include "tyx/clocks.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Sets the clock to fire when the source's time has advanced by the delay.
 * The clock is first taken off whatever list holds it; among equal firing
 * times clocks fire in the order they were set. */
void setclock_fdelay(void *source, t_clock *c, double delay);
void setclock_delay(void *source, t_clock *c, t_atom_long delay);
/* Takes the clock off the source (or off the scheduler when it waits there). */
void setclock_unset(void *source, t_clock *c);
/* The source's time: its own, or the time its mode follows. */
double setclock_fgettime(void *source);
void setclock_getftime(void *source, double *time);
/* The same truncated to whole milliseconds. */
t_atom_long setclock_gettime(void *source);

TYX_END_DECLS

#endif
