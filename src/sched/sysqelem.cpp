// System queue elements: a short list the tick services at a limited rate
// (at most 10 elements, no more often than the flush interval of timer time),
// also while the message debugger holds execution.
#include <atomic>

#include "platform/putback.h"
#include "sched/defer_internal.h"
#include "sched/putback.h"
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

#include <vector>

using namespace tyx::sched;

namespace {

// The class and the list, made at start-up, how many listed elements are
// deferred calls (the only ones that name a receiver, read without the region
// by the check every freed object makes), and the service times; the
// scheduler's shut-down puts them back. The region that guards the list is
// made once.
struct sysqelem_state {
    mclass *cls = nullptr;
    linklist *list = nullptr;
    std::atomic<int> defers{0};
    double flushinterval = 1000.0 / 30.0;
    double lastservice = 0;
};
sysqelem_state s_sysqelems;

void count_listed(const sysqelem *x, int by)
{
    if (is_defer_sysqelem(x))
        s_sysqelems.defers.fetch_add(by, std::memory_order_release);
}
critical g_region = nullptr;

} // namespace

namespace tyx::sched {

void sysqelem_forget_receiver(void *x)
{
    if (!s_sysqelems.list || s_sysqelems.defers.load(std::memory_order_acquire) == 0) {
        return;
    }
    critical_enter(g_region);
    void *item = linklist_getindex(s_sysqelems.list, 0);
    while (item) {
        sysqelem *s = static_cast<sysqelem *>(item);
        if (is_defer_sysqelem(s)) {
            t_defer *d = static_cast<t_defer *>(s->s_data);
            if (d->d_receiver == x) {
                d->d_receiver = defer_gone_receiver();
            }
        }
        void *next = nullptr;
        linklist_next(s_sysqelems.list, item, &next);
        item = next;
    }
    critical_exit(g_region);
}

void sysqelem_settimes(double last) { s_sysqelems.lastservice = last; }

} // namespace tyx::sched

extern "C" {

void sysqelem_initclass(void)
{
    if (s_sysqelems.cls) {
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
    if (!g_region)
        critical_new(&g_region);
    s_sysqelems.list = linklist_new();
    if (s_sysqelems.list) {
        linklist_flags(s_sysqelems.list, OBJ_FLAG_REF);
    }
    s_sysqelems.cls = c;
}

sysqelem *sysqelem_new(void *data, method fn, void *spare1, void *spare2)
{
    if (!s_sysqelems.cls) {
        sysqelem_initclass();
        if (!s_sysqelems.cls) {
            return nullptr;
        }
    }
    sysqelem *x = static_cast<sysqelem *>(object_alloc(s_sysqelems.cls));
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
    if (!x || !s_sysqelems.list) {
        return;
    }
    // The flag is tested under the region: two threads setting the element at
    // once must not both append it.
    critical_enter(g_region);
    if (!x->s_set) {
        x->s_set = 1;
        linklist_append(s_sysqelems.list, x);
        count_listed(x, 1);
    }
    critical_exit(g_region);
}

void sysqelem_unset(sysqelem *x)
{
    if (!x || !s_sysqelems.list) {
        return;
    }
    critical_enter(g_region);
    if (linklist_objptr2index(s_sysqelems.list, x) >= 0) {
        linklist_chuckobject(s_sysqelems.list, x);
        count_listed(x, -1);
        x->s_set = 0;
    }
    critical_exit(g_region);
}

// Set from whichever thread sends the message, read by the main loop.
void sysqelem_setflushinterval(double ms) { store(s_sysqelems.flushinterval, ms); }

double sysqelem_getflushinterval(void) { return load(s_sysqelems.flushinterval); }

void sysqelem_dequeue(void)
{
    if (!s_sysqelems.list) {
        return;
    }
    const double now = systimer_gettimertime();
    if (now - s_sysqelems.lastservice <= load(s_sysqelems.flushinterval)) {
        return;
    }
    for (int i = 0; i < 10; i++) {
        critical_enter(g_region);
        sysqelem *x = static_cast<sysqelem *>(linklist_getindex(s_sysqelems.list, 0));
        if (x) {
            linklist_chuckindex(s_sysqelems.list, 0);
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
    s_sysqelems.lastservice = now;
}

} // extern "C"

// Calls still waiting at shut-down are dropped: the deferred ones with their
// records, which the scheduler owns; other elements stay their owners',
// unset.
void sysqelem_putback()
{
    if (linklist *list = s_sysqelems.list) {
        std::vector<sysqelem *> waiting;
        critical_enter(g_region);
        while (auto *x = static_cast<sysqelem *>(linklist_getindex(list, 0))) {
            linklist_chuckindex(list, 0);
            x->s_set = 0;
            waiting.push_back(x);
        }
        s_sysqelems.defers.store(0, std::memory_order_release);
        critical_exit(g_region);
        for (sysqelem *x : waiting)
            if (is_defer_sysqelem(x))
                freeobject(static_cast<object *>(x->s_data)); // its element goes with it
        s_sysqelems.list = nullptr;
        object_free(list);
    }
    tyx::putback(s_sysqelems);
}
