// The hooks of patcher_hooks.h: what the layers above register, and what the
// model does without them.
#include "patcher/patcher_hooks.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "patcher/putback.h"
#include "platform/putback.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"

namespace tyx::patcher {

namespace {

// What the layers above registered; the patcher model's shut-down puts it
// back.
struct patcher_hook_table {
    std::atomic<loadqueue_fn> loadqueue_add{nullptr};
    std::atomic<loadqueue_fn> loadqueue_remove{nullptr};
    std::atomic<initclass_fn> newobj_initclass{nullptr};
    std::atomic<preference_font_fn> preference_font{nullptr};
    std::atomic<default_color_fn> default_color{nullptr};
    std::atomic<defaults_instance_fn> defaults_instance{nullptr};
    std::atomic<font_ratio_fn> font_ratio{nullptr};
    std::atomic<untitled_name_fn> untitled_name{nullptr};
    std::atomic<fixwidth_ratio_fn> fixwidth_ratio{nullptr};
    std::atomic<serialno_fn> serialno{nullptr};
};
patcher_hook_table s_patcherhooks;

template <class F> F swap_in(std::atomic<F> &slot, F fn)
{
    return slot.exchange(fn, std::memory_order_acq_rel);
}

template <class F> F registered(const std::atomic<F> &slot)
{
    return slot.load(std::memory_order_acquire);
}

} // namespace

// The toolkit's answer, in fontmetrics.cpp.
double toolkit_font_ratio(symbol *fontname, double size);

loadqueue_fn set_loadqueue_add(loadqueue_fn fn)
{
    return swap_in(s_patcherhooks.loadqueue_add, fn);
}
loadqueue_fn set_loadqueue_remove(loadqueue_fn fn)
{
    return swap_in(s_patcherhooks.loadqueue_remove, fn);
}

void loadqueue_add(object *patcher)
{
    if (auto fn = registered(s_patcherhooks.loadqueue_add))
        fn(patcher);
}

void loadqueue_remove(object *patcher)
{
    if (auto fn = registered(s_patcherhooks.loadqueue_remove))
        fn(patcher);
}

initclass_fn set_newobj_initclass(initclass_fn fn)
{
    return swap_in(s_patcherhooks.newobj_initclass, fn);
}

void newobj_initclass()
{
    if (auto fn = registered(s_patcherhooks.newobj_initclass))
        fn();
}

preference_font_fn set_preference_font(preference_font_fn fn)
{
    return swap_in(s_patcherhooks.preference_font, fn);
}

void preference_font(symbol **name, double *size)
{
    symbol *n = gensym("Arial");
    double s = 12;
    if (auto fn = registered(s_patcherhooks.preference_font))
        fn(&n, &s);
    if (name)
        *name = n ? n : gensym("Arial");
    if (size)
        *size = s;
}

default_color_fn set_default_color(default_color_fn fn)
{
    return swap_in(s_patcherhooks.default_color, fn);
}

bool default_color(void *x, symbol *attrname, t_jrgba *c)
{
    auto fn = registered(s_patcherhooks.default_color);
    return fn && fn(x, attrname, c);
}

defaults_instance_fn set_defaults_instance(defaults_instance_fn fn)
{
    return swap_in(s_patcherhooks.defaults_instance, fn);
}

void *defaults_instance()
{
    auto fn = registered(s_patcherhooks.defaults_instance);
    return fn ? fn() : nullptr;
}

untitled_name_fn set_untitled_name(untitled_name_fn fn)
{
    return swap_in(s_patcherhooks.untitled_name, fn);
}

symbol *untitled_name()
{
    auto fn = registered(s_patcherhooks.untitled_name);
    symbol *s = fn ? fn() : nullptr;
    return s ? s : gensym("Untitled");
}

fixwidth_ratio_fn set_fixwidth_ratio(fixwidth_ratio_fn fn)
{
    return swap_in(s_patcherhooks.fixwidth_ratio, fn);
}

double fixwidth_ratio()
{
    auto fn = registered(s_patcherhooks.fixwidth_ratio);
    return fn ? fn() : 1.0;
}

font_ratio_fn set_font_ratio(font_ratio_fn fn) { return swap_in(s_patcherhooks.font_ratio, fn); }

double font_ratio(symbol *fontname, double size)
{
    if (auto fn = registered(s_patcherhooks.font_ratio))
        return fn(fontname, size);
    return toolkit_font_ratio(fontname, size);
}

serialno_fn set_serialno(serialno_fn fn) { return swap_in(s_patcherhooks.serialno, fn); }

t_atom_long serial_number()
{
    auto fn = registered(s_patcherhooks.serialno);
    return fn ? fn() : 1;
}

void assert_main_thread(const char *where)
{
#ifndef NDEBUG
    if (!systhread_ismainthread()) {
        std::fprintf(stderr, "patcher model: %s called outside the main thread\n", where);
        std::abort();
    }
#else
    (void)where;
#endif
}

} // namespace tyx::patcher

void patcherhooks_putback() { tyx::putback(tyx::patcher::s_patcherhooks); }
