// Clocks: timed callbacks kept in lists sorted by firing time, first in first
// out among equal times. The global list is run by the scheduler's polls; a
// clock made while a scheduler object is current joins that object's list.

#include <atomic>
#include <vector>

#include "platform/critical_internal.h"
#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "sched/hooks.h"
#include "sched/putback.h"
#include "sched/sched_internal.h"
#include "sched/schedule_internal.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/lockout.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::sched;

namespace {

RecordClass g_clock_class;

// What the built-in boxes registered; the scheduler's shut-down puts it back.
struct clock_hooks {
    // A setclock object (built-in timing box) that holds the clock in its own
    // list drops it through this; the box registers it once it exists.
    std::atomic<clock_setclockunsetfun> setclock_unset{nullptr};
};
clock_hooks s_clockhooks;

void clock_publish_setowner()
{
    gensym("clock_setowner")->s_thing =
        reinterpret_cast<object *>(reinterpret_cast<void *>(&clock_setowner));
}

t_clock *&list_of(t_clock *c) { return c->c_sched ? c->c_sched->s_head : global_head(); }

// The clock region is held by the caller.
void unset_locked(t_clock *c)
{
    if (c->c_state == CLOCK_STATE_SET) {
        for (t_clock **p = &list_of(c); *p; p = &(*p)->c_next) {
            if (*p == c) {
                *p = c->c_next;
                c->c_next = nullptr;
                break;
            }
        }
        c->c_state = CLOCK_STATE_UNSET;
    } else if (c->c_state > 0) {
        if (clock_setclockunsetfun unset =
                s_clockhooks.setclock_unset.load(std::memory_order_acquire)) {
            unset(reinterpret_cast<void *>(c->c_state), c);
        }
    }
}

double scheduler_time_of(const t_clock *c)
{
    return c->c_sched ? load(c->c_sched->s_time) : logical_time();
}

} // namespace

clock_setclockunsetfun clock_setsetclockunset(clock_setclockunsetfun unset)
{
    return s_clockhooks.setclock_unset.exchange(unset, std::memory_order_acq_rel);
}

extern "C" {

t_clock *clock_new(void *arg, method fn)
{
    t_clock *c = record_new<t_clock>(g_clock_class, "clock", reinterpret_cast<method>(clock_unset),
                                     true, clock_publish_setowner);
    if (!c) {
        return nullptr;
    }
    c->c_next = nullptr;
    c->c_arg = arg;
    c->c_fn = fn;
    c->c_state = CLOCK_STATE_UNSET;
    c->c_time = 0;
    c->c_logtime = 0;
    c->c_sched = scheduler_get();
    c->c_owner = nullptr;
    return c;
}

void clock_fset2(t_clock *c, double time, double offset)
{
    if (!c) {
        return;
    }
    const double when = time + offset;
    int16_t prev = lockout_set(1);
    critical clocks = critical_clockregion();
    critical_enter(clocks);
    if (c->c_state >= CLOCK_STATE_SET) {
        unset_locked(c);
    }
    // Past every clock due at or before this time: equal times run in the
    // order they were set.
    t_clock **p = &list_of(c);
    while (*p && (*p)->c_time <= when) {
        p = &(*p)->c_next;
    }
    c->c_next = *p;
    *p = c;
    c->c_state = CLOCK_STATE_SET;
    c->c_logtime = time;
    c->c_time = when;
    critical_exit(clocks);
    lockout_set(prev);
}

void clock_fset(t_clock *c, double time) { clock_fset2(c, time, 0); }
void clock_set(t_clock *c, t_atom_long time) { clock_fset2(c, static_cast<double>(time), 0); }

void clock_fdelay2(t_clock *c, double delay, double offset)
{
    if (!c) {
        return;
    }
    clock_fset2(c, scheduler_time_of(c) + delay, offset);
}

void clock_fdelay(t_clock *c, double delay) { clock_fdelay2(c, delay, 0); }

void clock_delay(t_clock *c, t_atom_long delay)
{
    clock_fdelay(c, delay < 0 ? 0.0 : static_cast<double>(delay));
}

void clock_unset(t_clock *c)
{
    if (!c || c->c_state == CLOCK_STATE_UNSET) {
        return;
    }
    int16_t prev = lockout_set(1);
    critical clocks = critical_clockregion();
    critical_enter(clocks);
    unset_locked(c);
    critical_exit(clocks);
    lockout_set(prev);
}

void clock_free(t_clock *c)
{
    if (c) {
        freeobject(reinterpret_cast<object *>(c));
    }
}

double clock_getlogicaltime(void)
{
    t_scheduler *s = scheduler_get();
    return s ? load(s->s_time) : logical_time();
}

void clock_getftime(double *time)
{
    if (time) {
        *time = clock_getlogicaltime();
    }
}

void clock_setowner(t_clock *c, object *owner)
{
    if (!c) {
        return;
    }
    c->c_owner = owner;
    if (owner) {
        sched_purge_set(owner);
    }
}

void clock_execute(t_clock *c)
{
    if (c && c->c_fn) {
        call1(c->c_fn, c->c_arg);
    }
}

void clock_xdelay(t_clock *c, t_atom_long delay) { clock_delay(c, delay); }
void clock_xset(t_clock *c, t_atom_long time) { clock_set(c, time); }
void clock_xunset(t_clock *c) { clock_unset(c); }
// A 32-bit millisecond count wraps after about 24.8 days of logical time; the
// truncation goes through 64 bits so that the wrap is defined instead of undefined.
t_atom_long gettime(void)
{
    auto ms = static_cast<int64_t>(clock_getlogicaltime());
    return static_cast<t_atom_long>(static_cast<uint32_t>(ms));
}
t_atom_long getschedtime(void) { return gettime(); }

void sched_purge_set(object *x)
{
    if (!is_object(x)) {
        error("trying to set purgebit on non object");
        return;
    }
    mclass *c = class_of(x);
    if (c) {
        c->c_flags |= CLASS_FLAG_PURGE;
    }
}

int sched_purge_get(object *x)
{
    if (!x) {
        return 0;
    }
    if (!is_object(x)) {
        error("trying to get purgebit on non object");
        return 0;
    }
    mclass *c = class_of(x);
    return c && (c->c_flags & CLASS_FLAG_PURGE) ? 1 : 0;
}

void sched_purgeclocks(object *x)
{
    if (x && sched_purge_get(x))
        sched_purgeclocks_owned(x);
}

void sched_purgeclocks_owned(object *x)
{
    // Unlink the owner's clocks under the region, chaining them through their
    // next fields; free the scheduled calls among them after leaving it.
    t_clock *dropped = nullptr;
    int16_t prev = lockout_set(1);
    critical clocks = critical_clockregion();
    critical_enter(clocks);
    for (t_clock **p = &global_head(); *p;) {
        t_clock *c = *p;
        if (c->c_owner == x) {
            *p = c->c_next;
            c->c_next = dropped;
            dropped = c;
        } else {
            p = &c->c_next;
        }
    }
    critical_exit(clocks);
    while (dropped) {
        t_clock *c = dropped;
        dropped = c->c_next;
        c->c_next = nullptr;
        if (is_schedule_clock(c)) {
            freeobject(static_cast<object *>(c->c_arg)); // frees the clock too
        }
    }
    lockout_set(prev);
}

void sched_takedump(void)
{
    struct entry {
        double time, logtime;
    };
    std::vector<entry> pending;
    double now = logical_time();
    int16_t prev = lockout_set(1);
    critical clocks = critical_clockregion();
    critical_enter(clocks);
    for (t_clock *c = global_head(); c; c = c->c_next)
        pending.push_back({c->c_time, c->c_logtime});
    critical_exit(clocks);
    lockout_set(prev);
    post("time %.4f", now);
    long n = 0;
    for (const entry &e : pending)
        post("%3ld: t %8.2f %8.2f %5ld", ++n, e.time, e.logtime, static_cast<long>(e.time - now));
}

} // extern "C"

namespace tyx::sched {

mclass *class_of(void *x) { return x ? object_class(static_cast<object *>(x)) : nullptr; }

bool is_object(void *x) { return x && static_cast<short_object *>(x)->o_magic == TYX_OBJECT_MAGIC; }

} // namespace tyx::sched

void clocks_putback_hooks() { tyx::putback(s_clockhooks); }

void clocks_putback() { tyx::putback(g_clock_class); }
