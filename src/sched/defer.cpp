// Deferral: a call packaged into a record and either made at once or handed to
// the main thread's queues, so that code running at timer level never touches
// windows, files or the console itself.

#include "platform/putback.h"
#include "sched/defer_internal.h"
#include "sched/putback.h"
#include "sched/qelem_internal.h"
#include "sched/sched_internal.h"
#include "sched/systimer_internal.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/systimer.h"
#include "tyx/threads.h"

using namespace tyx::sched;

namespace {

RecordClass g_defer_class;
symbol *g_idlepriority = nullptr;
// Stands for a receiver that was freed while its call waited: its magic word
// is 0, so the existence test fails and the call is skipped.
short_object g_gone = {nullptr, 0};

void defer_findsymbols()
{
    if (!g_idlepriority) {
        g_idlepriority = gensym("idlepriority");
    }
}

void defer_exec(t_defer *d)
{
    if (d->d_fn && receiver_live(d->d_receiver)) {
        reinterpret_cast<defer_fn>(d->d_fn)(d->d_receiver, d->d_sel, d->d_argc, d->d_argv);
    }
    freeobject(d);
}

void defer_sysexec(t_defer *d, void *) { defer_exec(d); }

enum class Where { front, tail, sys };

t_defer *defer_make(void *receiver, method fn, symbol *sel, int16_t argc, atom *argv, Where where,
                    bool markidle)
{
    t_defer *d = record_new<t_defer>(g_defer_class, "defer", reinterpret_cast<method>(defer_free),
                                     false, defer_findsymbols);
    if (!d) {
        return nullptr;
    }
    d->d_receiver = receiver;
    d->d_sel = sel;
    d->d_fn = fn;
    d->d_qelem = nullptr;
    d->d_idle = 0;
    d->d_sys = 0;
    args_copy(argc, argv, d->d_argc, d->d_argv);
    const bool idle = sel && sel == g_idlepriority;
    if (where == Where::sys) {
        sysqelem *s = sysqelem_new(d, reinterpret_cast<method>(defer_sysexec), nullptr, nullptr);
        if (!s) {
            freeobject(d);
            return nullptr;
        }
        d->d_qelem = s;
        d->d_sys = 1;
        sysqelem_set(s);
        return d;
    }
    qelem *q = qelem_new(d, reinterpret_cast<method>(defer_exec));
    if (!q) {
        freeobject(d);
        return nullptr;
    }
    d->d_qelem = q;
    if (idle) {
        d->d_idle = markidle ? 1 : 0;
    } else if (receiver) {
        qelem_setowner(q, static_cast<object *>(receiver));
    }
    if (where == Where::front) {
        qelem_front(q);
    } else {
        qelem_set(q);
    }
    return d;
}

} // namespace

namespace tyx::sched {

bool is_defer_qelem(const qelem *q) { return q->q_fn == reinterpret_cast<method>(defer_exec); }

bool is_defer_sysqelem(const sysqelem *s)
{
    return s->s_fn == reinterpret_cast<method>(defer_sysexec);
}

void *defer_gone_receiver() { return &g_gone; }

} // namespace tyx::sched

extern "C" {

void defer_init(void) { g_idlepriority = gensym("idlepriority"); }

void defer_free(t_defer *d)
{
    args_free(d->d_argv);
    if (d->d_qelem) {
        if (d->d_sys) {
            freeobject(d->d_qelem);
        } else {
            qelem_free(static_cast<qelem *>(d->d_qelem));
        }
        d->d_qelem = nullptr;
    }
}

void *defer(void *receiver, method fn, symbol *sel, int16_t argc, atom *argv)
{
    if (fn && (!systimer_attimerlevel() || systhread_ismainthread())) {
        reinterpret_cast<defer_fn>(fn)(receiver, sel, argc, argv);
        return nullptr;
    }
    return defer_make(receiver, fn, sel, argc, argv, Where::front, true);
}

void *defer_front(void *receiver, method fn, symbol *sel, int16_t argc, atom *argv)
{
    return defer_make(receiver, fn, sel, argc, argv, Where::front, true);
}

void *defer_low(void *receiver, method fn, symbol *sel, int16_t argc, atom *argv)
{
    return defer_make(receiver, fn, sel, argc, argv, Where::tail, false);
}

void *defer_medium(void *receiver, method fn, symbol *sel, int16_t argc, atom *argv)
{
    if (systimer_attimerlevel()) {
        return defer_low(receiver, fn, sel, argc, argv);
    }
    return defer(receiver, fn, sel, argc, argv);
}

void *defer_sys_low(void *receiver, method fn, symbol *sel, int16_t argc, atom *argv)
{
    return defer_make(receiver, fn, sel, argc, argv, Where::sys, false);
}

} // extern "C"

void defer_putback() { tyx::putback(g_defer_class); }
