// The scheduler's shut-down: every part put back in an order that lets each
// drop what it holds (see putback.h).
#include "sched/putback.h"

#include <initializer_list>

void sched_shutdown()
{
    for (void (*putback)() :
         {// What the built-in boxes registered.
          clocks_putback_hooks, timevalue_putback_hooks, mididispatch_putback_hooks,
          // The threads the scheduler started.
          systimer_putback, asyncfile_putback, sysparallel_putback,
          // The calls it packaged and still holds, then the clocks and
          // elements of objects nobody freed.
          repeater_putback, sysqelem_putback, qelem_putback, scheduler_putback,
          // Its own objects and the records of its classes.
          itm_putback, itmclock_putback, itmunits_putback, timevalue_putback,
          schedulerobject_putback, clocks_putback, defer_putback, schedule_putback, keys_putback,
          quittasks_putback, deferredalert_putback, legacy_putback, hosttime_putback,
          recovery_putback, kernelhooks_putback})
        putback();
}
