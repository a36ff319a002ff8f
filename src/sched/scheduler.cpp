// The scheduler: logical time, settings and flags, the poll that runs due
// clocks interleaved with MIDI input, stopping and resuming, and the takeover
// by an outside audio framework.

#include <atomic>

#include "kernel/messages/lockout_internal.h"
#include "kernel/objects/hooks.h"
#include "platform/critical_internal.h"
#include "platform/putback.h"
#include "platform/threads_internal.h"
#include "sched/clocks_internal.h"
#include "sched/hooks.h"
#include "sched/putback.h"
#include "sched/qelem_internal.h"
#include "sched/recovery_internal.h"
#include "sched/sched_internal.h"
#include "sched/sysmidi.h"
#include "sched/systimer_internal.h"
#include "tyx/classes.h"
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

// The scheduler's settings, flags, logical time and global clock list; the
// scheduler's shut-down puts them back.
struct scheduler_state {
    uint64_t spare_word = 0;
    char overdrive = 0;
    char inqueue = 0;
    char inpoll = 0;
    char stopped = 0;
    char suspended = 0;
    char ignorecmdperiod = 0;
    char stopdisabled = 0;
    char takenover = 0;
    char alertup = 0;
    std::atomic<int> cmdperiod{0};
    std::atomic<int (*)()> cmdperiodquery{nullptr}; // the keyboard's, where one is registered

    t_atom_long pollthrottle = 20;
    t_atom_long queuethrottle = 10;
    double slop = 25.0;

    t_clock *head = nullptr;

    // The suspend-reporting object's outlet, kept for it.
    void *suspend_outlet = nullptr;

    // to_spare and to_overdrive point at members of this same object, so the framework reads the
    // live overdrive flag and the object has to stay where it is. The samples and milliseconds
    // fields are reciprocals and must change together.
    t_sched_takeover takeover = {
        systimer_takeaction,
        sched_set_takeover,
        0.0,
        44.1,
        1.0 / 44.1,
        44.1,
        1.0 / 44.1,
        &spare_word,
        nullptr, // the timer-level flag, filled by sched_init
        &overdrive,
    };
};
scheduler_state s_sched;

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
        setflag(s_sched.inpoll, false);
    }
};

struct Pass {
    double now;
    bool usingdriver;
    bool ran; // a clock or a packet was handled
};

// One pass handles at most one packet, then at most one clock, which interleaves the two sources.
// Logical time is first set back to the poll's time, as the clock of the previous pass may have
// moved it.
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
        if (midi()->rcvpacket(&port, &data, &when, &len) == 0) {
            packet = true;
            // A packet stamped more than 1000 ms ago is taken as arriving now: with now at 5000, a
            // stamp of 3900 becomes 5000, while 4200 is kept.
            if (when < p.now - 1000.0) {
                when = p.now;
            }
            sched_mididispatch(port, data, when, len);
            // The dispatch ran at the packet's time; the due test below needs the poll's time
            // again.
            set_logical_time(p.now);
        }
    }
    critical clocks = critical_clockregion();
    critical_enter(clocks);
    // Only the head is tested, so the list has to stay in time order, earliest first.
    t_clock *c = s_sched.head;
    if (c && c->c_time <= logical_time()) {
        // Slightly late clocks run at the time they were set for, so chains
        // of clocks do not drift; later ones run at the present time.
        if (p.now - c->c_time < load(s_sched.slop)) {
            // With slop at 25 and now at 1000, a clock due at 990 runs at its own logical time,
            // while one due at 970 is 30 late and runs at 1000.
            set_logical_time(c->c_logtime);
        }
        // Unlinked and marked unset before it runs, and run outside the region, so that the
        // clock's function can set the same clock again.
        s_sched.head = c->c_next;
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

void clear_ignorecancel(void *, symbol *, int16_t, atom *)
{
    setflag(s_sched.ignorecmdperiod, false);
}

// Shared by the throttles and the slop. -1 only queries, so it can never be stored; old, if given,
// gets the value from before, and the return is the value in force afterwards.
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
t_sched_takeover &takeover() { return s_sched.takeover; }
char &overdrive_flag() { return s_sched.overdrive; }
char &inqueue_flag() { return s_sched.inqueue; }
t_clock *&global_head() { return s_sched.head; }
} // namespace tyx::sched

extern "C" {

t_sched_takeover *sched_gettakeover(void) { return &s_sched.takeover; }

t_atom_long sched_setpollthrottle(t_atom_long n, t_atom_long *old)
{
    return set_setting(s_sched.pollthrottle, n, old);
}
t_atom_long sched_setqueuethrottle(t_atom_long n, t_atom_long *old)
{
    return set_setting(s_sched.queuethrottle, n, old);
}
double sched_setslop(double ms, double *old) { return set_setting(s_sched.slop, ms, old); }

// Any nonzero value but -1 counts as on, and -1 only queries. sched_preempt gets both states
// before the flag changes, so that during a takeover the system timer is started or stopped to
// match.
t_atom_long sched_setoverdrive(t_atom_long on, t_atom_long *old)
{
    t_atom_long prev = flag(s_sched.overdrive) ? 1 : 0;
    if (old) {
        *old = prev;
    }
    if (on != -1) {
        t_atom_long next = on ? 1 : 0;
        sched_preempt(static_cast<int>(prev), static_cast<int>(next));
        setflag(s_sched.overdrive, next != 0);
    }
    return flag(s_sched.overdrive) ? 1 : 0;
}

t_atom_long sched_setdisablestop(t_atom_long on, t_atom_long *old)
{
    t_atom_long prev = flag(s_sched.stopdisabled) ? 1 : 0;
    if (old) {
        *old = prev;
    }
    if (on != -1) {
        setflag(s_sched.stopdisabled, on != 0);
    }
    return flag(s_sched.stopdisabled) ? 1 : 0;
}

int sched_getoverdrive(void) { return overdrive() ? 1 : 0; }

void sched_setcmdperiod(int down)
{
    s_sched.cmdperiod.store(down ? 1 : 0, std::memory_order_relaxed);
}
void sched_setcmdperiodquery(int (*fn)(void))
{
    // Release pairs with the acquire in CmdPeriodDown: a thread that sees the function also sees
    // what was written before it was registered.
    s_sched.cmdperiodquery.store(fn, std::memory_order_release);
}
int CmdPeriodDown(void)
{
    if (s_sched.cmdperiod.load(std::memory_order_relaxed))
        return 1;
    int (*query)() = s_sched.cmdperiodquery.load(std::memory_order_acquire);
    return query && query() ? 1 : 0;
}

void sched_suspend(void)
{
    setflag(s_sched.suspended, true);
    if (g_tyx_kerneldebug) {
        post("sched_suspend");
    }
}

void sched_resume(void)
{
    setflag(s_sched.suspended, false);
    if (g_tyx_kerneldebug) {
        post("sched_resume");
    }
}

// The flag is global, so with overdrive on, where the timer thread polls, other threads get 0.
// With overdrive off the calling thread is not checked.
int sched_isinpoll(void)
{
    if (!flag(s_sched.inpoll)) {
        return 0;
    }
    return overdrive() ? systhread_istimerthread() : 1;
}

int sched_isinqueue(void)
{
    if (!flag(s_sched.inqueue)) {
        return 0;
    }
    return overdrive() ? systhread_ismainthread() : 1;
}

int isr(void) { return overdrive() && flag(s_sched.inpoll) && systhread_istimerthread(); }

int sched_isstopped(void) { return flag(s_sched.stopped) ? 1 : 0; }

// While an alert is up, CmdPeriodDown cannot stop the scheduler. Lowering the flag keeps it
// ignored for another 1000 ms, until the scheduled call clears it. Returns the previous alert
// state.
int sched_ignorecancel(int flagvalue)
{
    int prev = flag(s_sched.alertup) ? 1 : 0;
    setflag(s_sched.alertup, flagvalue != 0);
    if (flagvalue) {
        setflag(s_sched.ignorecmdperiod, true);
    } else {
        schedule_delay(nullptr, reinterpret_cast<method>(clear_ignorecancel), 1000, nullptr, 0,
                       nullptr);
    }
    return prev;
}

// Stopping empties the list for good: sched_restart only clears the flag and does not bring the
// dropped clocks back.
void sched_stop(void)
{
    int16_t prev = lockout_set(1);
    setflag(s_sched.stopped, true);
    critical clocks = critical_clockregion();
    critical_enter(clocks);
    // The dropped clocks keep their state and are never run.
    s_sched.head = nullptr;
    critical_exit(clocks);
    lockout_set(prev);
}

void sched_restart(void) { setflag(s_sched.stopped, false); }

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
    const t_atom_long n = load(s_sched.pollthrottle);
    if (flag(s_sched.stopped)) {
        return;
    }
    if (!flag(s_sched.suspended) && !flag(s_sched.ignorecmdperiod) && !flag(s_sched.stopdisabled) &&
        CmdPeriodDown()) {
        post_alert("Choose Resume to restart the scheduler.");
        sched_stop();
        return;
    }
    if (overdrive()) {
        systhread_timerstacksetup();
    }
    setflag(s_sched.inpoll, true);
    // The initializers run in order: the logical time is read, then the lockout is taken and its
    // previous value kept, for the guard to restore on each way out.
    PollGuard guard{logical_time(), lockout_set(1)};
    const sched_midi *m = midi();
    Pass pass{guard.now, m && m->usingdriver() != 0, false};
    for (t_atom_long i = 0; i < n; i++) {
        // Off the main thread an unwind abandons only the clock or packet in
        // hand, and the poll goes on with its next pass.
        if (sysexception_call(1, run_pass, &pass) != 0) {
            continue;
        }
        // An idle pass ends the poll early. Otherwise the throttle bounds it, at 20 for up to 20
        // packets and 20 clocks, and what is still due waits for the next poll.
        if (!pass.ran) {
            break;
        }
    }
}

void sched_poll(void)
{
    char inqueue = load(s_sched.inqueue);
    // Cleared for the length of the poll, so that sched_isinqueue says 0 to code run from a poll
    // nested in queue servicing. Restore puts the old value back even on an unwind.
    setflag(s_sched.inqueue, false);
    struct Restore {
        char v;
        ~Restore() { store(s_sched.inqueue, v); }
    } restore{inqueue};
    set_logical_time(systimer_gettimertime());
    evnum_incr();
    sched_takepoll();
}

// Null ends the takeover and anything else begins it. A repeated call changes nothing, as
// takenover is tested first.
void sched_set_takeover(void *p)
{
    int16_t prev = lockout_set(1);
    if (p) {
        if (!flag(s_sched.takenover)) {
            if (overdrive()) {
                systimer_stop();
            }
            setflag(s_sched.takenover, true);
        }
    } else if (flag(s_sched.takenover)) {
        // Read before the timer restarts and then given to it, so time goes on from the
        // framework's value: 1234 stays 1234 instead of jumping to the timer's count.
        double t = logical_time();
        if (overdrive()) {
            systimer_start();
        }
        systimer_settime(t);
        setflag(s_sched.takenover, false);
    }
    lockout_set(prev);
}

// During a takeover the system timer is kept stopped while overdrive is on. Turning overdrive off
// therefore starts it at the current logical time, and turning it on stops it.
void sched_preempt(int oldoverdrive, int newoverdrive)
{
    if (!flag(s_sched.takenover)) {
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
    s_sched.takeover.to_timerlevel = timerlevel_flag();
    // These s_thing slots carry raw addresses, or the number 1, cast to object pointers. They are
    // not objects, and readers must cast them back.
    gensym("##suspend##")->s_thing = reinterpret_cast<object *>(&s_sched.suspend_outlet);
    gensym("initialenable")->s_thing = reinterpret_cast<object *>(intptr_t(1));
    gensym("__takeover")->s_thing = reinterpret_cast<object *>(&s_sched.takeover);
    gensym("sched_start")->s_thing =
        reinterpret_cast<object *>(reinterpret_cast<void *>(&systimer_start));
    register_kernel_hooks();
    sysqelem_initclass();
}

void sched_start(void) { systimer_start(); }

void sched_close(void)
{
    systimer_stop();
    if (const sched_midi *m = midi()) {
        m->stop();
    }
}

void sched_midiinit(int flagvalue)
{
    const sched_midi *m = midi();
    if (flagvalue && m) {
        m->init();
    }
}

} // extern "C"

// Clocks still set at shut-down are unlinked: the scheduled calls among them
// go with their records, which the scheduler owns; other clocks stay their
// owners', unset.
void scheduler_putback()
{
    int16_t prev = lockout_set(1);
    critical clocks = critical_clockregion();
    critical_enter(clocks);
    // The list is taken whole inside the region and walked outside it, where freeing a record also
    // frees its clock.
    t_clock *set = s_sched.head;
    s_sched.head = nullptr;
    critical_exit(clocks);
    while (t_clock *c = set) {
        // Read before freeobject, since c is gone once its record is freed.
        set = c->c_next;
        c->c_next = nullptr;
        c->c_state = CLOCK_STATE_UNSET;
        if (is_schedule_clock(c))
            freeobject(static_cast<object *>(c->c_arg)); // frees the clock too
    }
    lockout_set(prev);
    tyx::putback(s_sched);
}
