// The lockout flag and the event serial numbers. Both are read and written
// from the main thread and the timer thread, so they are atomics.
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
// The flag and the serial numbers; the kernel's shut-down puts them back.
struct lockout_state {
    std::atomic<uint8_t> flag{0};
    std::atomic<int32_t> evnum_main{0};
    std::atomic<int32_t> evnum_other{100000};
};
lockout_state s_lockouts;
} // namespace

extern "C" int16_t lockout_set(int16_t v)
{
    return static_cast<int16_t>(s_lockouts.flag.exchange(static_cast<uint8_t>(v & 0xFF)));
}

extern "C" int16_t lockout_get(void) { return static_cast<int16_t>(s_lockouts.flag.load()); }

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

int16_t lockout_raise_local()
{
    auto old = static_cast<int16_t>(s_lockouts.flag.load(std::memory_order_relaxed));
    s_lockouts.flag.store(1, std::memory_order_relaxed);
    return old;
}

void lockout_restore_local(int16_t old)
{
    s_lockouts.flag.store(static_cast<uint8_t>(old & 0xFF), std::memory_order_relaxed);
}

void lockout_putback(void)
{
    g_tyx_kerneldebug = 0;
    tyx::putback(s_lockouts);
}
