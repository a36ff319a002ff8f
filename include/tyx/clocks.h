/* Clocks and the scheduler: logical time in milliseconds, timed callbacks kept
 * in a list sorted by firing time, the scheduler poll that runs the due ones,
 * the scheduler's settings and flags, stopping and resuming, and the record an
 * outside audio framework uses to take the scheduler over.
 *
 * Every time is in milliseconds. Settings take -1 for "keep", write the
 * previous value to the out-argument (when it is not null) and return the
 * value in force.
 */
#ifndef TYX_CLOCKS_H
#define TYX_CLOCKS_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

struct scheduler;

/* A clock. The first two words are the short object header; a clock has no
 * inlets or outlets. The struct tag is `clock`; the typedef is t_clock because
 * the C library already owns the plain name clock. */
typedef struct clock {
    short_object c_ob;
    struct clock *c_next;      /* following clock in the list that holds it */
    void *c_arg;               /* passed to the function */
    method c_fn;               /* called as fn(arg) when the clock fires */
    intptr_t c_state;          /* -1 unset, 0 in a clock list, else the address
                                  of the setclock object holding it (a pointer
                                  on 64 bits, no longer a 32-bit word) */
    double c_time;             /* firing time, the sort key */
    double c_logtime;          /* time the clock was set for */
    struct scheduler *c_sched; /* private scheduler whose list it joins, or null */
    struct object *c_owner;    /* owning object, or null */
} t_clock;

/* Clock states. */
#define CLOCK_STATE_UNSET (-1)
#define CLOCK_STATE_SET 0

t_clock *clock_new(void *arg, method fn);
void clock_set(t_clock *c, t_atom_long time);
void clock_fset(t_clock *c, double time);
void clock_fset2(t_clock *c, double time, double offset);
void clock_delay(t_clock *c, t_atom_long delay);
void clock_fdelay(t_clock *c, double delay);
void clock_fdelay2(t_clock *c, double delay, double offset);
void clock_unset(t_clock *c);
void clock_free(t_clock *c);
/* The current logical time: the current scheduler object's time, else the
 * global logical time. Named clock_getlogicaltime, not clock_gettime, because
 * the C library's clock_gettime must never be shadowed in this process. */
double clock_getlogicaltime(void);
void clock_getftime(double *time);
void clock_setowner(t_clock *c, struct object *owner);
void clock_execute(t_clock *c);

/* Old-interface forwards. */
void clock_xdelay(t_clock *c, t_atom_long delay);
void clock_xset(t_clock *c, t_atom_long time);
void clock_xunset(t_clock *c);
t_atom_long gettime(void);
t_atom_long getschedtime(void);

/* Stopping and resuming. The stack-overflow recovery stops the scheduler
 * through these. */
void sched_stop(void);
void sched_restart(void);
void sched_abort(void);

/* Settings. */
t_atom_long sched_setpollthrottle(t_atom_long n, t_atom_long *old);
t_atom_long sched_setqueuethrottle(t_atom_long n, t_atom_long *old);
double sched_setslop(double ms, double *old);
/* The `tyx` object's "overdrive" option (switching it while the scheduler is
 * taken over goes through sched_preempt first) and "disableschedstop". */
t_atom_long sched_setoverdrive(t_atom_long on, t_atom_long *old);
t_atom_long sched_setdisablestop(t_atom_long on, t_atom_long *old);
int sched_getoverdrive(void);

/* The user's stop key. The key handler reports command-period held or
 * released; the poll reads it from any thread. */
void sched_setcmdperiod(int down);
int CmdPeriodDown(void);

void sched_suspend(void);
void sched_resume(void);
int sched_isinpoll(void);
int sched_isinqueue(void);
int isr(void);
int sched_isstopped(void);
int sched_ignorecancel(int flag);
void sched_set_takeover(void *p);
void sched_preempt(int oldoverdrive, int newoverdrive);

/* Main-loop side: the tick calls sched_settime, sched_dequeue (qelem.h),
 * sysqelem_dequeue (qelem.h) and, with overdrive off, sched_poll. */
void sched_settime(void);
void sched_poll(void);
void sched_takepoll(void);

void sched_init(void);
void sched_start(void);
void sched_close(void);
void sched_midiinit(int flag);

/* Purging on free: objects whose class carries CLASS_FLAG_PURGE lose their
 * clocks and queue elements when freed. */
void sched_purge_set(struct object *x);
int sched_purge_get(struct object *x);
void sched_purgeclocks(struct object *x);

/* The record shared with an outside audio framework, published as the thing
 * of "__takeover". Field order is the contract; the byte offsets differ from
 * the 32-bit layout because pointers are 8 bytes here (natural alignment). */
typedef struct sched_takeover {
    void (*to_takepoll)(void);           /* the take-poll entry */
    void (*to_settakeover)(void *p);     /* nonnull: take over; null: give back */
    double to_logicaltime;               /* the global logical time itself */
    double to_samplesperms;              /* 44.1 */
    double to_mspersample;               /* 1/44.1 */
    double to_samplesperms2;             /* 44.1 */
    double to_mspersample2;              /* 1/44.1 */
    uint64_t *to_spare;                  /* a zeroed word */
    char *to_timerlevel;                 /* the first timer-level flag */
    char *to_overdrive;                  /* the overdrive flag */
} t_sched_takeover;

t_sched_takeover *sched_gettakeover(void);

TYX_END_DECLS

#endif
