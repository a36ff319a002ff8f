// Proxies: receivers behind inlets that forward every message to their owner
// and record, per thread, through which inlet the message came.
#include <mutex>

#include "kernel/messages/inout_internal.h"
#include "kernel/messages/proxy_internal.h"
#include "kernel/objects/putback.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/putback.h"
#include "platform/threads_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/proxy.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"

namespace {

// The proxy class, made on first use; the kernel's shut-down puts it back.
struct proxy_classes {
    mclass *cls = nullptr;
    std::once_flag once{};
};
proxy_classes s_proxies;
systhread_mutex g_proxy_critical = nullptr; // one for every proxy, made on first use

using fn0 = void *(*)(void *);
using fn_long = void *(*)(void *, intptr_t);
using fn_double = void *(*)(void *, double);
using fn_gimme = void *(*)(void *, symbol *, intptr_t, atom *);

void lock() { systhread_mutex_newlock(&g_proxy_critical, 0); }

void unlock() { systhread_mutex_unlock(g_proxy_critical); }

// The thread's stay inside a proxy: entered on construction, left on
// destruction, so that an unwind through the owner leaves no stale entry.
// The owner may free itself, and so the proxy, in answer to the message: a
// proxy freed meanwhile keeps its record until the last message inside it
// leaves, and the owner's current-inlet field is put back only while the
// owner lives.
class Stay {
public:
    explicit Stay(proxy *p) : p_(p), owner_(p->p_owner)
    {
        lock();
        ++p_->p_inside;
        if (p_->p_where) {
            saved_ = *p_->p_where;
            *p_->p_where = p_->p_num;
        }
        threadstack_push(p_->p_entries);
        unlock();
    }
    ~Stay()
    {
        lock();
        threadstack_pop(p_->p_entries);
        if (p_->p_where && owner_.alive())
            *p_->p_where = saved_;
        bool release = --p_->p_inside <= 0 && p_->p_freed;
        if (release) {
            threadstack_free(p_->p_entries);
            p_->p_entries = nullptr;
        }
        unlock();
        if (release)
            sysmem_freeptr(p_);
    }
    Stay(const Stay &) = delete;
    Stay &operator=(const Stay &) = delete;

private:
    proxy *p_;
    tyx::inout::Watch owner_;
    int32_t saved_ = 0;
};

void not_understood(proxy *x, symbol *s)
{
    error("%s doesn't understand \"%s\"", object_classname(x->p_owner)->s_name, s->s_name);
}

void *proxy_bang(proxy *x)
{
    Stay stay(x);
    if (x->p_bang)
        reinterpret_cast<fn0>(x->p_bang)(x->p_owner);
    else
        not_understood(x, ps_bang);
    return nullptr;
}

void *proxy_int(proxy *x, intptr_t n)
{
    Stay stay(x);
    if (x->p_int)
        reinterpret_cast<fn_long>(x->p_int)(x->p_owner, t_atom_long(n));
    else
        not_understood(x, ps_int);
    return nullptr;
}

void *proxy_float(proxy *x, double f)
{
    Stay stay(x);
    if (x->p_float)
        reinterpret_cast<fn_double>(x->p_float)(x->p_owner, f);
    else
        not_understood(x, ps_float);
    return nullptr;
}

void *proxy_list(proxy *x, symbol *s, intptr_t argc, atom *argv)
{
    Stay stay(x);
    if (x->p_list)
        reinterpret_cast<fn_gimme>(x->p_list)(x->p_owner, s, argc, argv);
    else
        typedmess(x->p_owner, s, int16_t(argc), argv);
    return nullptr;
}

void *proxy_anything(proxy *x, symbol *s, intptr_t argc, atom *argv)
{
    Stay stay(x);
    if (x->p_anythingmap)
        object_method(x->p_owner, x->p_anythingmap, s, argc, argv);
    else
        typedmess(x->p_owner, s, int16_t(argc), argv);
    return nullptr;
}

void *proxy_anythingmap(proxy *x, symbol *s)
{
    x->p_anythingmap = s;
    return nullptr;
}

// A proxy still entered keeps its entry stack for the messages inside it;
// the last of them frees it with the record.
void proxy_free(proxy *x)
{
    lock();
    if (x->p_inside <= 0) {
        threadstack_free(x->p_entries);
        x->p_entries = nullptr;
    }
    unlock();
}

void make_class()
{
    std::call_once(s_proxies.once, [] {
        mclass *c = class_new("proxy", nullptr, reinterpret_cast<method>(proxy_free), sizeof(proxy),
                              nullptr, 0);
        if (!c)
            return;
        class_addmethod(c, reinterpret_cast<method>(proxy_bang), "bang", 0);
        class_addmethod(c, reinterpret_cast<method>(proxy_int), "int", A_LONG, 0);
        class_addmethod(c, reinterpret_cast<method>(proxy_float), "float", A_FLOAT, 0);
        class_addmethod(c, reinterpret_cast<method>(proxy_list), "list", A_GIMME, 0);
        class_addmethod(c, reinterpret_cast<method>(proxy_anything), "anything", A_GIMME, 0);
        class_addmethod(c, reinterpret_cast<method>(proxy_anythingmap), "anythingmap", A_CANT, 0);
        __atomic_store_n(&s_proxies.cls, c, __ATOMIC_RELEASE);
    });
}

} // namespace

bool tyx::inout::is_proxy(const void *x)
{
    mclass *c = __atomic_load_n(&s_proxies.cls, __ATOMIC_ACQUIRE);
    return x && c && object_class(const_cast<void *>(x)) == c;
}

bool tyx::inout::proxy_release_later(object *xv)
{
    if (!is_proxy(xv))
        return false;
    auto *x = reinterpret_cast<proxy *>(xv);
    lock();
    bool busy = x->p_inside > 0;
    if (busy) {
        x->p_freed = 1;
    } else if (x->p_entries) { // the last message left between the two steps
        threadstack_free(x->p_entries);
        x->p_entries = nullptr;
    }
    unlock();
    return busy;
}

extern "C" {

void *proxy_new(void *ownerv, t_atom_long num, int32_t *where)
{
    auto *owner = static_cast<object *>(ownerv);
    make_class();
    if (!s_proxies.cls)
        return nullptr;
    auto *x = static_cast<proxy *>(object_alloc(s_proxies.cls));
    if (!x)
        return nullptr;
    x->p_where = where;
    x->p_owner = owner;
    x->p_num = int32_t(num);
    x->p_bang = owner ? zgetfn(owner, ps_bang) : nullptr;
    x->p_int = owner ? zgetfn(owner, ps_int) : nullptr;
    x->p_float = owner ? zgetfn(owner, ps_float) : nullptr;
    x->p_list = owner ? zgetfn(owner, ps_list) : nullptr;
    x->p_entries = threadstack_new(8);
    x->p_anythingmap = nullptr;
    x->p_inside = 0;
    x->p_freed = 0;
    c_inlet_new(owner, x, nullptr, nullptr);
    if (where)
        *where = 0;
    return x;
}

t_atom_long proxy_getinlet(void *ownerv)
{
    auto *owner = static_cast<object *>(ownerv);
    if (!owner)
        return 0;
    if (tyx::inout::short_header(owner))
        return 0;
    uint32_t me = systhread_taskid();
    t_atom_long result = 0;
    bool found = false;
    lock();
    for (inlet *in = owner->o_inlet; in; in = in->i_next) {
        if (!tyx::inout::is_inlet(in) || !tyx::inout::is_proxy(in->i_receiver))
            continue;
        auto *p = static_cast<proxy *>(in->i_receiver);
        uint32_t *slots = nullptr;
        t_atom_long n = threadstack_stack(p->p_entries, &slots);
        for (t_atom_long k = n; k-- > 0;) {
            if (slots[k] != me)
                continue;
            if (!found)
                result = p->p_num;
            else
                result = p->p_where ? *p->p_where : p->p_num;
            found = true;
        }
    }
    unlock();
    return result;
}

void proxy_init(void)
{
    gensym("__proxy_getinlet__")->s_thing = reinterpret_cast<object *>(proxy_getinlet);
}

} // extern "C"

void proxy_putback(void) { tyx::putback(s_proxies); }
