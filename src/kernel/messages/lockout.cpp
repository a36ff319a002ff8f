// The lockout flag and the event serial numbers.
//
// Every thread has its own lockout flag. Callers raise it, keep the value it
// had and put that back, so raises nest; with one flag shared by the main
// thread, the timer thread and the audio threads, two of them raising and
// restoring at once could leave it raised for good (the second raise kept the
// first one's 1 and put it back after the first had cleared it). The serial
// numbers are shared counters, so they are atomics.
#include "tyx/lockout.h"

#include "kernel/messages/lockout_internal.h"

#include <atomic>

#include "kernel/objects/putback.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/putback.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"

int16_t g_tyx_kerneldebug = 0;

namespace {
// The serial numbers; the kernel's shut-down puts them back.
struct lockout_state {
    std::atomic<int32_t> evnum_main{0};
    std::atomic<int32_t> evnum_other{100000};
};
lockout_state s_lockouts;

thread_local uint8_t t_lockout = 0;
} // namespace

extern "C" int16_t lockout_set(int16_t v)
{
    auto old = static_cast<int16_t>(t_lockout);
    t_lockout = static_cast<uint8_t>(v & 0xFF);
    return old;
}

extern "C" int16_t lockout_get(void) { return static_cast<int16_t>(t_lockout); }

extern "C" void evnum_incr(void)
{
    if (systhread_ismainthread())
        s_lockouts.evnum_main.fetch_add(1, std::memory_order_relaxed);
    else
        s_lockouts.evnum_other.fetch_add(1, std::memory_order_relaxed);
    if (ps_)
        ps_->s_thing = nullptr;
}

extern "C" t_atom_long evnum_get(void)
{
    return systhread_ismainthread() ? s_lockouts.evnum_main.load(std::memory_order_relaxed)
                                    : s_lockouts.evnum_other.load(std::memory_order_relaxed);
}

void lockout_putback(void)
{
    g_tyx_kerneldebug = 0;
    t_lockout = 0;
    tyx::putback(s_lockouts);
}
