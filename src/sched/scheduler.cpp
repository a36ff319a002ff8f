// The scheduler: logical time, settings and flags, the poll that runs due
// clocks interleaved with MIDI input, stopping and resuming, and the takeover
// by an outside audio framework.

#include <atomic>

#include "kernel/messages/lockout_internal.h"
#include "kernel/objects/hooks.h"
#include "platform/critical_internal.h"
#include "platform/threads_internal.h"
#include "sched/clocks_internal.h"
#include "sched/hooks.h"
#include "sched/qelem_internal.h"
#include "sched/recovery_internal.h"
#include "sched/sched_internal.h"
#include "sched/sysmidi.h"
#include "sched/systimer_internal.h"
#include "tyx/critical.h"
#include "tyx/defer.h"
#include "tyx/lockout.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/recovery.h"
#include "tyx/symbols.h"
#include "tyx/systimer.h"
#include "tyx/threads.h"

using namespace tyx::sched;

namespace {

uint64_t g_spare_word = 0;
char g_overdrive = 0;
char g_inqueue = 0;
char g_inpoll = 0;
char g_stopped = 0;
char g_suspended = 0;
char g_ignorecmdperiod = 0;
char g_stopdisabled = 0;
char g_takenover = 0;
char g_alertup = 0;
std::atomic<int> g_cmdperiod{0};

t_atom_long g_pollthrottle = 20;
t_atom_long g_queuethrottle = 10;
double g_slop = 25.0;

t_clock *g_head = nullptr;


// The suspend-reporting object's outlet, kept for it.
void *g_suspend_outlet = nullptr;

t_sched_takeover g_takeover = {
    systimer_takeaction,
    sched_set_takeover,
    0.0,
    44.1,
    1.0 / 44.1,
    44.1,
    1.0 / 44.1,
    &g_spare_word,
    nullptr, // the timer-level flag, filled by sched_init
    &g_overdrive,
};

// The layout is shared with the outside framework: field order as on the
// 32-bit layout, natural 64-bit alignment.
static_assert(offsetof(t_sched_takeover, to_takepoll) == 0);
static_assert(offsetof(t_sched_takeover, to_settakeover) == 8);
static_assert(offsetof(t_sched_takeover, to_logicaltime) == 16);
static_assert(offsetof(t_sched_takeover, to_samplesperms) == 24);
static_assert(offsetof(t_sched_takeover, to_mspersample) == 32);
static_assert(offsetof(t_sched_takeover, to_samplesperms2) == 40);
static_assert(offsetof(t_sched_takeover, to_mspersample2) == 48);
static_assert(offsetof(t_sched_takeover, to_spare) == 56);
static_assert(offsetof(t_sched_takeover, to_timerlevel) == 64);
static_assert(offsetof(t_sched_takeover, to_overdrive) == 72);
static_assert(sizeof(t_sched_takeover) == 80);

bool flag(char &f) { return load(f) != 0; }
void setflag(char &f, bool on) { store(f, static_cast<char>(on ? 1 : 0)); }

// Restores the poll's state also when an unwind leaves through it (on the
// main thread the tick's recovery point catches it).
struct PollGuard {
    double now;
    int16_t lock;
    ~PollGuard()
    {
        set_logical_time(now);
        lockout_set(lock);
        setflag(g_inpoll, false);
    }
};

struct Pass {
    double now;
    bool usingdriver;
    bool ran; // a clock or a packet was handled
};

void run_pass(void *arg)
{
    Pass &p = *static_cast<Pass *>(arg);
    p.ran = false;
    set_logical_time(p.now);
    bool packet = false;
    if (p.usingdriver) {
        t_midiportinfo *port = nullptr;
        unsigned char *data = nullptr;
        double when = 0;
        int32_t len = 0;
        if (sysmidi_rcvpacket(&port, &data, &when, &len) == 0) {
            packet = true;
            if (when < p.now - 1000.0) {
                when = p.now;
            }
            sched_mididispatch(port, data, when, len);
            set_logical_time(p.now);
        }
    }
    critical clocks = critical_clockregion();
    critical_enter(clocks);
    t_clock *c = g_head;
    if (c && c->c_time <= logical_time()) {
        // Slightly late clocks run at the time they were set for, so chains
        // of clocks do not drift; later ones run at the present time.
        if (p.now - c->c_time < load(g_slop)) {
            set_logical_time(c->c_logtime);
        }
        g_head = c->c_next;
        c->c_next = nullptr;
        c->c_state = CLOCK_STATE_UNSET;
        critical_exit(clocks);
        p.ran = true;
        clock_execute(c);
        return;
    }
    critical_exit(clocks);
    p.ran = packet;
}

void clear_ignorecancel(void *, symbol *, int16_t, atom *) { setflag(g_ignorecmdperiod, false); }

template <typename T> T set_setting(T &setting, T v, T *old)
{
    T prev = load(setting);
    if (old) {
        *old = prev;
    }
    if (v != T(-1)) {
        store(setting, v);
    }
    return load(setting);
}

} // namespace

namespace tyx::sched {
t_sched_takeover &takeover() { return g_takeover; }
char &overdrive_flag() { return g_overdrive; }
char &inqueue_flag() { return g_inqueue; }
t_clock *&global_head() { return g_head; }
} // namespace tyx::sched

extern "C" {

t_sched_takeover *sched_gettakeover(void) { return &g_takeover; }

t_atom_long sched_setpollthrottle(t_atom_long n, t_atom_long *old)
{
    return set_setting(g_pollthrottle, n, old);
}
t_atom_long sched_setqueuethrottle(t_atom_long n, t_atom_long *old)
{
    return set_setting(g_queuethrottle, n, old);
}
double sched_setslop(double ms, double *old) { return set_setting(g_slop, ms, old); }

t_atom_long sched_setoverdrive(t_atom_long on, t_atom_long *old)
{
    t_atom_long prev = flag(g_overdrive) ? 1 : 0;
    if (old) {
        *old = prev;
    }
    if (on != -1) {
        t_atom_long next = on ? 1 : 0;
        sched_preempt(static_cast<int>(prev), static_cast<int>(next));
        setflag(g_overdrive, next != 0);
    }
    return flag(g_overdrive) ? 1 : 0;
}

t_atom_long sched_setdisablestop(t_atom_long on, t_atom_long *old)
{
    t_atom_long prev = flag(g_stopdisabled) ? 1 : 0;
    if (old) {
        *old = prev;
    }
    if (on != -1) {
        setflag(g_stopdisabled, on != 0);
    }
    return flag(g_stopdisabled) ? 1 : 0;
}

int sched_getoverdrive(void) { return overdrive() ? 1 : 0; }

void sched_setcmdperiod(int down) { g_cmdperiod.store(down ? 1 : 0, std::memory_order_relaxed); }
int CmdPeriodDown(void) { return g_cmdperiod.load(std::memory_order_relaxed); }

void sched_suspend(void)
{
    setflag(g_suspended, true);
    if (g_tyx_kerneldebug) {
        post("sched_suspend");
    }
}

void sched_resume(void)
{
    setflag(g_suspended, false);
    if (g_tyx_kerneldebug) {
        post("sched_resume");
    }
}

int sched_isinpoll(void)
{
    if (!flag(g_inpoll)) {
        return 0;
    }
    return overdrive() ? systhread_istimerthread() : 1;
}

int sched_isinqueue(void)
{
    if (!flag(g_inqueue)) {
        return 0;
    }
    return overdrive() ? systhread_ismainthread() : 1;
}

int isr(void) { return overdrive() && flag(g_inpoll) && systhread_istimerthread(); }

int sched_isstopped(void) { return flag(g_stopped) ? 1 : 0; }

int sched_ignorecancel(int flagvalue)
{
    int prev = flag(g_alertup) ? 1 : 0;
    setflag(g_alertup, flagvalue != 0);
    if (flagvalue) {
        setflag(g_ignorecmdperiod, true);
    } else {
        schedule_delay(nullptr, reinterpret_cast<method>(clear_ignorecancel), 1000, nullptr, 0,
                       nullptr);
    }
    return prev;
}

void sched_stop(void)
{
    int16_t prev = lockout_set(1);
    setflag(g_stopped, true);
    critical clocks = critical_clockregion();
    critical_enter(clocks);
    // The dropped clocks keep their state and are never run.
    g_head = nullptr;
    critical_exit(clocks);
    lockout_set(prev);
}

void sched_restart(void) { setflag(g_stopped, false); }

static void sched_stackouch(void *, symbol *, int16_t, atom *) { stackouch(); }

void sched_abort(void)
{
    lockout_set(0);
    defer(nullptr, reinterpret_cast<method>(sched_stackouch), nullptr, 0, nullptr);
}

void sched_settime(void)
{
    evnum_incr();
    if (!overdrive()) {
        set_logical_time(systimer_gettimertime());
    }
}

void sched_takepoll(void)
{
    const t_atom_long n = load(g_pollthrottle);
    if (flag(g_stopped)) {
        return;
    }
    if (!flag(g_suspended) && !flag(g_ignorecmdperiod) && !flag(g_stopdisabled) &&
        CmdPeriodDown()) {
        post_alert("Choose Resume to restart the scheduler.");
        sched_stop();
        return;
    }
    if (overdrive()) {
        systhread_timerstacksetup();
    }
    setflag(g_inpoll, true);
    PollGuard guard{logical_time(), lockout_set(1)};
    Pass pass{guard.now, sysmidi_usingdriver() != 0, false};
    for (t_atom_long i = 0; i < n; i++) {
        // Off the main thread an unwind abandons only the clock or packet in
        // hand, and the poll goes on with its next pass.
        if (sysexception_call(1, run_pass, &pass) != 0) {
            continue;
        }
        if (!pass.ran) {
            break;
        }
    }
}

void sched_poll(void)
{
    char inqueue = load(g_inqueue);
    setflag(g_inqueue, false);
    struct Restore {
        char v;
        ~Restore() { store(g_inqueue, v); }
    } restore{inqueue};
    set_logical_time(systimer_gettimertime());
    evnum_incr();
    sched_takepoll();
}

void sched_set_takeover(void *p)
{
    int16_t prev = lockout_set(1);
    if (p) {
        if (!flag(g_takenover)) {
            if (overdrive()) {
                systimer_stop();
            }
            setflag(g_takenover, true);
        }
    } else if (flag(g_takenover)) {
        double t = logical_time();
        if (overdrive()) {
            systimer_start();
        }
        systimer_settime(t);
        setflag(g_takenover, false);
    }
    lockout_set(prev);
}

void sched_preempt(int oldoverdrive, int newoverdrive)
{
    if (!flag(g_takenover)) {
        return;
    }
    if (oldoverdrive && !newoverdrive) {
        systimer_start();
        systimer_settime(logical_time());
    } else if (!oldoverdrive && newoverdrive) {
        systimer_stop();
    }
}

void sched_init(void)
{
    g_takeover.to_timerlevel = timerlevel_flag();
    gensym("##suspend##")->s_thing = reinterpret_cast<object *>(&g_suspend_outlet);
    gensym("initialenable")->s_thing = reinterpret_cast<object *>(intptr_t(1));
    gensym("__takeover")->s_thing = reinterpret_cast<object *>(&g_takeover);
    gensym("sched_start")->s_thing =
        reinterpret_cast<object *>(reinterpret_cast<void *>(&systimer_start));
    register_kernel_hooks();
    sysqelem_initclass();
}

void sched_start(void) { systimer_start(); }

void sched_close(void)
{
    systimer_stop();
    sysmidi_stop();
}

void sched_midiinit(int flagvalue)
{
    if (flagvalue) {
        sysmidi_init();
    }
}

} // extern "C"
