// Tick clocks: a function and its owner set to run at a tick of a transport.
// A regular clock runs once and leaves its list; a permanent one stays in the
// transport's permanent list or a named event list and runs each time the
// transport plays through its tick.

#include "platform/putback.h"
#include "sched/itm_internal.h"
#include "sched/putback.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::itm;

namespace {

// The class, made at start-up; the scheduler's shut-down puts it back.
struct itmclock_class {
    mclass *cls = nullptr;
};
itmclock_class s_itmclocks;

// The list that holds a clock set on its transport.
linklist *holding_list(t_itmclock *c)
{
    t_itm *x = c->ic_itm;
    if (!x)
        return nullptr;
    return c->ic_permanent ? permanent_list(x, c->ic_eventlist, false) : x->it_tasks;
}

void itmclock_free(t_itmclock *c) { itmclock_unset(c); }

t_atom_long install(t_itmclock *c, t_itm *x, symbol *eventlist)
{
    t_atom_long result = 0;
    if (c->ic_permanent) {
        if (c->ic_itm && c->ic_itm != x)
            itmclock_unset(c);
        if (linklist *own = permanent_list(x, c->ic_eventlist, false))
            linklist_chuckobject(own, c);
        if (eventlist == gensym(""))
            eventlist = nullptr;
        linklist *target = permanent_list(x, eventlist, true);
        if (!target)
            return 0;
        c->ic_eventlist = eventlist;
        insert_by_tick(target, c);
        c->ic_itm = x;
        if (first_at_or_after(target, itm_getticks(x)))
            result = poke_permanent(x);
    } else {
        if (c->ic_itm)
            itmclock_unset(c);
        insert_by_tick(x->it_tasks, c);
        c->ic_itm = x;
        result = poke_regular(x);
    }
    return result;
}

} // namespace

namespace tyx::itm {

void itmclock_initclass()
{
    if (s_itmclocks.cls)
        return;
    mclass *c =
        class_new("itmclock", nullptr, TYX_METHOD(itmclock_free), sizeof(t_itmclock), nullptr, 0);
    if (!c)
        return;
    class_register(gensym("nobox"), c);
    s_itmclocks.cls = c;
}

} // namespace tyx::itm

extern "C" {

t_itmclock *itmclock_new(void *owner, void *timeobj, method fn, void *spare, t_atom_long permanent)
{
    if (!s_itmclocks.cls)
        itmclock_initclass();
    auto *c = s_itmclocks.cls ? static_cast<t_itmclock *>(object_alloc(s_itmclocks.cls)) : nullptr;
    if (!c)
        return nullptr;
    c->ic_tick = 0;
    c->ic_fn = fn;
    c->ic_spare = spare;
    c->ic_owner = owner;
    c->ic_permanent = permanent ? 1 : 0;
    c->ic_interval = 0;
    c->ic_eventlist = nullptr;
    c->ic_itm = nullptr;
    c->ic_timeobj = static_cast<t_timeobject *>(timeobj);
    return c;
}

t_atom_long itmclock_set(t_itmclock *c, t_itm *x, symbol *eventlist, double tick)
{
    if (!c || !x)
        return 0;
    if (c->ic_itm && !c->ic_permanent)
        itmclock_unset(c); // out of the list before its tick changes
    c->ic_tick = tick;
    return install(c, x, eventlist);
}

t_atom_long itmclock_delay(t_itmclock *c, t_itm *x, symbol *eventlist, double ticks,
                           t_atom_long interval)
{
    if (!c || !x)
        return 0;
    if (c->ic_itm && !c->ic_permanent)
        itmclock_unset(c);
    c->ic_tick = itm_getticks(x) + ticks;
    c->ic_interval = static_cast<int32_t>(interval);
    return install(c, x, eventlist);
}

void itmclock_unset(t_itmclock *c)
{
    if (!c || !c->ic_itm)
        return;
    if (linklist *l = holding_list(c))
        linklist_chuckobject(l, c);
    c->ic_itm = nullptr;
}

} // extern "C"

void itmclock_putback() { tyx::putback(s_itmclocks); }
