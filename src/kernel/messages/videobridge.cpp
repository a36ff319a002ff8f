// The video-extension bridge of videobridge.h.
#include "kernel/messages/videobridge.h"

#include <atomic>
#include <mutex>

#include "kernel/messages/callthunks.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/symbols.h"

namespace tyx::kro {

namespace {

// The order must match function_index, because bind() stores the function found for entry i in
// slot i. A new function needs its name here and its enumerator before function_count, both at the
// same position.
const char *const kSelectors[function_count] = {
    "exp_kro_object_method",      "exp_kro_object_getmethod",   "exp_kro_object_findregistered",
    "exp_tyx_kro_obex_kroob_get", "exp_tyx_kro_method_is_attr", "exp_tyx_kro_obex_attrlist_get",
    "exp_kro_mop_ioproc_tosym",   "exp_tyx_kro_classex_get",    "exp_tyx_defer_method",
    "exp_tyx_kro_usurp_method",
};

// The extension's functions, bound on first use; the kernel's shut-down puts
// them back.
struct bridge_state {
    // Guards the array below: the slots are written first and the flag last, so a thread that sees
    // true also sees every slot.
    std::atomic<bool> bound{false};
    method functions[function_count]{};
};
bridge_state s_bridge;
std::mutex g_bind_mutex;

using method_call_fn = void *(*)(void *, symbol *, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                 intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                 intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
using getmethod_fn = method (*)(void *, symbol *);

} // namespace

bool bind()
{
    if (s_bridge.bound.load(std::memory_order_acquire))
        return true;
    std::lock_guard<std::mutex> lock(g_bind_mutex);
    // Another thread may have finished binding while this one waited. The mutex already orders the
    // two, so a relaxed read is enough.
    if (s_bridge.bound.load(std::memory_order_relaxed))
        return true;
    static symbol *const s_krovel = gensym("krovel");
    object *k = s_krovel->s_thing;
    mclass *c = tyx::classes::is_valid(k) ? object_class(k) : nullptr;
    if (!c)
        return false;
    // Collected aside first: if the seventh selector is missing, the six found before it are
    // dropped and the shared slots stay as they were. A later call starts again from the first.
    method found[function_count];
    for (int i = 0; i < function_count; ++i) {
        messlist *m = class_fastmess(c, gensym(kSelectors[i]));
        if (!m || !m->m_fun)
            return false;
        found[i] = m->m_fun;
    }
    for (int i = 0; i < function_count; ++i)
        s_bridge.functions[i] = found[i];
    s_bridge.bound.store(true, std::memory_order_release);
    return true;
}

method function(function_index i)
{
    // i must be below function_count; it is not checked.
    return s_bridge.bound.load(std::memory_order_acquire) ? s_bridge.functions[i] : nullptr;
}

// Call only after bind() has returned true, as the slot is used without a test. w must hold 16
// readable words, because all of them are passed however few the selector needs.
void *method_call(object *x, symbol *s, const intptr_t *w)
{
    auto f = tyx::thunks::fn_cast<method_call_fn>(s_bridge.functions[object_method_fn]);
    return f(x, s, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12],
             w[13], w[14], w[15]);
}

method getmethod(object *x, symbol *s)
{
    return tyx::thunks::fn_cast<getmethod_fn>(s_bridge.functions[object_getmethod_fn])(x, s);
}

} // namespace tyx::kro

void videobridge_putback(void)
{
    // Keeps the reset from running in the middle of a bind().
    std::lock_guard<std::mutex> lock(tyx::kro::g_bind_mutex);
    tyx::putback(tyx::kro::s_bridge);
}
