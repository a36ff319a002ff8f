// Deferral to the low-priority queue for the layers beside the scheduler,
// which cannot reach it themselves: the scheduler registers defer_low at its
// start-up step, and until then the call runs at once.
#include <atomic>

#include "kernel/objects/hooks.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"

namespace {

// What the scheduler registered; the kernel's shut-down puts it back.
struct deferhook_state {
    std::atomic<kernel_deferfun> deferlow{nullptr};
};
deferhook_state s_deferhook;

} // namespace

kernel_deferfun kernel_setdeferlow(kernel_deferfun defer)
{
    return s_deferhook.deferlow.exchange(defer, std::memory_order_acq_rel);
}

void *kernel_deferlow(void *x, method fn, symbol *s, int16_t argc, atom *argv)
{
    if (kernel_deferfun defer = s_deferhook.deferlow.load(std::memory_order_acquire))
        return defer(x, fn, s, argc, argv);
    if (fn)
        reinterpret_cast<void (*)(void *, symbol *, int16_t, atom *)>(
            reinterpret_cast<void (*)()>(fn))(x, s, argc, argv);
    return nullptr;
}

void deferhook_putback(void) { tyx::putback(s_deferhook); }
