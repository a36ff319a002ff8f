// The scheduler's shut-down, sched_shutdown, and the parts it puts back in
// turn: each part keeps its process-wide state in one record and puts it
// back as the process began with it, so that the scheduler can start again
// in the same process. What belongs to the process stays: the worker pools'
// threads, the host clock's origin and each thread's recovery record.
#pragma once

// Puts the scheduler back, after the layers above have shut down and before
// the kernel does: the threads it started end, the calls it packaged and
// still holds are dropped, the clocks and queue elements of objects nobody
// freed are unlinked, and every record is put back.
void sched_shutdown();

// The parts, in the order sched_shutdown puts them back.
void clocks_putback_hooks();
void timevalue_putback_hooks();
void mididispatch_putback_hooks();
void sysparallel_putback();
void asyncfile_putback();
void repeater_putback();
void sysqelem_putback();
void qelem_putback();
void scheduler_putback();
void schedulerobject_putback();
void itm_putback();
void itmclock_putback();
void itmunits_putback();
void timevalue_putback();
void keys_putback();
void clocks_putback();
void defer_putback();
void schedule_putback();
void quittasks_putback();
void deferredalert_putback();
void legacy_putback();
void hosttime_putback();
void systimer_putback();
void recovery_putback();
void kernelhooks_putback();
