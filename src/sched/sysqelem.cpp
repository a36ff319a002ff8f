// System queue elements: a short list the tick services at a limited rate
// (at most 10 elements, no more often than the flush interval of timer time),
// also while the message debugger holds execution.
#include <atomic>

#include "sched/defer_internal.h"
#include "sched/qelem_internal.h"
#include "sched/sched_internal.h"
#include "sched/systimer_internal.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/defer.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/systimer.h"

using namespace tyx::sched;

namespace {

mclass *g_sysqelem_class = nullptr;
linklist *g_list = nullptr;
// How many of the listed elements are deferred calls (the only ones that
// name a receiver), read without the region by the check every freed object
// makes.
std::atomic<int> g_defers{0};

void count_listed(const sysqelem *x, int by)
{
    if (is_defer_sysqelem(x))
        g_defers.fetch_add(by, std::memory_order_release);
}
critical g_region = nullptr;
double g_flushinterval = 1000.0 / 30.0;
double g_lastservice = 0;

} // namespace

namespace tyx::sched {

void sysqelem_forget_receiver(void *x)
{
    if (!g_list || g_defers.load(std::memory_order_acquire) == 0) {
        return;
    }
    critical_enter(g_region);
    void *item = linklist_getindex(g_list, 0);
    while (item) {
        sysqelem *s = static_cast<sysqelem *>(item);
        if (is_defer_sysqelem(s)) {
            t_defer *d = static_cast<t_defer *>(s->s_data);
            if (d->d_receiver == x) {
                d->d_receiver = defer_gone_receiver();
            }
        }
        void *next = nullptr;
        linklist_next(g_list, item, &next);
        item = next;
    }
    critical_exit(g_region);
}

void sysqelem_settimes(double last) { g_lastservice = last; }

} // namespace tyx::sched

extern "C" {

void sysqelem_initclass(void)
{
    if (g_sysqelem_class) {
        return;
    }
    mclass *c = class_new("sysqelem", reinterpret_cast<method>(sysqelem_new),
                          reinterpret_cast<method>(sysqelem_unset),
                          static_cast<t_atom_long>(sizeof(sysqelem)), nullptr, A_CANT, 0);
    if (!c) {
        return;
    }
    class_addmethod(c, reinterpret_cast<method>(sysqelem_set), "set", A_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(sysqelem_unset), "unset", A_CANT, 0);
    class_register(gensym("nobox"), c);
    critical_new(&g_region);
    g_list = linklist_new();
    if (g_list) {
        linklist_flags(g_list, OBJ_FLAG_REF);
    }
    g_sysqelem_class = c;
}

sysqelem *sysqelem_new(void *data, method fn, void *spare1, void *spare2)
{
    if (!g_sysqelem_class) {
        sysqelem_initclass();
        if (!g_sysqelem_class) {
            return nullptr;
        }
    }
    sysqelem *x = static_cast<sysqelem *>(object_alloc(g_sysqelem_class));
    if (!x) {
        return nullptr;
    }
    x->s_spare1 = spare1;
    x->s_spare2 = spare2;
    x->s_fn = fn;
    x->s_data = data;
    x->s_set = 0;
    return x;
}

void sysqelem_set(sysqelem *x)
{
    if (!x || !g_list) {
        return;
    }
    // The flag is tested under the region: two threads setting the element at
    // once must not both append it.
    critical_enter(g_region);
    if (!x->s_set) {
        x->s_set = 1;
        linklist_append(g_list, x);
        count_listed(x, 1);
    }
    critical_exit(g_region);
}

void sysqelem_unset(sysqelem *x)
{
    if (!x || !g_list) {
        return;
    }
    critical_enter(g_region);
    if (linklist_objptr2index(g_list, x) >= 0) {
        linklist_chuckobject(g_list, x);
        count_listed(x, -1);
        x->s_set = 0;
    }
    critical_exit(g_region);
}

// Set from whichever thread sends the message, read by the main loop.
void sysqelem_setflushinterval(double ms) { store(g_flushinterval, ms); }

double sysqelem_getflushinterval(void) { return load(g_flushinterval); }

void sysqelem_dequeue(void)
{
    if (!g_list) {
        return;
    }
    const double now = systimer_gettimertime();
    if (now - g_lastservice <= load(g_flushinterval)) {
        return;
    }
    for (int i = 0; i < 10; i++) {
        critical_enter(g_region);
        sysqelem *x = static_cast<sysqelem *>(linklist_getindex(g_list, 0));
        if (x) {
            linklist_chuckindex(g_list, 0);
            count_listed(x, -1);
            x->s_set = 0;
        }
        critical_exit(g_region);
        if (!x) {
            break;
        }
        if (x->s_fn) {
            reinterpret_cast<void (*)(void *, void *)>(x->s_fn)(x->s_data, x);
        }
    }
    g_lastservice = now;
}

} // extern "C"
