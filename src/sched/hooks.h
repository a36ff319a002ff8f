// What the layers above the scheduler register into it at their start-up
// steps; each hook says what the scheduler does while nothing is registered.
#pragma once

#include "tyx/clocks.h"

// The setclock box drops a clock that waits in its own list (a clock whose
// state is the setclock's address). Unregistered: such a clock is left alone.
using clock_setclockunsetfun = void (*)(void *setclock, t_clock *c);
// Returns the function it replaces.
clock_setclockunsetfun clock_setsetclockunset(clock_setclockunsetfun unset);
