/* Host time, the timer-level flags and the wall clock. The timer thread wakes
 * every millisecond, keeps its own millisecond time against the host's
 * monotonic clock and, with overdrive on, runs the scheduler's polls; the
 * timer-level flags tell deferral that code runs at timer level.
 */
#ifndef TYX_SYSTIMER_H
#define TYX_SYSTIMER_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Host time in ms since the host-time source was chosen. */
double systimer_gettime(void);

/* Timer-level flags: each setter returns the previous value. */
int isr_set(int value);
int inisr_set(int value);

/* Wall-clock functions. */
typedef struct datetime {
    int32_t year;
    int32_t month; /* 1 to 12 */
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
    int32_t spare; /* milliseconds where a caller gives them; the wall clock sets 0 */
} t_datetime;

uint32_t systime_ticks(void);
uint32_t systime_ms(void);
/* Local wall-clock seconds since 1 January 1904. */
uint32_t systime_seconds(void);
void systime_datetime(t_datetime *d);
void systime_secondstodate(uint32_t seconds, t_datetime *d);
uint32_t systime_datetoseconds(const t_datetime *d);

TYX_END_DECLS

#endif
