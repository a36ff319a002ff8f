// Scheduled calls: a function with copied atoms run at a logical time or after
// a delay by a clock of its own, owned by the receiver so that freeing the
// receiver drops the call.

#include <cstring>
#include <mutex>

#include "sched/sched_internal.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/memory.h"
#include "tyx/obex.h"

using namespace tyx::sched;

namespace {

mclass *g_schedule_class = nullptr;
std::once_flag g_schedule_once;

void call_now(t_schedule *x)
{
    if (x->s_fn && (!x->s_receiver || is_object(x->s_receiver))) {
        reinterpret_cast<defer_fn>(x->s_fn)(x->s_receiver, x->s_sel, x->s_argc, x->s_argv);
    }
    freeobject(x);
}

void call_deferred(t_schedule *x)
{
    if (x->s_fn && (!x->s_receiver || is_object(x->s_receiver))) {
        defer(x->s_receiver, x->s_fn, x->s_sel, x->s_argc, x->s_argv);
    }
    freeobject(x);
}

void make(void *receiver, method fn, double delay, symbol *sel, int16_t argc, atom *argv, bool deferred)
{
    std::call_once(g_schedule_once, [] {
        g_schedule_class = class_new("schedule", nullptr, reinterpret_cast<method>(schedule_free),
                                     static_cast<t_atom_long>(sizeof(t_schedule)), nullptr, 0);
        if (g_schedule_class) {
            g_schedule_class->c_tiny = 1;
        }
    });
    if (!g_schedule_class) {
        return;
    }
    t_schedule *x = static_cast<t_schedule *>(object_alloc(g_schedule_class));
    if (!x) {
        return;
    }
    x->s_receiver = receiver;
    x->s_sel = sel;
    x->s_fn = fn;
    x->s_argc = 0;
    x->s_argv = nullptr;
    x->s_clock = nullptr;
    if (argc > 0 && argv) {
        x->s_argv = static_cast<atom *>(sysmem_newptr(static_cast<t_atom_long>(argc * sizeof(atom))));
        if (x->s_argv) {
            std::memcpy(x->s_argv, argv, static_cast<size_t>(argc) * sizeof(atom));
            x->s_argc = argc;
        }
    }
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
    double d = time - clock_getlogicaltime();
    return d > 0 ? d : 0;
}

} // namespace

namespace tyx::sched {

bool is_schedule_clock(const t_clock *c)
{
    return c->c_fn == reinterpret_cast<method>(call_now) || c->c_fn == reinterpret_cast<method>(call_deferred);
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
    if (x->s_argv) {
        sysmem_freeptr(x->s_argv);
        x->s_argv = nullptr;
    }
    if (x->s_clock) {
        clock_free(x->s_clock);
        x->s_clock = nullptr;
    }
}

} // extern "C"
