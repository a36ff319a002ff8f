// The main-loop tick. The main-loop timer runs it on the main thread; the
// re-entry flag keeps a tick started from inside a tick (a modal loop run by a
// queue element, say) from doing anything.
#include "app/tick_internal.h"

#include "app/consoleout.h"
#include "kernel/memory/memory_internal.h"
#include "kernel/messages/msgstack_internal.h"
#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "sched/recovery_internal.h"
#include "tyx/clocks.h"
#include "tyx/memory.h"
#include "tyx/qelem.h"
#include "tyx/recovery.h"
#include "tyx/tick.h"

namespace {

bool s_inside = false;
t_atom_long s_serial = 1;

int debugger_holds() { return msg_debug_holdsexecution() ? 1 : 0; }
void debugger_autostep() { msg_debug_pollautostep(); }

int overdrive() { return sched_getoverdrive(); }
void arm() { sysexception_save(0); }

t_ptr_size guarded(void (*step)())
{
    return sysexception_call(
        0, [](void *s) { reinterpret_cast<void (*)()>(s)(); }, reinterpret_cast<void *>(step));
}

const tick_hooks s_defaults = {
    debugger_holds,    overdrive,        sched_settime, arm,
    sched_dequeue,     sysqelem_dequeue, utils_poll,    sched_poll,
    debugger_autostep, consoleout_drain, guarded,       sched_abort,
};

// A fatal error in a step unwinds to the armed point: the scheduler is stopped
// and the tick goes on with the next step. The stack guard's handler (the
// abort) has run at the point already; only an unwind without a handler (1)
// leaves the abort to the tick. -1 asks for no abort.
void step(const tick_hooks &h, void (*fn)())
{
    if (h.guarded(fn) == 1)
        h.abort();
}

} // namespace

const tick_hooks &tick_default_hooks() { return s_defaults; }

void tick_run(const tick_hooks &h)
{
    if (s_inside)
        return;
    struct inside {
        inside() { s_inside = true; }
        ~inside() { s_inside = false; }
    } guard;
    ++s_serial;
    if (!h.debugger_holds())
        h.settime();
    h.arm();
    if (!h.debugger_holds())
        step(h, h.dequeue);
    step(h, h.sysdequeue);
    step(h, h.memory);
    if (h.debugger_holds()) {
        step(h, h.autostep);
    } else if (!h.overdrive()) {
        step(h, h.poll);
        if (h.debugger_holds())
            step(h, h.autostep);
    }
    h.console();
}

void tick_setserial(t_atom_long n) { s_serial = n; }

extern "C" void tyx_tick(void) { tick_run(s_defaults); }

extern "C" t_atom_long serialno(void) { return s_serial; }

extern "C" void hosk_idle(void) { tyx_tick(); }

extern "C" void hosk_init(void) {}
