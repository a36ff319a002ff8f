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
void clock_fset2(t_clock *c, double time, double offset);
void clock_delay(t_clock *c, t_atom_long delay);
void clock_fdelay(t_clock *c, double delay);
void clock_fdelay2(t_clock *c, double delay, double offset);
void clock_unset(t_clock *c);
/* The current logical time: the current scheduler object's time, else the
 * global logical time. Named clock_getlogicaltime, not clock_gettime, because
 * the C library's clock_gettime must never be shadowed in this process. */
double clock_getlogicaltime(void);
void clock_getftime(double *time);

/* Old-interface forwards. */
void clock_xdelay(t_clock *c, t_atom_long delay);
void clock_xset(t_clock *c, t_atom_long time);
void clock_xunset(t_clock *c);
t_atom_long gettime(void);
t_atom_long getschedtime(void);

/* Settings. */
t_atom_long sched_setpollthrottle(t_atom_long n, t_atom_long *old);
t_atom_long sched_setqueuethrottle(t_atom_long n, t_atom_long *old);

void sched_suspend(void);
void sched_resume(void);
int sched_isinpoll(void);
int sched_isinqueue(void);
int isr(void);
void sched_set_takeover(void *p);

/* The record shared with an outside audio framework, published as the thing
 * of "__takeover". Field order is the contract; the byte offsets differ from
 * the 32-bit layout because pointers are 8 bytes here (natural alignment). */
typedef struct sched_takeover {
    void (*to_takepoll)(void);       /* the take-poll entry */
    void (*to_settakeover)(void *p); /* nonnull: take over; null: give back */
    double to_logicaltime;           /* the global logical time itself */
    double to_samplesperms;          /* 44.1 */
    double to_mspersample;           /* 1/44.1 */
    double to_samplesperms2;         /* 44.1 */
    double to_mspersample2;          /* 1/44.1 */
    uint64_t *to_spare;              /* a zeroed word */
    char *to_timerlevel;             /* the first timer-level flag */
    char *to_overdrive;              /* the overdrive flag */
} t_sched_takeover;

/* The machine's audio output, offered to an outside audio framework as the
 * thing of "__audiodevice". ad_open opens the default output device at that
 * sample rate with about that many frames a callback and that many channels,
 * and from then on calls fn(arg, channels, count, frames) on the device's own
 * thread, where fn fills count vectors of frames samples each; it answers the
 * device, or null with the reason written into why (size bytes). ad_close
 * stops the callbacks (none runs once it returns) and closes the device. */
typedef void (*t_audiodevice_fn)(void *arg, float *const *channels, int32_t count, int32_t frames);
typedef struct sched_audiodevice {
    void *(*ad_open)(double sr, int32_t frames, int32_t channels, t_audiodevice_fn fn, void *arg,
                     char *why, size_t size);
    void (*ad_close)(void *device);
} t_sched_audiodevice;

TYX_END_DECLS

#endif
