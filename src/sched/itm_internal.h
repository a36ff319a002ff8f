// Transports, tick clocks and time values: the records and what the files of
// musical time share. Public half: tyx/itm.h.
#pragma once

#include "tyx/clocks.h"
#include "tyx/hashtab.h"
#include "tyx/itm.h"
#include "tyx/linklist.h"

// A source of position and state. The internal source reads the transport's
// own reference and running flag; a source made by name reads 0 until its
// owner fills in the functions.
using itm_getticksfn = void (*)(t_itm_clocksource *cs, t_itm *x, double *ticks);
using itm_getstatefn = t_atom_long (*)(t_itm_clocksource *cs, t_itm *x);

struct itm_clocksource {
    object cs_ob;
    void *cs_obex;
    itm_getticksfn cs_getticks;
    itm_getstatefn cs_getstate;
    symbol *cs_name;
    int32_t cs_reserved; // 0
};

struct itm {
    object it_ob;
    void *it_obex;
    symbol *it_name;
    linklist *it_tasks;     // regular tick clocks, ascending by tick
    linklist *it_permtasks; // permanent tick clocks without an event list
    double it_reftime;      // logical ms of the reference
    double it_refticks;     // position at the reference
    double it_held;         // the running task's tick, else 0
    t_clock *it_taskclock;
    t_clock *it_permclock;
    int32_t it_running;
    int32_t it_tasklimit;    // regular tasks per regular tick
    t_itmclock *it_nextperm; // the permanent task run last
    int32_t it_debug;
    double it_tempo; // beats per minute
    double it_ticksperms;
    double it_mspertick;
    int32_t it_tsnum;
    int32_t it_tsden;
    hashtab *it_eventlists; // name -> linklist of permanent tick clocks
    linklist *it_curevlist; // the current event list, or null
    char it_evseek;
    char it_seek; // a seek happened while tasks ran
    t_itm_hostsync *it_sync;
    int32_t it_users;
    int32_t it_sr;       // samples per second
    double it_poked;     // tick the task clock was set for
    double it_permpoked; // tick the permanent clock was set for, -1 when none
    t_itm_clocksource *it_source;
    symbol *it_sourcename;
    double it_origin_ticks; // the bar origin
    int32_t it_origin_bar;
    int32_t it_origin_beat;
    int32_t it_origin_units;
    char it_resetbarcount;
};

struct itmclock {
    object ic_ob;
    double ic_tick;
    method ic_fn; // fn(owner)
    void *ic_spare;
    void *ic_owner;
    int32_t ic_permanent;
    int32_t ic_interval;  // ticks, kept across seeks
    symbol *ic_eventlist; // the named event list of a permanent clock, null for none
    t_itm *ic_itm;        // set on, null when unset
    t_timeobject *ic_timeobj;
};

struct timevalue {
    object tv_ob;
    void *tv_obex;
    double tv_ticks;
    double tv_ms;
    double tv_lookahead; // stored negated
    symbol *tv_unit;
    symbol *tv_attrname;
    int32_t tv_flags;
    object *tv_owner;
    t_clock *tv_clock;
    t_itmclock *tv_tickclock;
    method tv_task; // task(owner, defer)
    symbol *tv_eventlist;
    symbol *tv_msattr;
    double tv_nextallowed; // ms for a fixed unit, else ticks
    t_timeobject *tv_quantize;
    char tv_defer;
    char tv_attached;
    char tv_scheduled;
    int32_t tv_bars, tv_beats, tv_units;
    symbol *tv_setclock;
};

// One owner's time values by attribute name, and its transport; kept in the
// owner's extension under "time".
struct itm_interface {
    object ii_ob;
    void *ii_obex;
    hashtab *ii_values;
    t_itm *ii_itm;
};

TYX_BEGIN_DECLS

// Start-up step: the classes, the tables, the global transport and its host
// sync record. Once.
void itm_initclass(void);
void itm_clocksource_setdefault(symbol *name);
double itm_sampstoticks(t_itm *x, double samps);
double itm_tickstosamps(t_itm *x, double ticks);

TYX_END_DECLS

namespace tyx::itm {

// A double as a 32-bit long: whole part, saturated, NaN as 0. Times read
// from outside text can be of any size.
inline t_atom_long clamp_long(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<t_atom_long>(v);
}

// The transport's position without the held tick (its clock source's).
double source_ticks(t_itm *x);
// Pokes the task clock for the first regular task; the permanent clock for the
// first permanent task at or after the position. 1 when something was set.
t_atom_long poke_regular(t_itm *x);
t_atom_long poke_permanent(t_itm *x);
// The clock functions of the task clock and the permanent clock.
void run_regular(t_itm *x);
void run_permanent(t_itm *x);
// The list a permanent clock with that event-list name goes into (null or the
// empty symbol: the permanent list); made when missing and `make` is set.
linklist *permanent_list(t_itm *x, symbol *eventlist, bool make);
// Inserts by tick, after the clocks of the same tick.
void insert_by_tick(linklist *list, t_itmclock *c);
// The first clock of a list at or after a tick, or null.
t_itmclock *first_at_or_after(linklist *list, double tick);

// The tick-clock class, made once (itm_initclass).
void itmclock_initclass();
// The time classes, made once (itm_initclass).
void time_initclass();
// The owner's interface; made on `make_on` when it has none and that is given.
itm_interface *time_interface(object *owner, t_itm *make_on);
// A permanent task's time value recomputes a bars.beats.units value after a
// change of time signature or a seek back (the transport calls it).
void time_timesig_changed(t_timeobject *tv);

// The note-value table, made by the first transport.
void notevalues_make();
double notevalue_ticks(symbol *name); // 0 when not a note value
symbol *notevalue_name(double ticks); // null when none has that length

} // namespace tyx::itm

// The setclock layer (the built-in "setclock" box) registers these; without
// them a time value uses the ordinary scheduler.
using time_setclock_fdelayfn = void (*)(void *setclock, t_clock *c, double delay);
using time_setclock_unsetfn = void (*)(void *setclock, t_clock *c);
void time_setsetclockhooks(time_setclock_fdelayfn fdelay, time_setclock_unsetfn unset);
