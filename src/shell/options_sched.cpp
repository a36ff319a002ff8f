// The scheduler messages of the options object: the timer interval, sleep,
// event interval, slop, throttles, refresh and overdrive, each setter with its
// range (values outside it are ignored without a word) and each getter with
// its reply to a named receiver.
#include "shell/options_internal.h"
#include "tyx/jmenu.h"

#include "kernel/messages/msgstack_internal.h"
#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "sched/systimer_internal.h"
#include "shell/putback.h"
#include "tyx/attr.h"
#include "tyx/clocks.h"
#include "tyx/symbols.h"

namespace {

// The scheduler settings as the process begins with them, and as the shell's
// shut-down puts them back.
const options_state k_state = {0, 0, 1000.0 / 30.0, 1, 0, 0};
// Outside code reaches this same struct through the reference options_appstate returns, so a value
// here need not have passed the range tests of the messages below.
options_state s_state = k_state;

void tyx_set(t_tyx *, double ms) { systimer_settime(ms); }
void tyx_nothing(t_tyx *) {}
// Takes the argument that "stop", "write" and "granularity" carry, so that these messages are
// accepted and change nothing.
void tyx_nothinglong(t_tyx *, t_atom_long) {}

void tyx_preempt(t_tyx *x, t_atom_long on)
{
    // Through the "overdrive" preference (its setter turns overdrive on or
    // off); directly when a test's class was built without it.
    if (object_attr_get(x, gensym("overdrive")))
        object_attr_setchar(x, gensym("overdrive"), static_cast<char>(on));
    else
        tyx_overdrive(&x->t_ob, static_cast<char>(on));
}

// Answers the wanted flag kept by tyx_overdrive, not a value asked of the scheduler.
void tyx_checkpreempt(t_tyx *, symbol *s) { options_replylong(s, s_state.wantoverdrive); }

void tyx_interval(t_tyx *, double ms)
{
    // Both ends are allowed: 1 and 20 pass, while 0.5 or 21 leave the timer and the dirty flag as
    // they were.
    if (ms < 1 || ms > 20)
        return;
    systimer_setinterval(ms);
    s_state.optionsdirty = 1;
}

// The reply comes from the timer itself; the interval has no copy in s_state.
void tyx_sendinterval(t_tyx *, symbol *s) { options_replyfloat(s, systimer_getinterval()); }

void tyx_setsleep(t_tyx *, t_atom_long v)
{
    // Zero is a valid sleep value, unlike the event interval below, which has to be positive.
    if (v >= 0)
        s_state.sleep = v;
}

void tyx_getsleep(t_tyx *, symbol *s) { options_replylong(s, s_state.sleep); }

void tyx_seteventinterval(t_tyx *x, t_atom_long v)
{
    // Written through the attribute rather than to t_eventinterval; the getter reads the same
    // attribute by name, so the two agree.
    if (v > 0)
        object_attr_setlong(x, gensym("eventinterval"), v);
}

void tyx_geteventinterval(t_tyx *x, symbol *s)
{
    options_replylong(s, object_attr_getlong(x, gensym("eventinterval")));
}

void tyx_setslop(t_tyx *, double ms)
{
    if (ms >= 1)
        sched_setslop(ms, nullptr);
}

// The setter's function doubles as the query when given -1. The lower bound in tyx_setslop keeps a
// message value from being passed on as that query.
void tyx_getslop(t_tyx *, symbol *s) { options_replyfloat(s, sched_setslop(-1, nullptr)); }

void tyx_setpollthrottle(t_tyx *, t_atom_long n)
{
    if (n > 0)
        sched_setpollthrottle(n, nullptr);
}

void tyx_getpollthrottle(t_tyx *, symbol *s)
{
    // Same -1 query as for the slop; tyx_setpollthrottle passes on positive counts only.
    options_replylong(s, sched_setpollthrottle(-1, nullptr));
}

void tyx_setqueuethrottle(t_tyx *, t_atom_long n)
{
    if (n > 0)
        sched_setqueuethrottle(n, nullptr);
}

void tyx_getqueuethrottle(t_tyx *, symbol *s)
{
    options_replylong(s, sched_setqueuethrottle(-1, nullptr));
}

void tyx_refreshrate(t_tyx *, double hz)
{
    // Zero has no period: the division below would give an infinite one.
    if (hz == 0)
        return;
    // Kept as a period, not a rate: 50 Hz is stored as 20 ms, and tyx_getrefreshrate turns 20 back
    // into 50.
    s_state.refreshms = 1000.0 / hz;
    sysqelem_setflushinterval(s_state.refreshms);
}

void tyx_getrefreshrate(t_tyx *, symbol *s)
{
    // The test keeps a zero period from being divided by; it is reported as 0 Hz.
    options_replyfloat(s, s_state.refreshms != 0 ? 1000.0 / s_state.refreshms : 0.0);
}

// Only stored here; code that honours the flag has to read it through options_appstate.
void tyx_enablerefresh(t_tyx *, t_atom_long v) { s_state.refreshenable = static_cast<char>(v); }

void tyx_getenablerefresh(t_tyx *, symbol *s) { options_replylong(s, s_state.refreshenable); }

void tyx_takedump(t_tyx *) { sched_takedump(); }

// The codes must match the parameters of each function: A_FLOAT arrives as double, A_LONG as
// t_atom_long, A_SYM as symbol pointer. Unfilled places of types are zero, which gives the list
// its end.
const shell_method k_methods[] = {
    {"set", TYX_METHOD(tyx_set), {A_FLOAT}, false},
    {"stop", TYX_METHOD(tyx_nothinglong), {A_DEFLONG}, false},
    {"start", TYX_METHOD(tyx_nothing), {}, false},
    {"write", TYX_METHOD(tyx_nothinglong), {A_LONG}, false},
    {"granularity", TYX_METHOD(tyx_nothinglong), {A_LONG}, false},
    {"preempt", TYX_METHOD(tyx_preempt), {A_LONG}, true},
    {"checkpreempt", TYX_METHOD(tyx_checkpreempt), {A_SYM}, true},
    {"interval", TYX_METHOD(tyx_interval), {A_FLOAT}, true},
    {"sendinterval", TYX_METHOD(tyx_sendinterval), {A_SYM}, true},
    {"setsleep", TYX_METHOD(tyx_setsleep), {A_LONG}, true},
    {"getsleep", TYX_METHOD(tyx_getsleep), {A_SYM}, true},
    {"seteventinterval", TYX_METHOD(tyx_seteventinterval), {A_LONG}, true},
    {"geteventinterval", TYX_METHOD(tyx_geteventinterval), {A_SYM}, true},
    {"setslop", TYX_METHOD(tyx_setslop), {A_FLOAT}, true},
    {"getslop", TYX_METHOD(tyx_getslop), {A_SYM}, true},
    {"setpollthrottle", TYX_METHOD(tyx_setpollthrottle), {A_LONG}, true},
    {"getpollthrottle", TYX_METHOD(tyx_getpollthrottle), {A_SYM}, true},
    {"setqueuethrottle", TYX_METHOD(tyx_setqueuethrottle), {A_LONG}, true},
    {"getqueuethrottle", TYX_METHOD(tyx_getqueuethrottle), {A_SYM}, true},
    {"refreshrate", TYX_METHOD(tyx_refreshrate), {A_FLOAT}, true},
    {"getrefreshrate", TYX_METHOD(tyx_getrefreshrate), {A_SYM}, true},
    {"enablerefresh", TYX_METHOD(tyx_enablerefresh), {A_LONG}, true},
    {"getenablerefresh", TYX_METHOD(tyx_getenablerefresh), {A_SYM}, true},
    {"takedump", TYX_METHOD(tyx_takedump), {}, false},
    {"enabledspstatus", TYX_METHOD(tyx_nothing), {}, false},
};

} // namespace

shell_methods options_schedmethods() { return shell_table(k_methods); }

options_state &options_appstate() { return s_state; }

// Stores the value as given, without the test for negatives that the "setsleep" message makes.
void options_setsleep(t_atom_long ms) { s_state.sleep = ms; }

extern "C" void tyx_overdrive(object *, t_atom_long on)
{
    // Turning off is never refused. A refusal leaves the scheduler, the flag and the menu mark
    // untouched, so they stay in step.
    if (on && msg_debug_holdsexecution())
        return;
    // The scheduler hears of the change (sched_preempt) as it switches.
    sched_setoverdrive(on ? 1 : 0, nullptr);
    // Brought down to 0 or 1, so "checkpreempt" answers 1 even when the argument was 5.
    s_state.wantoverdrive = on ? 1 : 0;
    jmenu_command_setstate(gensym("overdrive"), static_cast<int16_t>(on ? 1 : 0));
}

// Resets the stored values only; the timer interval, slop and throttles live in the scheduler and
// are not set again here.
void optionssched_putback() { s_state = k_state; }
