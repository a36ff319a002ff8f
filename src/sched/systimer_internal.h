// The timer task's single fire and the wake-up observer, for tests and benches.
#pragma once

#include "tyx/systimer.h"

namespace tyx::sched {

// One fire of the timer task; true when it resynchronised with host time.
bool mactimer_isr();
// Called on every wake-up of the timer thread with its lateness in ms.
void timer_setwakeobserver(void (*fn)(double lateness_ms));

} // namespace tyx::sched

TYX_BEGIN_DECLS

void systimer_start(void);
void systimer_stop(void);
int systimer_started(void);
void systimer_settime(double ms);
void systimer_reset(void);
// The timer's own time in ms, which the tick copies into the logical time.
double systimer_gettimertime(void);
void systimer_setinterval(double ms);
// The increment in force (the minimum until one is set).
double systimer_getinterval(void);
void systimer_pollaction(void);
void systimer_takeaction(void);

// True while either timer-level flag is raised.
int systimer_attimerlevel(void);

TYX_END_DECLS
