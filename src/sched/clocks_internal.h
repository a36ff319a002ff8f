// The scheduler's own controls: clocks' private calls, stopping and
// resuming, settings, the stop key, the main-loop side, start-up and
// shut-down, purging, and the takeover record.
#pragma once

#include "tyx/clocks.h"

TYX_BEGIN_DECLS

void clock_fset(t_clock *c, double time);
void clock_free(t_clock *c);
void clock_setowner(t_clock *c, struct object *owner);
void clock_execute(t_clock *c);

// Stopping and resuming. The stack-overflow recovery stops the scheduler
// through these.
void sched_stop(void);
void sched_restart(void);
void sched_abort(void);

double sched_setslop(double ms, double *old);
// Posts "time" and the logical time, then one line per pending clock of the
// global list: its number from 1, firing time, the time it was set at, and
// the milliseconds still to wait.
void sched_takedump(void);
// The `tyx` object's "overdrive" option (switching it while the scheduler is
// taken over goes through sched_preempt first) and "disableschedstop".
t_atom_long sched_setoverdrive(t_atom_long on, t_atom_long *old);
t_atom_long sched_setdisablestop(t_atom_long on, t_atom_long *old);
int sched_getoverdrive(void);

// The user's stop key. The key handler reports command-period held or
// released; the poll reads it from any thread, and asks the keyboard state
// (a call up the shell registers at its start-up; null: none) as well.
void sched_setcmdperiod(int down);
void sched_setcmdperiodquery(int (*fn)(void));
int CmdPeriodDown(void);

int sched_isstopped(void);
int sched_ignorecancel(int flag);
void sched_preempt(int oldoverdrive, int newoverdrive);

// Main-loop side: the tick calls sched_settime, sched_dequeue (qelem.h),
// sysqelem_dequeue (qelem.h) and, with overdrive off, sched_poll.
void sched_settime(void);
void sched_poll(void);
void sched_takepoll(void);

void sched_init(void);
void sched_start(void);
void sched_close(void);
void sched_midiinit(int flag);

// Purging on free: objects whose class carries CLASS_FLAG_PURGE lose their
// clocks and queue elements when freed.
void sched_purge_set(struct object *x);
int sched_purge_get(struct object *x);
void sched_purgeclocks(struct object *x);
// The same without the check of the owner's purge flag, for a caller that
// has made it.
void sched_purgeclocks_owned(struct object *x);

t_sched_takeover *sched_gettakeover(void);

TYX_END_DECLS
