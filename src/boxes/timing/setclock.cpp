// The setclock box and the clock-source functions. A source is a primary
// (its name bound to it, an own clock that updates its time), a shadow of
// the primary of the same name (time messages go to the primary, and it
// takes the primary's place when that one goes) or inert (its name belongs
// to another kind of object). Clocks set on a source wait in its own list,
// sorted by firing time, and fire when an update brings the source's time
// past them; the scheduler's clock calls reach that list through the hook
// registered here.
#include "boxes/timing/setclock_internal.h"

#include <cmath>
#include <cstdint>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/classes.h"
#include "tyx/clocks.h"
#include "tyx/inout.h"
#include "tyx/lockout.h"
#include "tyx/obex.h"
#include "tyx/oldinterface.h"
#include "tyx/post.h"
#include "tyx/setclock.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

enum {
    MODE_NONE = 0,
    MODE_PASS = 1,
    MODE_ADD = 2,
    MODE_EXT = 4,
    MODE_INTERP = 5,
    MODE_MUL = 6,
    MODE_SMPTE = 7,
};

constexpr double kMinInterval = 0.001;
constexpr double kMaxInterval = 50000;
// A multiplier below this makes the divisor of the mul mode 0.
constexpr double kMinMultiplier = 0.001;
// An external time that jumps by more than this makes every pending clock due.
constexpr double kJump = 500;

struct setclock {
    object ob;
    t_clock *own;  // updates the time; made when set up as a primary
    t_clock *head; // the clocks set on this source, by firing time
    symbol *name;
    long mode;
    double time;      // current time, ms
    double lastin;    // time of the last input (mul: source time of the last update)
    double mult;      // mul mode; 1 when none was given
    double interval;  // update interval, ms
    double incr;      // per update: whole ms (mul), 1/1024 ms (interp)
    double rem;       // per update remainder (mul)
    double accum;     // fraction carry (mul), position in 1/1024 ms (interp)
    double lastincr;  // increment of the last input (interp)
    double lastvalue; // time value at the last input (interp)
    double divisor;   // multiplier x 1000, truncated (mul)
    setclock *master; // the source the own clock runs on; null: the scheduler
    setclock *next;   // in the list of all sources
    setclock *primary;
    symbol *modesym;
    outlet *out;
    char inert;
};

// The class and the list of all sources (newest first), which also hangs
// from the thing of "_clox"; the built-in classes' shut-down puts them back.
struct setclock_state {
    mclass *cls = nullptr;
    setclock *all = nullptr;
};
setclock_state s_setclock;

symbol *sym_clox() { return BOX_SYM("_clox"); }

void publish_list() { sym_clox()->s_thing = reinterpret_cast<object *>(s_setclock.all); }

bool periodic(long mode) { return mode >= MODE_EXT && mode <= MODE_SMPTE; }

// A source of the list (primary or shadow), never a pointer found elsewhere
// that is only believed to be one.
setclock *as_source(void *p)
{
    if (!p)
        return nullptr;
    for (setclock *s = s_setclock.all; s; s = s->next)
        if (s == p)
            return s;
    return nullptr;
}

// Where a clock set through a shadow goes: its primary.
setclock *owner_of(setclock *x) { return x && x->primary ? x->primary : x; }

long mode_of(symbol *s)
{
    const char *n = s ? s->s_name : "";
    struct entry {
        const char *name;
        long mode;
    };
    static const entry k_modes[] = {
        {"", MODE_PASS},         {"pass", MODE_PASS}, {"add", MODE_ADD},    {"ext", MODE_EXT},
        {"interp", MODE_INTERP}, {"mul", MODE_MUL},   {"smpte", MODE_SMPTE}};
    for (const entry &e : k_modes)
        if (std::strcmp(e.name, n) == 0)
            return e.mode;
    return MODE_NONE;
}

// The time source of the mode.
double source_time(setclock *x)
{
    switch (x->mode) {
    case MODE_PASS:
    case MODE_ADD:
    case MODE_MUL:
        return x->time;
    case MODE_EXT:
    case MODE_SMPTE:
        // The scheduler's external time and time code: nothing outside sets
        // them in this edition, so both stand at 0.
        return double(getexttime());
    default:
        return clock_getlogicaltime();
    }
}

void insert_clock(setclock *x, t_clock *c, double when)
{
    t_clock **p = &x->head;
    while (*p && (*p)->c_time <= when)
        p = &(*p)->c_next;
    c->c_next = *p;
    *p = c;
    c->c_time = when;
    c->c_logtime = when;
    c->c_state = reinterpret_cast<intptr_t>(x);
}

bool unlink_clock(setclock *x, t_clock *c)
{
    for (t_clock **p = &x->head; *p; p = &(*p)->c_next) {
        if (*p == c) {
            *p = c->c_next;
            c->c_next = nullptr;
            c->c_state = CLOCK_STATE_UNSET;
            return true;
        }
    }
    return false;
}

// Fires every clock whose firing time, in whole milliseconds, is not after
// t; each runs with the source's time at its own firing time. A clock may
// free the source: the loop then ends at once.
void dequeue(setclock *x, double t)
{
    tyx::inout::Watch alive(x);
    const double before = x->time;
    while (x->head && std::trunc(x->head->c_time) <= t) {
        t_clock *c = x->head;
        x->time = c->c_time;
        x->head = c->c_next;
        c->c_next = nullptr;
        c->c_state = CLOCK_STATE_UNSET;
        if (c->c_fn)
            reinterpret_cast<void (*)(void *)>(c->c_fn)(c->c_arg);
        if (!alive.alive())
            return;
    }
    x->time = std::trunc(before);
}

// The own clock after the delay, on the master or on the scheduler.
void restart_own(setclock *x, double delay)
{
    if (x->own)
        setclock_fdelay(x->master, x->own, delay);
}

void calculate(setclock *x, double mult)
{
    x->mult = mult;
    x->accum = 0;
    const double n = std::trunc(x->interval * 1000);
    x->divisor = std::trunc(mult * 1000);
    x->incr = std::trunc(n / x->divisor);
    x->rem = std::fmod(n, x->divisor);
}

// A multiplier the mul mode can divide by, else an error.
bool usable_multiplier(setclock *x, double m)
{
    if (m >= kMinMultiplier)
        return true;
    object_error(x, "setclock: multiplier %g below %g", m, kMinMultiplier);
    return false;
}

void tick(setclock *x)
{
    const double t = source_time(x);
    switch (x->mode) {
    case MODE_PASS:
        x->time = t;
        break;
    case MODE_EXT:
    case MODE_SMPTE:
        if (std::fabs(t - x->time) > kJump)
            for (t_clock *c = x->head; c; c = c->c_next)
                c->c_time = t - x->time;
        x->time = t;
        break;
    case MODE_INTERP:
        x->accum += x->incr;
        x->time = std::fmin(x->accum / 1024, x->lastvalue + x->lastincr - 1);
        break;
    case MODE_MUL: {
        double extra = 0;
        x->accum += x->rem;
        if (x->accum > x->divisor) {
            x->accum -= x->divisor;
            extra = 1;
        }
        x->time += x->incr + extra;
        x->lastin = t;
        break;
    }
    default:
        break;
    }
    tyx::inout::Watch alive(x);
    dequeue(x, x->time);
    if (alive.alive() && periodic(x->mode))
        restart_own(x, std::trunc(x->interval));
}

void setup(setclock *x)
{
    int16_t prev = lockout_set(1);
    if (!x->own)
        x->own = clock_new(x, TYX_METHOD(tick));
    x->name->s_thing = &x->ob;
    x->mode = mode_of(x->modesym);
    lockout_set(prev);
    x->primary = nullptr;
    if (x->mode == MODE_NONE)
        object_error(x, "setclock: no mode %s", x->modesym->s_name);
    if (x->mode == MODE_MUL) {
        x->time = x->lastin = clock_getlogicaltime();
        calculate(x, x->mult);
    } else if (x->mode == MODE_EXT || x->mode == MODE_SMPTE) {
        x->time = x->lastin = 0;
    }
    if (x->mode == MODE_MUL || x->mode == MODE_EXT || x->mode == MODE_SMPTE)
        restart_own(x, 0);
}

void interpolate(setclock *x, double f)
{
    tyx::inout::Watch alive(x);
    x->time = x->lastvalue + x->lastincr - 1;
    dequeue(x, x->time);
    if (!alive.alive())
        return;
    x->time = x->lastvalue + x->lastincr;
    x->lastincr = f;
    const double now = clock_getlogicaltime();
    const double d = now - x->lastin > 0 ? now - x->lastin : 1;
    x->accum = 1024 * x->time;
    x->incr = f * x->interval * 1024 / d;
    x->lastin = now;
    x->lastvalue = x->time;
    restart_own(x, 0);
}

// The source a time message acts on: the primary of a shadow, nothing for
// an inert box.
setclock *target(setclock *x)
{
    if (x->inert)
        return nullptr;
    return x->primary ? x->primary : x;
}

void setclock_float(setclock *x, double f)
{
    setclock *p = target(x);
    if (!p)
        return;
    switch (p->mode) {
    case MODE_PASS:
        p->time = f;
        tick(p);
        break;
    case MODE_ADD:
        p->time += f;
        tick(p);
        break;
    case MODE_INTERP:
        interpolate(p, f);
        break;
    case MODE_MUL:
        if (f != 0) {
            if (!usable_multiplier(p, f))
                return;
            calculate(p, f);
        }
        restart_own(p, 0);
        break;
    default:
        break;
    }
}

void setclock_int(setclock *x, t_atom_long n) { setclock_float(x, double(n)); }

void setclock_ft1(setclock *x, double f)
{
    setclock *p = target(x);
    if (!p)
        return;
    p->interval = f < kMinInterval ? kMinInterval : f > kMaxInterval ? kMaxInterval : f;
    if (p->mode == MODE_MUL)
        calculate(p, p->mult);
}

void setclock_set(setclock *x, double f)
{
    setclock *p = target(x);
    if (!p)
        return;
    if (p->mode == MODE_PASS || p->mode == MODE_ADD)
        p->time = f;
    else
        p->time += f;
    tick(p);
}

void setclock_bang(setclock *x)
{
    setclock *p = target(x);
    if (p && p->mode != MODE_NONE)
        outlet_float(x->out, p->time);
}

// Whether running on m would make the source its own master, directly or
// through others: its update would then wait on itself.
bool leads_back(setclock *x, setclock *m)
{
    int guard = 0;
    for (setclock *s = m; s; s = s->master)
        if (s == x || ++guard > 10000)
            return true;
    return false;
}

void setclock_clock(setclock *x, symbol *s)
{
    setclock *p = target(x);
    if (!p || p->mode == MODE_NONE)
        return;
    setclock *m = nullptr;
    if (s && s->s_name[0]) {
        m = owner_of(as_source(s->s_thing));
        if (!m) {
            object_error(x, "%s not a setclock", s->s_name);
            return;
        }
        if (leads_back(p, m)) {
            object_error(x, "setclock: %s would run on itself", s->s_name);
            return;
        }
    }
    const bool was_set = p->own && p->own->c_state != CLOCK_STATE_UNSET;
    if (periodic(p->mode) && p->own)
        setclock_unset(p->master, p->own);
    p->master = m;
    if (periodic(p->mode) && (was_set || p->mode != MODE_INTERP))
        restart_own(p, 0);
}

void setclock_reset(setclock *x, double f)
{
    setclock *p = target(x);
    if (!p || p->mode != MODE_INTERP)
        return;
    // The time stands at the number until the next input starts a span.
    if (p->own)
        setclock_unset(p->master, p->own);
    p->time = f;
    p->accum = 1024 * f;
    p->incr = 0;
    p->lastvalue = f;
    p->lastincr = 0;
    p->lastin = clock_getlogicaltime();
}

void print_source(setclock *x)
{
    if (!x) {
        post("system clock");
        return;
    }
    post("setclock %s at %.4f:", x->name->s_name, x->time);
    long i = 0;
    for (t_clock *c = x->head; c; c = c->c_next, ++i) {
        const char *owner = c->c_owner ? object_classname(c->c_owner)->s_name : "";
        post(" %ld time %.4f fun %lx owner %s", i, c->c_time,
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(c->c_fn)), owner);
    }
}

void setclock_dblclick(setclock *x)
{
    if (!x->inert)
        print_source(target(x));
}

void setclock_mdelay(setclock *x, t_clock *c, t_atom_long ms) { setclock_delay(x, c, ms); }
void setclock_mfdelay(setclock *x, t_clock *c, double ms) { setclock_fdelay(x, c, ms); }
void setclock_munset(setclock *x, t_clock *c) { setclock_unset(x, c); }

void setclock_assist(void *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_OUTLET)
        assist_text(text, " Current Time of Clock (bang Message)");
    else if (index == 0)
        assist_text(text, " Time Values or Adjustments");
    else
        assist_text(text, " Time Update Interval");
}

void leave_list(setclock *x)
{
    for (setclock **p = &s_setclock.all; *p; p = &(*p)->next) {
        if (*p == x) {
            *p = x->next;
            break;
        }
    }
    publish_list();
}

void setclock_free(setclock *x)
{
    if (x->inert)
        return;
    // Sources that ran on this one go back to the scheduler.
    for (setclock *s = s_setclock.all; s; s = s->next) {
        if (s != x && s->master == x) {
            const bool was_set = s->own && s->own->c_state == reinterpret_cast<intptr_t>(x);
            s->master = nullptr;
            if (was_set)
                restart_own(s, 0);
        }
    }
    while (t_clock *c = x->head) {
        x->head = c->c_next;
        c->c_next = nullptr;
        c->c_state = CLOCK_STATE_UNSET;
    }
    if (x->own) {
        setclock_unset(x->master, x->own);
        freeobject(reinterpret_cast<object *>(x->own));
        x->own = nullptr;
    }
    if (!x->primary) {
        setclock *heir = nullptr;
        for (setclock *s = s_setclock.all; s; s = s->next) {
            if (s->primary != x)
                continue;
            if (!heir) {
                heir = s;
                setup(s);
            } else {
                s->primary = heir;
            }
        }
        if (!heir && x->name->s_thing == &x->ob)
            x->name->s_thing = nullptr;
    }
    leave_list(x);
}

mclass *setclock_setup()
{
    mclass *c = class_new("setclock", TYX_METHOD(setclock_new), TYX_METHOD(setclock_free),
                          sizeof(setclock), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(setclock_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(setclock_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(setclock_ft1), "ft1", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(setclock_set), "set", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(setclock_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(setclock_clock), "clock", A_DEFSYM, 0);
    class_addmethod(c, TYX_METHOD(setclock_reset), "reset", A_DEFFLOAT, 0);
    class_addmethod(c, TYX_METHOD(setclock_dblclick), "dblclick", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(setclock_mdelay), "delay", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(setclock_mfdelay), "fdelay", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(setclock_munset), "unset", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(setclock_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

const registry_entry k_entries[] = {
    {"setclock", TYX_METHOD(setclock_new), {A_GIMME, 0}},
};

// The scheduler's calls into the sources: a clock unset while a source holds
// it, and a time value that names a source (anything its name's thing is
// that is not a source means the scheduler).
void hook_unset(void *source, t_clock *c)
{
    if (setclock *x = as_source(source))
        unlink_clock(x, c);
}

void hook_fdelay(void *source, t_clock *c, double delay)
{
    setclock_fdelay(owner_of(as_source(source)), c, delay);
}

void hook_timeunset(void *source, t_clock *c) { setclock_unset(owner_of(as_source(source)), c); }

} // namespace

extern "C" {

void *setclock_new(symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_SYM) {
        object_error(box_being_made(), "setclock: bad arguments");
        return nullptr;
    }
    auto *x = static_cast<setclock *>(new_box(&s_setclock.cls, setclock_setup));
    if (!x)
        return nullptr;
    x->own = nullptr;
    x->head = nullptr;
    x->name = argv[0].a_w.w_sym;
    x->mode = MODE_NONE;
    x->time = x->lastin = 0;
    x->interval = 5;
    x->incr = x->rem = x->accum = x->lastincr = x->lastvalue = 0;
    x->divisor = 1000;
    x->master = x->next = x->primary = nullptr;
    x->inert = 0;
    x->modesym = argc > 1 && argv[1].a_type == A_SYM ? argv[1].a_w.w_sym : sym_empty();
    x->mult = argc > 2 && argv[2].a_type == A_FLOAT ? argv[2].a_w.w_float : 1;
    if (x->mult == 0)
        x->mult = 1;
    floatin(x, 1);
    x->out = outlet_new(x, nullptr);
    if (mode_of(x->modesym) == MODE_MUL && !usable_multiplier(x, x->mult))
        x->mult = 1;
    object *thing = x->name->s_thing;
    if (setclock *p = as_source(thing)) {
        x->primary = owner_of(p);
        x->mode = x->primary->mode;
    } else if (thing) {
        object_error(x, "%s in use", x->name->s_name);
        x->inert = 1;
        return finish_box(x, 1, 2);
    }
    x->next = s_setclock.all;
    s_setclock.all = x;
    publish_list();
    if (!x->primary)
        setup(x);
    return finish_box(x, 1, 2);
}

void setclock_fdelay(void *source, t_clock *c, double delay)
{
    if (!c)
        return;
    setclock *x = owner_of(as_source(source));
    if (!x) {
        clock_fdelay(c, delay);
        return;
    }
    clock_unset(c);
    insert_clock(x, c, x->time + delay);
}

void setclock_delay(void *source, t_clock *c, t_atom_long delay)
{
    setclock_fdelay(source, c, double(delay));
}

void setclock_unset(void *source, t_clock *c)
{
    if (!c)
        return;
    setclock *x = as_source(source);
    if (x && c->c_state == reinterpret_cast<intptr_t>(x))
        unlink_clock(x, c);
    else if (c->c_state == CLOCK_STATE_SET)
        clock_unset(c);
}

double setclock_fgettime(void *source)
{
    setclock *x = owner_of(as_source(source));
    return x ? source_time(x) : clock_getlogicaltime();
}

void setclock_getftime(void *source, double *time)
{
    if (time)
        *time = setclock_fgettime(source);
}

t_atom_long setclock_gettime(void *source) { return truncate(setclock_fgettime(source)); }

} // extern "C"

namespace tyx::boxes {

const registry_entry *setclock_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

void setclock_register_hooks()
{
    clock_setsetclockunset(hook_unset);
    time_setsetclockhooks(hook_fdelay, hook_timeunset);
}

} // namespace tyx::boxes

void setclock_putback()
{
    clock_setsetclockunset(nullptr);
    time_setsetclockhooks(nullptr, nullptr);
    if (sym_clox()->s_thing == reinterpret_cast<object *>(s_setclock.all))
        sym_clox()->s_thing = nullptr;
    tyx::putback(s_setclock);
}
