/* Scheduled calls, repeaters and scheduler objects, built on clocks and queue
 * elements.
 *
 * A scheduled call runs fn(receiver, selector, argc, argv) with copied atoms
 * at a logical time or after a delay, on whichever thread runs the poll; the
 * _defer variants hand the call to defer() when it fires. Pending calls are
 * dropped when the receiver is freed.
 *
 * A repeater runs fn(receiver, selector, argc, argv) on the main thread again
 * and again: the function's result is the delay to the next run (0: at once,
 * negative: end).
 *
 * A scheduler object is a private clock list with its own time: clocks made
 * while it is current join its list, and clock_getlogicaltime reports its
 * time. The scheduler's polls never run its clocks.
 */
#ifndef TYX_SCHEDULE_H
#define TYX_SCHEDULE_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

struct clock;
struct qelem;

void schedule(void *receiver, method fn, t_atom_long time, struct symbol *sel, int16_t argc,
              struct atom *argv);
void schedulef(void *receiver, method fn, double time, struct symbol *sel, int16_t argc,
               struct atom *argv);
void schedule_delay(void *receiver, method fn, t_atom_long delay, struct symbol *sel, int16_t argc,
                    struct atom *argv);
void schedule_fdelay(void *receiver, method fn, double delay, struct symbol *sel, int16_t argc,
                     struct atom *argv);
void schedule_defer(void *receiver, method fn, t_atom_long delay, struct symbol *sel, int16_t argc,
                    struct atom *argv);
void schedule_fdefer(void *receiver, method fn, double delay, struct symbol *sel, int16_t argc,
                     struct atom *argv);

/* A repeater's function returns the delay to its next run as a 32-bit long. */
typedef struct _spawn {
    object s_ob;
    void *s_receiver;
    struct symbol *s_sel;
    method s_fn;
    method s_freefn; /* called as freefn(repeater, sel, argc, argv), or null */
    int16_t s_argc;
    struct atom *s_argv;
    struct qelem *s_qelem;
    int16_t s_front;
    int16_t s_kill;
    t_atom_long s_last;
    struct clock *s_clock;
} t_spawn;

t_spawn *spawn_new(void *receiver, method fn, method freefn, struct symbol *sel, int16_t argc,
                   struct atom *argv, int16_t front);
void spawn_kill(t_spawn *x);

typedef struct scheduler {
    short_object s_ob;
    struct clock *s_head; /* clocks made while it is current */
    double s_time;
} t_scheduler;

t_scheduler *scheduler_new(void);
t_scheduler *scheduler_set(t_scheduler *x);
void scheduler_settime(t_scheduler *x, double time);
void scheduler_gettime(t_scheduler *x, double *time);
void scheduler_run(t_scheduler *x, double until);

TYX_END_DECLS

#endif
