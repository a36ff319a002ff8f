// The timer task's single fire and the wake-up observer, for tests and benches.
#pragma once

namespace tyx::sched {

// One fire of the timer task; true when it resynchronised with host time.
bool mactimer_isr();
// Called on every wake-up of the timer thread with its lateness in ms.
void timer_setwakeobserver(void (*fn)(double lateness_ms));

} // namespace tyx::sched
