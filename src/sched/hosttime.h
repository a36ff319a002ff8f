// The host-time source behind the timer thread, and what tests replace.
#pragma once

#include <cstdint>

namespace tyx::sched {

// Milliseconds of host time since the source was chosen.
double host_ms();
// Replaces the host clock (tests); null goes back to the monotonic clock.
void set_hostclock(double (*fn)());
// The 60 Hz tick count converted as systime_ms does.
uint32_t ticks_to_ms(uint32_t ticks);

} // namespace tyx::sched
