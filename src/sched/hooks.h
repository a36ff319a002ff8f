// What the layers above the scheduler register into it at their start-up
// steps; each hook says what the scheduler does while nothing is registered.
#pragma once

#include "tyx/clocks.h"

// The modal alert (the alerts of the interface layer) that shows the text with
// an OK button. Unregistered: the text is posted as an error.
using sched_alertfun = void (*)(const char *text);
// Returns the alert it replaces.
sched_alertfun sched_setalert(sched_alertfun alert);

// The setclock box drops a clock that waits in its own list (a clock whose
// state is the setclock's address). Unregistered: such a clock is left alone.
using clock_setclockunsetfun = void (*)(void *setclock, t_clock *c);
// Returns the function it replaces.
clock_setclockunsetfun clock_setsetclockunset(clock_setclockunsetfun unset);
