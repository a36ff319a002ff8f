// Posting a symbol's name later, on the main thread: error_sym and post_sym.
// The kernel cannot queue work for the main thread itself; the scheduler
// registers its medium-priority deferral at its start-up step, and until then
// the name is posted at once.
#include <atomic>

#include "kernel/objects/hooks.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// What the scheduler registered; the kernel's shut-down puts it back.
struct deferral_hook {
    std::atomic<post_deferfun> defer{nullptr};
};
deferral_hook s_deferral;

void posted_error(void *x, symbol *s, int16_t, atom *)
{
    object_error(x, "%s", s ? s->s_name : "");
}

void posted_line(void *x, symbol *s, int16_t, atom *) { object_post(x, "%s", s ? s->s_name : ""); }

method as_method(void (*fn)(void *, symbol *, int16_t, atom *))
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)()>(fn));
}

void later(void *x, void (*fn)(void *, symbol *, int16_t, atom *), symbol *s)
{
    if (post_deferfun defer = s_deferral.defer.load(std::memory_order_acquire))
        defer(x, as_method(fn), s, 0, nullptr);
    else
        fn(x, s, 0, nullptr);
}

} // namespace

post_deferfun post_setdeferral(post_deferfun defer)
{
    return s_deferral.defer.exchange(defer, std::memory_order_acq_rel);
}

extern "C" void error_sym(void *x, symbol *s) { later(x, posted_error, s); }

extern "C" void post_sym(void *x, symbol *s) { later(x, posted_line, s); }

void postlater_putback(void) { tyx::putback(s_deferral); }
