// Time values: one time-valued attribute of an owner, kept in ticks and in
// ms, and the owner's task run after it, quantized, rate-limited, on the
// owner's transport for tempo units and on the scheduler (or a setclock) for
// fixed ones.

#include <atomic>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "kernel/attributes/attr_internal.h"
#include "platform/putback.h"
#include "sched/clocks_internal.h"
#include "sched/itm_internal.h"
#include "sched/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

using namespace tyx::itm;

namespace {

// The classes, made at start-up; the scheduler's shut-down puts them back.
struct timevalue_classes {
    mclass *time = nullptr;
    // While this is null interface_make fails, and time values fall back to the global transport.
    mclass *interface = nullptr;
};
timevalue_classes s_timeclasses;

// What the built-in boxes registered; the scheduler's shut-down puts it back.
struct timevalue_hooks {
    std::atomic<time_setclock_fdelayfn> setclock_fdelay{nullptr};
    std::atomic<time_setclock_unsetfn> setclock_unset{nullptr};
};
timevalue_hooks s_timehooks;

symbol *sym(const char *s) { return gensym(s); }

// Tells the kind of the current unit, not what the attribute permits: time_setvalue sets or clears
// this flag with each value it accepts.
bool fixed(const t_timeobject *x) { return x->tv_flags & TIME_FLAGS_FIXED; }

// The setclock object the time value names, or null for the scheduler.
void *setclock_of(t_timeobject *x)
{
    // A name with no object bound to it also gives null, so the value then runs on the scheduler.
    return x->tv_setclock && x->tv_setclock != sym("") ? x->tv_setclock->s_thing : nullptr;
}

void setclock_fdelay(void *sc, t_clock *c, double delay)
{
    // The acquire load pairs with the release store in time_setsetclockhooks. The hook is used
    // only when both a setclock object and a hook exist; otherwise the clock goes to the
    // scheduler.
    time_setclock_fdelayfn f = s_timehooks.setclock_fdelay.load(std::memory_order_acquire);
    if (sc && f)
        f(sc, c, delay);
    else
        clock_fdelay(c, delay);
}

void setclock_unset(void *sc, t_clock *c)
{
    time_setclock_unsetfn f = s_timehooks.setclock_unset.load(std::memory_order_acquire);
    if (sc && f)
        f(sc, c);
    else
        clock_unset(c);
}

itm_interface *interface_of(object *owner)
{
    void *v = nullptr;
    if (!owner || object_obex_lookup(owner, sym("time"), &v) != 0 || !v)
        return nullptr;
    return static_cast<itm_interface *>(v);
}

void interface_free(itm_interface *x)
{
    // The table only refers to its values, so it is chucked rather than freed with its contents:
    // each time value belongs to whoever made it.
    if (x->ii_values)
        hashtab_chuck(x->ii_values);
    itm_dereference(x->ii_itm);
}

itm_interface *interface_make(object *owner, t_itm *transport)
{
    if (!s_timeclasses.interface)
        return nullptr;
    auto *i = static_cast<itm_interface *>(object_alloc(s_timeclasses.interface));
    if (!i)
        return nullptr;
    i->ii_values = hashtab_new(0);
    if (!i->ii_values) {
        object_free(i);
        return nullptr;
    }
    // Marks the entries as references, so removing one does not free the time value behind it.
    hashtab_flags(i->ii_values, OBJ_FLAG_REF);
    i->ii_itm = transport;
    itm_reference(transport);
    // Storing fails for an owner that cannot hold an extension. By now the table and the transport
    // reference are in place, so object_free hands both back through interface_free.
    if (object_obex_store(owner, sym("time"), i) != 0) {
        object_free(i);
        return nullptr;
    }
    return i;
}

// Returns the delay V adjusted so that position P plus the delay falls on a multiple of Q. With P
// 100, V 480 and Q 480, X is about 1.21, n stays 1, D is -100 and the delay becomes 380, landing
// on 480.
double quantize(double V, double P, double Q)
{
    // A zero grid means no quantizing, and dividing by it must be avoided.
    if (Q == 0)
        return V;
    const double X = (P + V) / Q;
    double n = std::trunc(X);
    const double frac = X - n;
    // Rounds to the nearer line, except that a delay shorter than the grid goes up to the next
    // one, as rounding down could land before P. With P 100, V 120 and Q 480, n goes from 0 to 1
    // and the delay becomes 380.
    if (frac > 0.49 || (frac > 0 && Q > V))
        n += 1;
    const double D = Q * n - (P + V);
    return V + D < 0 ? V - D : V + D;
}

void run_task(t_timeobject *x)
{
    if (x->tv_task)
        reinterpret_cast<void (*)(void *, t_atom_long)>(x->tv_task)(x->tv_owner, x->tv_defer);
}

void mirror_ms(t_timeobject *x)
{
    // Does nothing until time_listen has named the attribute that receives the milliseconds.
    if (!x->tv_msattr || !x->tv_owner)
        return;
    atom a;
    // time_getms converts tempo units at the transport's present tempo, so calling this again
    // after a tempo change refreshes the owner's attribute.
    atom_setfloat(&a, static_cast<float>(time_getms(x)));
    object_attr_setvalueof(x->tv_owner, x->tv_msattr, 1, &a);
}

// Schedules after a set, unless the owner answers "canschedule" with 0.
void schedule_checked(t_timeobject *x)
{
    if (x->tv_flags & TIME_FLAGS_CHECKSCHEDULE) {
        auto answer = reinterpret_cast<intptr_t>(
            object_method(x->tv_owner, sym("canschedule"), x->tv_attrname));
        if (answer == 0)
            return;
    }
    time_schedule(x, nullptr);
}

// Shared by time_schedule and time_now, the latter replacing the delay with 0. It leaves
// tv_scheduled alone, so a firing armed here does not move the rate limit in time_tick.
void schedule_value(t_timeobject *x, t_timeobject *q, bool now)
{
    if (!x)
        return;
    // Fixed units run on the scheduler or a setclock and ignore q, since a tick grid has no
    // meaning there.
    if (fixed(x)) {
        if (x->tv_clock)
            setclock_fdelay(setclock_of(x), x->tv_clock, now ? 0 : x->tv_ms);
        return;
    }
    t_itm *itm = time_getitm(x);
    if (!x->tv_tickclock || !itm)
        return;
    const double V = now ? 0 : x->tv_ticks;
    // A permanent location is an absolute position on the transport, not a delay from now, so it
    // is set as it is and neither quantized nor tied to an event list.
    if ((x->tv_flags & TIME_FLAGS_PERMANENT) && (x->tv_flags & TIME_FLAGS_LOCATION)) {
        itmclock_set(x->tv_tickclock, itm, nullptr, V);
        return;
    }
    double delay = V;
    t_atom_long interval = 0;
    // The first firing is moved onto the grid from the transport's current position, and the grid
    // size goes along as a whole number of ticks. Without q the interval stays 0.
    if (q) {
        delay = quantize(V, itm_getticks(itm), q->tv_ticks);
        interval = clamp_long(q->tv_ticks);
    }
    itmclock_delay(x->tv_tickclock, itm, x->tv_eventlist, delay, interval);
}

void time_notify(t_timeobject *x, symbol *, symbol *msg, void *, void *data)
{
    // These messages arrive because time_listen attached the value to its transport. A tempo
    // change leaves the ticks alone but alters the milliseconds they last.
    if (msg == sym("attr_modified")) {
        if (data && static_cast<t_attr *>(data)->name == sym("tempo"))
            mirror_ms(x);
    } else if (msg == sym("timesigchanged")) {
        time_timesig_changed(x);
    }
}

void time_free(t_timeobject *x)
{
    if (itm_interface *i = interface_of(x->tv_owner)) {
        void *v = nullptr;
        // The entry is removed only if it still points at this value, because a later time_new
        // under the same name may have replaced it.
        if (hashtab_lookup(i->ii_values, x->tv_attrname, &v) == 0 && v == x)
            hashtab_chuckkey(i->ii_values, x->tv_attrname);
        if (x->tv_attached && i->ii_itm)
            object_detach_byptr(x, i->ii_itm);
    }
    x->tv_attached = 0;
    if (x->tv_clock) {
        // The clock is taken off its setclock or the scheduler before it is freed, so that neither
        // is left holding a dead clock.
        setclock_unset(setclock_of(x), x->tv_clock);
        clock_free(x->tv_clock);
    }
    if (x->tv_tickclock)
        object_free(x->tv_tickclock);
}

} // namespace

void time_setsetclockhooks(time_setclock_fdelayfn fdelay, time_setclock_unsetfn unset)
{
    // Passing null for both sends every clock back to the scheduler, as setclock_fdelay and
    // setclock_unset fall back when no hook is loaded.
    s_timehooks.setclock_fdelay.store(fdelay, std::memory_order_release);
    s_timehooks.setclock_unset.store(unset, std::memory_order_release);
}

namespace tyx::itm {

void time_initclass()
{
    if (s_timeclasses.time)
        return;
    mclass *c = class_new("time", nullptr, TYX_METHOD(time_free), sizeof(t_timeobject), nullptr, 0);
    if (c) {
        class_obexoffset_set(c, offsetof(t_timeobject, tv_obex));
        class_addmethod(c, TYX_METHOD(time_notify), "notify", A_CANT, 0);
        class_register(sym("nobox"), c);
    }
    mclass *i = class_new("itm_interface", nullptr, TYX_METHOD(interface_free),
                          sizeof(itm_interface), nullptr, 0);
    if (i) {
        class_obexoffset_set(i, offsetof(itm_interface, ii_obex));
        class_register(sym("nobox"), i);
    }
    s_timeclasses.interface = i;
    s_timeclasses.time = c;
}

itm_interface *time_interface(object *owner, t_itm *make_on)
{
    itm_interface *i = interface_of(owner);
    // An existing interface is returned unchanged and make_on is then ignored; a null make_on
    // makes this a plain lookup.
    if (!i && owner && make_on)
        i = interface_make(owner, make_on);
    return i;
}

void time_timesig_changed(t_timeobject *x)
{
    // Only a value entered as bars, beats and units depends on the time signature; others keep
    // their ticks.
    if (!x || !(x->tv_flags & TIME_FLAGS_BBUSOURCE))
        return;
    t_itm *itm = time_getitm(x);
    if (!itm)
        return;
    t_atom_long bar = 0, beat = 0;
    double units = 0;
    itm_tickstobarbeatunits(itm, itm_getticks(itm), &bar, &beat, &units, 1);
    // Only a position still ahead keeps its bar and beat.
    bool ahead = x->tv_bars != bar     ? x->tv_bars > bar
                 : x->tv_beats != beat ? x->tv_beats > beat
                                       : x->tv_units >= units;
    if (!ahead)
        return;
    // Bar, beat and units are the source here: ticks are worked out again under the new signature,
    // then the milliseconds from those ticks.
    itm_barbeatunitstoticks(itm, x->tv_bars, x->tv_beats, x->tv_units, &x->tv_ticks, 1);
    x->tv_ms = itm_tickstoms(itm, x->tv_ticks);
    if (fixed(x))
        mirror_ms(x);
    else if (x->tv_flags & TIME_FLAGS_PERMANENT)
        schedule_checked(x);
}

} // namespace tyx::itm

extern "C" {

t_timeobject *time_new(object *owner, symbol *attrname, method task, t_atom_long flags)
{
    if (!s_timeclasses.time)
        itm_initclass();
    auto *x = s_timeclasses.time ? static_cast<t_timeobject *>(object_alloc(s_timeclasses.time))
                                 : nullptr;
    if (!x)
        return nullptr;
    x->tv_unit = sym(flags & TIME_FLAGS_TICKSONLY ? "ticks" : "ms");
    x->tv_attrname = attrname;
    x->tv_flags = static_cast<int32_t>(flags);
    x->tv_owner = owner;
    x->tv_task = task;
    x->tv_eventlist = sym("");
    x->tv_setclock = sym("");
    itm_interface *i = interface_of(owner);
    // The first time value of an owner creates the interface, which later ones share. If that
    // fails the value is still made, but time_getnamed cannot find it.
    if (!i && owner)
        i = interface_make(owner, itm_getnamed(nullptr, 1));
    if (i && attrname)
        hashtab_storeflags(i->ii_values, attrname, x, OBJ_FLAG_REF);
    // Both clocks are made whatever the present unit, since a later value may switch between fixed
    // and tempo units.
    if (flags & TIME_FLAGS_USECLOCK) {
        // With TIME_FLAGS_TICKSINTERNAL the clocks call time_tick, which runs the task and keeps
        // the rate limit. Otherwise they call the task with the owner, which must call time_tick
        // itself after a limited schedule, or tv_scheduled stays up until time_stop.
        const bool internal = flags & TIME_FLAGS_TICKSINTERNAL;
        method fn = internal ? TYX_METHOD(time_tick) : task;
        void *arg = internal ? static_cast<void *>(x) : static_cast<void *>(owner);
        x->tv_clock = clock_new(arg, fn);
        x->tv_tickclock = itmclock_new(arg, x, fn, nullptr, (flags & TIME_FLAGS_PERMANENT) ? 1 : 0);
        if (!x->tv_clock || !x->tv_tickclock) {
            // time_free undoes a half-made value: it takes the table entry out and frees whichever
            // clock was made.
            object_free(x);
            return nullptr;
        }
    }
    return x;
}

t_timeobject *time_getnamed(object *owner, symbol *attrname)
{
    itm_interface *i = interface_of(owner);
    void *v = nullptr;
    if (!i || !attrname || hashtab_lookup(i->ii_values, attrname, &v) != 0)
        return nullptr;
    return static_cast<t_timeobject *>(v);
}

t_itm *time_getitm(t_timeobject *x)
{
    if (!x)
        return nullptr;
    itm_interface *i = interface_of(x->tv_owner);
    // An owner without an extension cannot keep an interface: the global
    // transport serves it.
    return i ? i->ii_itm : itm_getglobal();
}

t_max_err time_setvalue(t_timeobject *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (!x)
        return -1;
    std::vector<atom> withsel;
    // A selector other than "list" is the first part of the value: "4n" sent as a bare message
    // arrives with no atoms and becomes a one-atom list. The vector is declared outside this block
    // because argv points into it until the parse is done.
    if (s && s != sym("list")) {
        withsel.resize(static_cast<size_t>(argc > 0 ? argc : 0) + 1);
        atom_setsym(&withsel[0], s);
        for (t_atom_long i = 0; i < argc && argv; i++)
            withsel[static_cast<size_t>(i) + 1] = argv[i];
        argc = static_cast<t_atom_long>(withsel.size());
        argv = withsel.data();
    }
    double ticks = 0, ms = 0;
    symbol *unit = nullptr;
    t_atom_long triple[3] = {0, 0, 0}, bbu = 0;
    // Parsing fills locals first, so a value that is refused leaves the old one and its flags
    // whole.
    if (itm_parse(time_getitm(x), argc, argv, x->tv_flags, &ticks, &ms, &unit, triple, &bbu) != 0)
        return -1;
    x->tv_ticks = ticks;
    x->tv_ms = ms;
    x->tv_unit = unit;
    x->tv_bars = triple[0];
    x->tv_beats = triple[1];
    x->tv_units = triple[2];
    if (itm_isunitfixed(unit))
        x->tv_flags |= TIME_FLAGS_FIXED;
    else
        x->tv_flags &= ~TIME_FLAGS_FIXED;
    if (bbu)
        x->tv_flags |= TIME_FLAGS_BBUSOURCE;
    else
        x->tv_flags &= ~TIME_FLAGS_BBUSOURCE;
    // Permanent values follow each change at once; others wait until the owner schedules them.
    if (x->tv_flags & TIME_FLAGS_PERMANENT)
        schedule_checked(x);
    // Runs after the fields and the fixed flag are updated, because time_getms chooses its source
    // by that flag.
    mirror_ms(x);
    return 0;
}

double time_getms(t_timeobject *x)
{
    if (!x)
        return 0;
    // For tempo units tv_ms dates from the last set and may be out of step with the tempo, so the
    // answer is derived from the ticks each time.
    return fixed(x) ? x->tv_ms : itm_tickstoms(time_getitm(x), x->tv_ticks);
}

double time_getticks(t_timeobject *x) { return x ? x->tv_ticks : 0; }

t_atom_long time_isfixedunit(t_timeobject *x) { return x && fixed(x) ? 1 : 0; }

void time_schedule(t_timeobject *x, t_timeobject *quantize) { schedule_value(x, quantize, false); }

// Without a quantize value the delay is 0; with one, the firing waits for the next grid line, or
// comes at once when the transport stands on one.
void time_now(t_timeobject *x, t_timeobject *quantize) { schedule_value(x, quantize, true); }

double time_calcquantize(t_timeobject *x, t_itm *transport, t_timeobject *q)
{
    if (!x)
        return 0;
    if (!q || !transport)
        return x->tv_ticks;
    return quantize(x->tv_ticks, itm_getticks(transport), q->tv_ticks);
}

// Runs the task at most once per interval. With 100 ms, a call at 1000 runs it and allows the next
// at 1100; a call at 1030 arms the clock for the remaining 70, and one at 1050 is dropped because
// a firing is already pending.
void time_schedule_limit(t_timeobject *x, t_timeobject *q)
{
    if (!x || x->tv_scheduled)
        return;
    if (fixed(x)) {
        const double now = itm_gettime();
        if (x->tv_nextallowed <= now) {
            // The limit is moved before the task runs, so a task that calls back in here meets the
            // new limit instead of running itself again.
            x->tv_nextallowed = now + x->tv_ms;
            run_task(x);
        } else if (x->tv_clock) {
            setclock_fdelay(setclock_of(x), x->tv_clock, x->tv_nextallowed - now);
            x->tv_scheduled = 1;
        }
        return;
    }
    t_itm *itm = time_getitm(x);
    if (!itm)
        return;
    const double V = q ? time_calcquantize(x, itm, q) : x->tv_ticks;
    // Kept for time_tick, which has to work out the next interval with the same grid.
    x->tv_quantize = q;
    const double pos = itm_getticks(itm);
    // A limit more than one interval ahead is stale, as after the transport jumps back. With a
    // limit of 1920, an interval of 480 and position 0, it drops to 0, so the task runs now
    // instead of waiting out 1920 ticks.
    if (x->tv_nextallowed > pos + V)
        x->tv_nextallowed = pos;
    if (pos >= x->tv_nextallowed) {
        x->tv_nextallowed = pos + V;
        run_task(x);
    } else if (x->tv_tickclock) {
        itmclock_delay(x->tv_tickclock, itm, x->tv_eventlist, x->tv_nextallowed - pos,
                       q ? clamp_long(q->tv_ticks) : 0);
        x->tv_scheduled = 1;
    }
}

void time_stop(t_timeobject *x)
{
    if (!x)
        return;
    if (fixed(x)) {
        if (x->tv_clock)
            setclock_unset(setclock_of(x), x->tv_clock);
    } else if (x->tv_tickclock) {
        itmclock_unset(x->tv_tickclock);
    }
    // A rate-limited schedule that will not fire must not block the next one.
    x->tv_scheduled = 0;
}

void time_tick(t_timeobject *x)
{
    if (!x)
        return;
    // Read before the task runs because the flag is cleared afterwards. While the task runs the
    // flag is still up, so a time_schedule_limit call from inside it returns at once.
    const bool was = x->tv_scheduled;
    run_task(x);
    x->tv_scheduled = 0;
    // Only a firing armed by time_schedule_limit moves the limit; ordinary schedules leave it as
    // it was.
    if (!was)
        return;
    if (fixed(x)) {
        x->tv_nextallowed = itm_gettime() + x->tv_ms;
    } else if (t_itm *itm = time_getitm(x)) {
        const double V = x->tv_quantize ? time_calcquantize(x, itm, x->tv_quantize) : x->tv_ticks;
        x->tv_nextallowed = itm_getticks(itm) + V;
    }
}

void time_listen(t_timeobject *x, symbol *msattr, t_atom_long flags)
{
    if (!x)
        return;
    itm_interface *i = interface_of(x->tv_owner);
    t_itm *itm = i ? i->ii_itm : nullptr;
    // Without an interface there is no transport to attach to, and the attribute name is not
    // stored either.
    if (!itm)
        return;
    x->tv_msattr = msattr;
    // With TIME_FLAGS_LISTENTICKS a fixed value is not attached, as tempo does not change its
    // milliseconds. The unit is looked at only during this call. tv_attached prevents a second
    // attachment and tells time_free and transport_set that there is one to undo.
    if (!x->tv_attached && !((flags & TIME_FLAGS_LISTENTICKS) && fixed(x))) {
        if (object_attach_byptr(x, itm) == 0)
            x->tv_attached = 1;
    }
    mirror_ms(x);
}

void time_getphase(t_timeobject *x, double *phase, double *slope)
{
    if (!x)
        return;
    if (fixed(x)) {
        if (phase)
            *phase = 0;
        return;
    }
    t_itm *itm = time_getitm(x);
    const double V = x->tv_ticks;
    const double pos = itm_getticks(itm);
    // The phase is how far the transport is through the current interval: at position 1200 with
    // 480 ticks, 240 are left over and the phase is 0.5. A zero interval gives 0 rather than a
    // division by zero.
    if (phase)
        *phase = V != 0 ? std::fmod(pos, V) / V : 0;
    // The slope is the phase gained per sample: an interval lasting 24000 samples gives 1/24000.
    // It is 0 while the transport is stopped.
    if (slope) {
        const double samps = itm_tickstosamps(itm, V);
        *slope = (!itm_getstate(itm) || V == 0 || samps == 0) ? 0 : 1 / samps;
    }
}

void time_setclock(t_timeobject *x, symbol *setclockname)
{
    if (!x)
        return;
    if (x->tv_clock) {
        // The clock must leave the old setclock before the name changes, since setclock_of finds
        // the object through that name.
        if (void *prev = setclock_of(x))
            setclock_unset(prev, x->tv_clock);
    }
    x->tv_setclock = setclockname ? setclockname : sym("");
}

void time_enable_attributes(t_timeobject *x)
{
    if (!x || !x->tv_owner)
        return;
    // Event lists and transports apply only to tempo units. time_setvalue does not call this, so
    // an owner has to call it again when the unit changes kind.
    const t_atom_long off = fixed(x) ? 1 : 0;
    object_attr_setdisabled(x->tv_owner, sym("eventlist"), off);
    object_attr_setdisabled(x->tv_owner, sym("transport"), off);
}

} // extern "C"

void timevalue_putback_hooks() { tyx::putback(s_timehooks); }

// With the class pointers null again, the next time_new goes back through itm_initclass.
void timevalue_putback() { tyx::putback(s_timeclasses); }
