// A transport in motion: its position, the two clocks that run its regular
// and permanent tasks, seeking, pausing, the time signature and bar origin,
// and event lists.

#include <algorithm>
#include <cmath>
#include <vector>

#include "sched/itm_internal.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

using namespace tyx::itm;

namespace {

double now()
{
    double t = 0;
    clock_getftime(&t);
    return t;
}

// The logical time at which the transport reaches a tick. Dividing by the
// tempo, rather than multiplying by the rounded ms per tick, keeps whole
// ticks on whole ms: a clock set for 500 ms must not wait for the next poll.
double future_time(t_itm *x, double tick)
{
    // With a resolution of 480 at 120 beats per minute, a tick 240 past it_refticks gives 240 *
    // 60000 / 57600 = 250 ms after it_reftime. A tick behind the reference gives an earlier time,
    // so callers limit the delay to 0.
    return (tick - x->it_refticks) * 60000.0 / (x->it_tempo * itm_getresolution()) + x->it_reftime;
}

void dbg(t_itm *x, const char *fmt, double a, double b = 0)
{
    if (x->it_debug)
        post(fmt, a, b);
}

// Strictly later, so that insert_by_tick passes over clocks of the same tick; by_tick_from
// includes the tick itself, for finding what is still due.
t_atom_long by_tick_after(void *item, void *data)
{
    return static_cast<t_itmclock *>(item)->ic_tick > *static_cast<double *>(data);
}

t_atom_long by_tick_from(void *item, void *data)
{
    return static_cast<t_itmclock *>(item)->ic_tick >= *static_cast<double *>(data);
}

// A list's clocks in order, taken out of it; the list is refilled by the
// caller. Tasks that a visited call adds or removes are seen through these
// snapshots only as far as they are still in the list.
std::vector<t_itmclock *> snapshot(linklist *list)
{
    std::vector<t_itmclock *> v;
    const t_atom_long n = list ? linklist_getsize(list) : 0;
    if (n <= 0)
        return v;
    v.resize(static_cast<size_t>(n));
    const t_atom_long got = linklist_makearray(list, reinterpret_cast<void **>(v.data()), n);
    // Cut down to the number of entries really written, so that no null pointers are left at the
    // end for the callers to follow.
    v.resize(static_cast<size_t>(got < 0 ? 0 : got));
    return v;
}

// Compares the pointer with the list's entries, so a clock removed by an earlier task is found out
// before anything reads through it.
bool holds(linklist *list, t_itmclock *c) { return list && linklist_objptr2index(list, c) >= 0; }

// The permanent tasks a permanent tick runs: the permanent list and the
// current event list.
linklist *active_lists(t_itm *x, int i) { return i == 0 ? x->it_permtasks : x->it_curevlist; }

// What the walk of one list found: the first task still ahead, whether the list ran out, and
// whether a task moved the transport.
struct walk_result {
    t_itmclock *next = nullptr;
    bool ended = true;
    bool seeked = false;
};

// Runs the permanent tasks of one list that lie within a tick of S.
void run_permanent_list(t_itm *x, linklist *list, double S, walk_result &r)
{
    for (t_itmclock *c : snapshot(list)) {
        if (!holds(list, c))
            continue;
        if (c->ic_tick > S + 1) {
            dbg(x, "task too late (%.2f) > %.2f", c->ic_tick, S);
            if (!r.next || c->ic_tick < r.next->ic_tick)
                r.next = c;
            r.ended = false;
            return;
        }
        if (c->ic_tick < S - 1) {
            dbg(x, "task too early (%.2f) < %.2f", c->ic_tick, S);
            continue;
        }
        dbg(x, "-> executing task at %.2f", c->ic_tick);
        // While the function runs, itm_getticks returns this exact tick and not the slightly
        // different time at which the clock fired.
        x->it_held = c->ic_tick;
        if (c->ic_fn)
            reinterpret_cast<void (*)(void *)>(c->ic_fn)(c->ic_owner);
        x->it_nextperm = c;
        if (x->it_debug)
            post("assigning nextperm to %lx", reinterpret_cast<unsigned long>(c));
        x->it_held = 0;
        // A seek makes the rest of this snapshot and any candidate found so far meaningless, as
        // they belong to the old position.
        if (x->it_seek) {
            if (x->it_debug)
                post("-- seek as a result of executing task");
            r.seeked = true;
            r.ended = false;
            r.next = nullptr;
            return;
        }
    }
}

// Runs the due tasks of the permanent list, then those of the current event list, and sets the
// clock for the nearer of the two tasks that come next. When both lists have run out it sets
// nothing, and the clock waits for a later poke_permanent.
void permanent_tick(t_itm *x)
{
    if (!x->it_running)
        return;
    x->it_nextperm = nullptr;
    const double P = source_ticks(x);
    double S = x->it_permpoked;
    x->it_poked = -1;
    dbg(x, "permtick cur %.2f sched %.2f\n", P, S);
    // A clock that fired at most 5 ticks late runs the tasks of its own tick.
    if (!(S >= 0 && S <= P && P <= S + 5))
        S = P;
    // After a switch or seek of event lists, the tick the clock was set for says nothing about the
    // new list, so the real position counts.
    if (x->it_evseek) {
        x->it_evseek = 0;
        S = P;
    }
    // Cleared before the first task, so that a value of 1 afterwards can come only from a seek
    // made during this run.
    x->it_seek = 0;
    walk_result r;
    for (int i = 0; i < 2 && !r.seeked; i++) {
        walk_result one;
        run_permanent_list(x, active_lists(x, i), S, one);
        r.seeked = one.seeked;
        if (one.seeked)
            r.next = nullptr;
        else if (one.next && (!r.next || one.next->ic_tick < r.next->ic_tick))
            r.next = one.next;
        r.ended = r.ended && one.ended;
    }
    if (r.ended && x->it_debug)
        post("reached END");
    // A task may have paused the transport; no further tick is set then.
    if (!x->it_running)
        return;
    if (r.next) {
        dbg(x, "poking nextperm %.2f", r.next->ic_tick);
        const double delay = std::max(0.0, future_time(x, r.next->ic_tick) - now());
        clock_fdelay(x->it_permclock, delay);
        x->it_permpoked = r.next->ic_tick;
        return;
    }
    // Reached with r.ended false only after a seek, since otherwise a list that did not run out
    // has left a candidate in r.next. The search starts again from the new position.
    if (!r.ended)
        poke_permanent(x);
}

void regular_tick(t_itm *x)
{
    if (!x->it_running)
        return;
    x->it_seek = 0;
    const double P = source_ticks(x);
    for (int32_t i = 0; i < x->it_tasklimit; i++) {
        // Read afresh from the head each time, because the task just run may have added, removed
        // or moved others.
        auto *c = static_cast<t_itmclock *>(linklist_getindex(x->it_tasks, 0));
        if (!c)
            break;
        // A task due within 3 ticks runs now, with its own tick as position.
        if (c->ic_tick > P + 3) {
            poke_regular(x);
            break;
        }
        // Taken out and marked unset before the call, so the function can set the same clock
        // again. Doing this afterwards would remove the new setting.
        linklist_chuckobject(x->it_tasks, c);
        c->ic_itm = nullptr;
        // Keeps repeats free of drift: a task at 960 that runs at 961.7 and asks for a delay of
        // 480 lands on 1440, not 1441.7.
        x->it_held = c->ic_tick;
        if (c->ic_fn)
            reinterpret_cast<void (*)(void *)>(c->ic_fn)(c->ic_owner);
        x->it_held = 0;
        if (x->it_seek)
            break;
    }
}

// The bar origin after a move from A to B.
void set_origin(t_itm *x, double A, double B)
{
    if (B < 0)
        return;
    t_atom_long bars = 0, beats = 0;
    double units = 0;
    int32_t bar, beat;
    if (A > B) {
        itm_tickstobarbeatunits(x, B, &bars, &beats, &units, 0);
        bar = clamp_long(double(bars) + 1);
        if (x->it_resetbarcount) {
            beat = 1;
            units = 0;
        } else {
            beat = clamp_long(double(beats) + 1);
        }
    } else {
        itm_tickstobarbeatunits(x, B, &bars, &beats, &units, 1);
        bar = bars;
        beat = beats;
        // With the bar count reset, the origin must lie on a first beat. Bar 3 beat 2 becomes bar
        // 4 beat 1, as does bar 3 beat 1 with 241 units; with 100 units it stays bar 3 beat 1 and
        // the units are dropped.
        if (x->it_resetbarcount) {
            if (beat > 1 || units > 240) {
                beat = 1;
                bar = clamp_long(double(bar) + 1);
            }
            units = 0;
        }
    }
    x->it_origin_bar = bar;
    x->it_origin_ticks = B;
    x->it_origin_beat = beat;
    x->it_origin_units = clamp_long(std::trunc(units));
}

void update_permanent_timevalues(t_itm *x)
{
    // All clocks are gathered before the first is told, so a recomputation that moves a clock to
    // another place can't make this pass skip it or meet it twice. The current event list is
    // itself in the table and needs no pass of its own.
    std::vector<t_itmclock *> all = snapshot(x->it_permtasks);
    if (x->it_eventlists) {
        t_atom_long n = 0;
        symbol **keys = nullptr;
        hashtab_getkeys(x->it_eventlists, &n, &keys);
        for (t_atom_long i = 0; i < n; i++) {
            void *l = nullptr;
            if (hashtab_lookup(x->it_eventlists, keys[i], &l) == 0) {
                std::vector<t_itmclock *> more = snapshot(static_cast<linklist *>(l));
                all.insert(all.end(), more.begin(), more.end());
            }
        }
        if (keys)
            sysmem_freeptr(keys);
    }
    for (t_itmclock *c : all)
        if (c->ic_timeobj)
            time_timesig_changed(c->ic_timeobj);
}

void dump_list(t_itm *x, linklist *list, const char *title)
{
    post(title, x->it_name->s_name);
    for (t_itmclock *c : snapshot(list)) {
        // The owner is an untyped pointer, so its magic number is checked before its class name is
        // asked for.
        object *owner = static_cast<object *>(c->ic_owner);
        if (!owner)
            post("<no owner> %.2f", c->ic_tick);
        else if (owner->o_magic != TYX_OBJECT_MAGIC)
            post("BAD OWNER -- this is not good");
        else
            post("%s %.2f", object_classname(owner)->s_name, c->ic_tick);
    }
}

} // namespace

namespace tyx::itm {

double source_ticks(t_itm *x)
{
    double t = 0;
    if (x->it_source && x->it_source->cs_getticks)
        x->it_source->cs_getticks(x->it_source, x, &t);
    return t;
}

// One clock serves the whole list, so it is set for the head, the earliest task. On a stopped
// transport regular_tick returns without running anything, and itm_resume sets the clock again
// through itm_seek.
t_atom_long poke_regular(t_itm *x)
{
    auto *c = static_cast<t_itmclock *>(linklist_getindex(x->it_tasks, 0));
    if (!c)
        return 0;
    clock_fdelay(x->it_taskclock, std::max(0.0, future_time(x, c->ic_tick) - now()));
    x->it_poked = c->ic_tick;
    return 1;
}

// Looks in both active lists and sets the one permanent clock for the earlier task; on equal ticks
// the permanent list wins. Returns 0 and leaves the clock as it was when nothing lies ahead.
t_atom_long poke_permanent(t_itm *x)
{
    const double pos = itm_getticks(x);
    t_itmclock *first = nullptr;
    for (int i = 0; i < 2; i++) {
        t_itmclock *c = first_at_or_after(active_lists(x, i), pos);
        if (c && (!first || c->ic_tick < first->ic_tick))
            first = c;
    }
    if (x->it_debug)
        post("about to poke and m_lastperm is %lx",
             reinterpret_cast<unsigned long>(x->it_nextperm));
    if (!first)
        return 0;
    const double delay = std::max(0.0, future_time(x, first->ic_tick) - now());
    dbg(x, "pokeperm %.2f ms (@ %.2f)", delay, first->ic_tick);
    clock_fdelay(x->it_permclock, delay);
    x->it_permpoked = first->ic_tick;
    return 1;
}

linklist *permanent_list(t_itm *x, symbol *eventlist, bool make)
{
    if (!eventlist || eventlist == gensym(""))
        return x->it_permtasks;
    void *l = nullptr;
    if (hashtab_lookup(x->it_eventlists, eventlist, &l) == 0)
        return static_cast<linklist *>(l);
    if (!make)
        return nullptr;
    linklist *n = linklist_new();
    if (!n)
        return nullptr;
    // The list only refers to its clocks, and the table only to the list. Neither frees what it
    // holds, so itm_deleteeventlist has to dispose of the list itself.
    linklist_flags(n, OBJ_FLAG_REF);
    hashtab_storeflags(x->it_eventlists, eventlist, n, OBJ_FLAG_REF);
    return n;
}

void insert_by_tick(linklist *list, t_itmclock *c)
{
    // Adding 200 to 100, 200, 300 puts it before 300, so tasks of one tick run in the order they
    // were set.
    void *after = nullptr;
    double t = c->ic_tick;
    if (linklist_findfirst(list, &after, by_tick_after, &t) >= 0 && after)
        linklist_insertbeforeobjptr(list, c, after);
    else
        linklist_append(list, c);
}

t_itmclock *first_at_or_after(linklist *list, double tick)
{
    void *found = nullptr;
    if (!list || linklist_findfirst(list, &found, by_tick_from, &tick) < 0)
        return nullptr;
    return static_cast<t_itmclock *>(found);
}

void run_regular(t_itm *x) { regular_tick(x); }
void run_permanent(t_itm *x) { permanent_tick(x); }

} // namespace tyx::itm

extern "C" {

t_atom_long itm_getstate(t_itm *x)
{
    if (!x || !x->it_source || !x->it_source->cs_getstate)
        return 0;
    return x->it_source->cs_getstate(x->it_source, x);
}

double itm_getticks(t_itm *x)
{
    if (!x)
        return 0;
    // Inside a task this is the task's own tick. Since 0 stands for no held tick, a task at tick 0
    // sees the source's position.
    return x->it_held != 0 ? x->it_held : source_ticks(x);
}

double itm_gettime(void) { return now(); }

// Moves the reference to the present without moving the position. It reads the source, not
// itm_getticks, so a held tick never becomes the reference.
void itm_sync(t_itm *x)
{
    if (!x)
        return;
    const double pos = source_ticks(x);
    x->it_refticks = pos;
    x->it_reftime = now();
}

void itm_seek(t_itm *x, double oldticks, double newticks)
{
    if (!x)
        return;
    const double A = oldticks, B = newticks;
    x->it_reftime = now();
    x->it_refticks = B;
    // A task that seeks sees the new position for the rest of its run, and so does the
    // poke_permanent below.
    if (x->it_held != 0)
        x->it_held = B;
    set_origin(x, A, B);
    if (A > B)
        update_permanent_timevalues(x);

    // Regular tasks keep their distance from the position; those with a
    // repeat interval move to the first multiple of it at or after B; those
    // already passed before A are dropped when B is beyond them.
    std::vector<t_itmclock *> tasks = snapshot(x->it_tasks);
    linklist_clear(x->it_tasks); // references: the clocks stay
    std::vector<t_itmclock *> kept;
    // With A = 1000, a clock at 900 is dropped for B = 950 but keeps its tick for B = 800. One at
    // 1200 goes to 3200 for B = 3000. With an interval of 480 it goes to 1440 for B = 1000, and to
    // exactly 960 for B = 960.
    for (t_itmclock *c : tasks) {
        if (c->ic_tick < A) {
            if (B > c->ic_tick) {
                c->ic_itm = nullptr;
                continue;
            }
        } else if (c->ic_interval > 0) {
            const double I = c->ic_interval;
            double t = I * std::trunc(B / I);
            if (B > t)
                t += I;
            c->ic_tick = t;
        } else {
            c->ic_tick = B + (c->ic_tick - A);
        }
        kept.push_back(c);
    }
    // Repeating and single tasks move by different amounts, so the old order may no longer hold,
    // and poke_regular looks only at the head. The stable sort keeps tasks of equal tick in their
    // former order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](t_itmclock *a, t_itmclock *b) { return a->ic_tick < b->ic_tick; });
    for (t_itmclock *c : kept)
        linklist_append(x->it_tasks, c);

    if (x->it_running) {
        poke_regular(x);
        poke_permanent(x);
        // Tells a regular or permanent tick in progress to stop its loop; both clocks have just
        // been set for the new position.
        x->it_seek = 1;
    }
}

void itm_pause(t_itm *x)
{
    if (!x || x->it_source != itm_clocksource_getnamed(gensym("internal"), 1))
        return;
    // The position is taken while the flag still says running. The permanent clock is left set,
    // but permanent_tick does nothing on a stopped transport.
    itm_sync(x);
    x->it_running = 0;
    clock_unset(x->it_taskclock);
}

void itm_resume(t_itm *x)
{
    if (!x || x->it_source != itm_clocksource_getnamed(gensym("internal"), 1))
        return;
    itm_sync(x);
    // Must come after the sync and before the seek, since itm_seek sets the clocks only for a
    // running transport. Seeking to the same position puts both clocks back in motion.
    x->it_running = 1;
    const double pos = itm_getticks(x);
    itm_seek(x, pos, pos);
}

// Returns 1 when the signature was already in force, 0 after a change or for a null transport. The
// bar origin moves to the present position in either case.
t_atom_long itm_settimesignature(t_itm *x, t_atom_long num, t_atom_long denom)
{
    if (!x)
        return 0;
    // Done before the new signature is stored, so the bars up to here are counted while the old
    // one still holds.
    set_origin(x, 0, itm_getticks(x));
    if (denom == 0)
        denom = 1;
    if (num == x->it_tsnum && denom == x->it_tsden)
        return 1;
    x->it_tsnum = num;
    x->it_tsden = denom;
    // Sent after both fields are stored, so a listener that asks for the signature gets the new
    // one.
    object_notify(x, gensym("timesigchanged"), nullptr);
    update_permanent_timevalues(x);
    const double pos = itm_getticks(x);
    t_itmclock *first = nullptr;
    for (int i = 0; i < 2; i++) {
        t_itmclock *c = first_at_or_after(active_lists(x, i), pos);
        if (c && (!first || c->ic_tick < first->ic_tick))
            first = c;
    }
    // A permanent task can run up to a tick early and so still lie ahead of the position. Leaving
    // out the one run last keeps it from running a second time.
    if (first && first != x->it_nextperm)
        poke_permanent(x);
    return 0;
}

void itm_gettimesignature(t_itm *x, t_atom_long *num, t_atom_long *denom)
{
    if (num)
        *num = x ? x->it_tsnum : 4;
    if (denom)
        *denom = x ? x->it_tsden : 4;
}

void itm_switcheventlist(t_itm *x, symbol *name)
{
    if (!x)
        return;
    // An unknown name selects no event list, as null does; none is made here.
    linklist *l = name ? permanent_list(x, name, false) : nullptr;
    // The empty symbol yields the permanent list, which active_lists already returns first. As the
    // current list too, its tasks would be walked twice in each tick.
    if (l == x->it_permtasks)
        l = nullptr;
    x->it_curevlist = l;
    if (l)
        x->it_evseek = 1;
}

void itm_eventlistseek(t_itm *x)
{
    if (x)
        x->it_evseek = 1;
}

void itm_deleteeventlist(t_itm *x, symbol *name)
{
    if (!x || !name)
        return;
    linklist *l = permanent_list(x, name, false);
    if (!l || l == x->it_permtasks)
        return;
    // Deselected first, or it_curevlist would go on pointing at a list that is about to be freed.
    if (x->it_curevlist == l)
        itm_switcheventlist(x, nullptr);
    // The clocks belong to their owners and outlive the list; without a transport they count as
    // unset, and a later itmclock_unset does nothing.
    for (t_itmclock *c : snapshot(l))
        c->ic_itm = nullptr;
    hashtab_chuckkey(x->it_eventlists, name);
    linklist_chuck(l);
}

void itm_geteventlistnames(t_itm *x, t_atom_long *count, symbol ***names)
{
    // The results are cleared first, so a null transport gives a count of 0 and no array.
    if (count)
        *count = 0;
    if (names)
        *names = nullptr;
    if (x && count && names)
        hashtab_getkeys(x->it_eventlists, count, names);
}

void itm_dump(t_itm *x)
{
    if (!x)
        return;
    dump_list(x, x->it_tasks, "%s regular list:");
    dump_list(x, x->it_permtasks, "%s permanent list:");
    dump_list(x, x->it_curevlist, "%s current eventlist:");
}

} // extern "C"
