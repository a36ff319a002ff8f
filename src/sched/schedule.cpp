// Scheduled calls: a function with copied atoms run at a logical time or after
// a delay by a clock of its own, owned by the receiver so that freeing the
// receiver drops the call.

#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "sched/putback.h"
#include "sched/sched_internal.h"
#include "sched/schedule_internal.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/obex.h"

using namespace tyx::sched;

namespace {

// Runs a function once, at a logical time or after a delay, with its own copy of the atoms. The
// entry points turn their time into a delay and call make, which fills a record and sets a clock
// whose argument is that record. When the clock fires, call_now calls the function directly and
// call_deferred passes it to defer. Either way the record then frees itself, and schedule_free
// drops the atoms and the clock.
RecordClass g_schedule_class;

// The record is freed even when the function is null or the receiver is gone, so nothing may touch
// x after this returns.
void call_now(t_schedule *x)
{
    if (x->s_fn && receiver_live(x->s_receiver)) {
        reinterpret_cast<defer_fn>(x->s_fn)(x->s_receiver, x->s_sel, x->s_argc, x->s_argv);
    }
    freeobject(x);
}

void call_deferred(t_schedule *x)
{
    if (x->s_fn && receiver_live(x->s_receiver)) {
        defer(x->s_receiver, x->s_fn, x->s_sel, x->s_argc, x->s_argv);
    }
    freeobject(x);
}

void make(void *receiver, method fn, double delay, symbol *sel, int16_t argc, atom *argv,
          bool deferred)
{
    t_schedule *x = record_new<t_schedule>(g_schedule_class, "schedule",
                                           reinterpret_cast<method>(schedule_free), true);
    if (!x) {
        return;
    }
    x->s_receiver = receiver;
    x->s_sel = sel;
    x->s_fn = fn;
    // Null until clock_new succeeds, because freeing the record on failure runs schedule_free,
    // which tests it.
    x->s_clock = nullptr;
    args_copy(argc, argv, x->s_argc, x->s_argv);
    x->s_clock = clock_new(x, reinterpret_cast<method>(deferred ? call_deferred : call_now));
    if (!x->s_clock) {
        freeobject(x);
        return;
    }
    clock_setowner(x->s_clock, static_cast<object *>(receiver));
    clock_fdelay(x->s_clock, delay);
}

double until(double time)
{
    // A time already past gives 0: at logical time 500, a time of 480 gives 0 and 530 gives 30.
    double d = time - clock_getlogicaltime();
    return d > 0 ? d : 0;
}

} // namespace

namespace tyx::sched {

// Tells a scheduled call's clock by its function, so that scheduler_putback knows c_arg is a
// record to free.
bool is_schedule_clock(const t_clock *c)
{
    return c->c_fn == reinterpret_cast<method>(call_now) ||
           c->c_fn == reinterpret_cast<method>(call_deferred);
}

} // namespace tyx::sched

extern "C" {

void schedule(void *r, method fn, t_atom_long time, symbol *sel, int16_t argc, atom *argv)
{
    make(r, fn, until(static_cast<double>(time)), sel, argc, argv, false);
}

void schedulef(void *r, method fn, double time, symbol *sel, int16_t argc, atom *argv)
{
    make(r, fn, until(time), sel, argc, argv, false);
}

void schedule_delay(void *r, method fn, t_atom_long delay, symbol *sel, int16_t argc, atom *argv)
{
    make(r, fn, delay < 0 ? 0.0 : static_cast<double>(delay), sel, argc, argv, false);
}

void schedule_fdelay(void *r, method fn, double delay, symbol *sel, int16_t argc, atom *argv)
{
    make(r, fn, delay, sel, argc, argv, false);
}

void schedule_defer(void *r, method fn, t_atom_long delay, symbol *sel, int16_t argc, atom *argv)
{
    make(r, fn, delay < 0 ? 0.0 : static_cast<double>(delay), sel, argc, argv, true);
}

void schedule_fdefer(void *r, method fn, double delay, symbol *sel, int16_t argc, atom *argv)
{
    make(r, fn, delay, sel, argc, argv, true);
}

void schedule_free(t_schedule *x)
{
    args_free(x->s_argv);
    if (x->s_clock) {
        clock_free(x->s_clock);
        x->s_clock = nullptr;
    }
}

} // extern "C"

void schedule_putback() { tyx::putback(g_schedule_class); }
