/* Musical time: tempo transports, time units, tick clocks and time values.
 *
 * A transport is a named timeline counting ticks (480 per quarter note by
 * default) at a tempo, with a time signature and a bar origin. Tick clocks run
 * a function at a tick position of a transport; a permanent tick clock runs
 * every time the transport plays through its position, also after seeks. A
 * time value holds one time-valued attribute of an owner in any unit (ticks,
 * bars.beats.units, note values, ms, hh:mm:ss, hz, samples, seconds) and runs
 * the owner's task after it, on the transport for tempo units and on the
 * scheduler for fixed ones.
 *
 * A null transport name, the empty symbol and "<default>" name the global
 * transport "__masterclock__".
 */
#ifndef TYX_ITM_H
#define TYX_ITM_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct itm t_itm;
typedef struct itmclock t_itmclock;
typedef struct itm_clocksource t_itm_clocksource;
typedef struct timevalue t_timeobject;

/* Flags of parsing, formatting and time values. */
enum {
    TIME_FLAGS_LOCATION = 0x1,        /* bars.beats.units from the bar origin, 1-based */
    TIME_FLAGS_TICKSONLY = 0x2,       /* the value is wanted in ticks */
    TIME_FLAGS_FIXEDONLY = 0x4,       /* the value is wanted in ms */
    TIME_FLAGS_LOOKAHEAD = 0x8,       /* class_time_addattr: a "lookahead" attribute */
    TIME_FLAGS_USECLOCK = 0x10,       /* make the clock and the tick clock */
    TIME_FLAGS_TICKSINTERNAL = 0x20,  /* the clocks run time_tick; class_time_addattr: "defer" */
    TIME_FLAGS_FIXED = 0x40,          /* the current unit is tempo-independent */
    TIME_FLAGS_PERMANENT = 0x80,      /* permanent tick clock; setting reschedules */
    TIME_FLAGS_TRANSPORT = 0x100,     /* class_time_addattr: a "transport" attribute */
    TIME_FLAGS_EVENTLIST = 0x200,     /* class_time_addattr: an "eventlist" attribute */
    TIME_FLAGS_CHECKSCHEDULE = 0x400, /* ask the owner "canschedule" before scheduling */
    TIME_FLAGS_LISTENTICKS = 0x800,   /* no attaching for a fixed unit */
    TIME_FLAGS_NOUNITS = 0x1000,      /* format without the unit symbol */
    TIME_FLAGS_BBUSOURCE = 0x2000,    /* the value was given as bars.beats.units */
    TIME_FLAGS_POSITIVE = 0x4000      /* negative values become 0 */
};

/* The record an outside plug-in host reads through the thing of
 * "##plugsync_host##", fields in the order of the interface. The byte offsets
 * differ from the 32-bit layout: fields have their natural alignment and the
 * function and the transport are 8-byte pointers. */
typedef struct itm_hostsync {
    double hs_zero;                           /* 0 */
    double hs_reserved1;                      /* set to 0 by every sync */
    double hs_reserved2;                      /* set to 0 by every sync */
    double hs_quarters;                       /* position in quarter notes */
    int32_t hs_numerator;                     /* time signature */
    int32_t hs_denominator;                   /* */
    float hs_quarterratio;                    /* 4 / denominator */
    int32_t hs_beat;                          /* from the bar origin, 1-based */
    int32_t hs_bar;                           /* from the bar origin, 1-based */
    double hs_beatunits;                      /* units within the beat / resolution */
    double hs_samplesperbeat;                 /* 2646000 / tempo */
    int32_t hs_running;                       /* running state */
    int32_t hs_flags;                         /* 0x1e after a sync */
    void (*hs_sync)(struct itm_hostsync *hs); /* fills the fields from the transport */
    t_itm *hs_itm;                            /* the transport */
} t_itm_hostsync;

/* ---- transports */
t_itm *itm_getglobal(void);
t_itm *itm_getnamed(symbol *name, t_atom_long create);
t_itm *itm_getfromarg(object *o, symbol *name);
void itm_reference(t_itm *x);
void itm_dereference(t_itm *x);
symbol *itm_getname(t_itm *x);
t_atom_long itm_getstate(t_itm *x);
double itm_getticks(t_itm *x);
double itm_gettime(void);
void itm_sync(t_itm *x);
void itm_seek(t_itm *x, double oldticks, double newticks);
void itm_pause(t_itm *x);
void itm_resume(t_itm *x);
/* 1 when the signature was already in force, else 0. */
t_atom_long itm_settimesignature(t_itm *x, t_atom_long num, t_atom_long denom);
void itm_gettimesignature(t_itm *x, t_atom_long *num, t_atom_long *denom);
void itm_setresolution(double ticksperquarter);
double itm_getresolution(void);
void itm_switcheventlist(t_itm *x, symbol *name);
void itm_eventlistseek(t_itm *x);
void itm_deleteeventlist(t_itm *x, symbol *name);
/* The names in a new array the caller frees with sysmem_freeptr. */
void itm_geteventlistnames(t_itm *x, t_atom_long *count, symbol ***names);
void itm_dump(t_itm *x);

t_itm_clocksource *itm_clocksource_getnamed(symbol *name, t_atom_long create);
void itm_getclocksources(t_atom_long *count, symbol ***names);

/* ---- units */
double itm_mstoticks(t_itm *x, double ms);
double itm_tickstoms(t_itm *x, double ticks);
double itm_mstosamps(t_itm *x, double ms);
double itm_sampstoms(t_itm *x, double samps);
t_atom_long itm_isunitfixed(symbol *unit);
void itm_barbeatunitstoticks(t_itm *x, t_atom_long bars, t_atom_long beats, double units,
                             double *ticks, char relative);
void itm_tickstobarbeatunits(t_itm *x, double ticks, t_atom_long *bars, t_atom_long *beats,
                             double *units, char relative);
/* Reads a time from atoms; bbu receives the bars.beats.units triple (three
 * longs) and *bbuflag 1 when the value came as one. -1 for no atoms. */
t_max_err itm_parse(t_itm *x, t_atom_long argc, atom *argv, t_atom_long flags, double *ticks,
                    double *ms, symbol **unit, t_atom_long *bbu, t_atom_long *bbuflag);
/* Writes a time as atoms in a unit (the atom-list convention); -1 for a unit
 * it does not know. */
t_max_err itm_format(t_itm *x, double ms, double ticks, t_atom_long flags, symbol *unit,
                     t_atom_long *argc, atom **argv);

/* ---- tick clocks: fn(owner) runs at a tick */
t_itmclock *itmclock_new(void *owner, void *timeobj, method fn, void *spare, t_atom_long permanent);
t_atom_long itmclock_set(t_itmclock *c, t_itm *x, symbol *eventlist, double tick);
t_atom_long itmclock_delay(t_itmclock *c, t_itm *x, symbol *eventlist, double ticks,
                           t_atom_long interval);
void itmclock_unset(t_itmclock *c);

/* ---- time values: the task runs as task(owner) */
t_timeobject *time_new(object *owner, symbol *attrname, method task, t_atom_long flags);
t_timeobject *time_getnamed(object *owner, symbol *attrname);
t_itm *time_getitm(t_timeobject *x);
t_max_err time_setvalue(t_timeobject *x, symbol *s, t_atom_long argc, atom *argv);
double time_getms(t_timeobject *x);
double time_getticks(t_timeobject *x);
t_atom_long time_isfixedunit(t_timeobject *x);
void time_schedule(t_timeobject *x, t_timeobject *quantize);
void time_now(t_timeobject *x, t_timeobject *quantize);
void time_schedule_limit(t_timeobject *x, t_timeobject *quantize);
void time_stop(t_timeobject *x);
void time_tick(t_timeobject *x);
void time_listen(t_timeobject *x, symbol *msattr, t_atom_long flags);
void time_getphase(t_timeobject *x, double *phase, double *slope);
double time_calcquantize(t_timeobject *x, t_itm *transport, t_timeobject *quantize);
void time_setclock(t_timeobject *x, symbol *setclockname);
void time_enable_attributes(t_timeobject *x);
t_max_err class_time_addattr(mclass *c, const char *attrname, const char *label, t_atom_long flags);

TYX_END_DECLS

#endif
