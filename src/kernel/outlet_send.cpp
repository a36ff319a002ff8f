// Sending through outlets: the nesting guard around each send, the numbers
// sent through cached methods or by a walk of the receiver's list, lists,
// messages, and the substitution of a box's outlets while a message runs.
#include <atomic>
#include <memory>

#include "kernel/classes_internal.h"
#include "kernel/dispatch_internal.h"
#include "kernel/hooks.h"
#include "kernel/inout_internal.h"
#include "kernel/outlet_internal.h"
#include "kernel/symbols_internal.h"
#include "platform/threads_internal.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"

using namespace tyx::outlets;

namespace {

// One nesting level for the whole process: sends on several threads share it,
// so the guard is approximate while two threads send at once. Relaxed loads
// and stores, not read-modify-write: plain increments are all the guard
// needs, and they keep sending cheap.
std::atomic<int32_t> s_outlet_nesting{0};
constexpr int32_t s_nesting_thresh = 24;
constexpr int32_t s_stackcheck_period_mask = 3;

using fn0 = void *(*)(void *);
using fn_long = void *(*)(void *, intptr_t);
using fn_double = void *(*)(void *, double);

// The scheduler's handler, registered at its start-up step.
std::atomic<outlet_overflowhandler> s_overflow{nullptr};

// ---- the sending frame

[[gnu::noinline, gnu::cold]] bool overflow(outlet *x)
{
    s_outlet_nesting.store(0, std::memory_order_relaxed);
    if (outlet_overflowhandler handler = s_overflow.load(std::memory_order_acquire))
        handler(x->o_owner); // may unwind to the thread's recovery point
    return false;
}

// Counts one level; false when the send must deliver nothing.
inline bool frame_enter(outlet *x)
{
    int32_t level = s_outlet_nesting.load(std::memory_order_relaxed) + 1;
    s_outlet_nesting.store(level, std::memory_order_relaxed);
    if (level >= s_nesting_thresh && (level & s_stackcheck_period_mask) == 0) [[unlikely]] {
        if (systhread_stackcheck())
            return overflow(x);
    }
    return true;
}

inline void frame_exit()
{
    int32_t v = s_outlet_nesting.load(std::memory_order_relaxed);
    if (v > 0)
        s_outlet_nesting.store(v - 1, std::memory_order_relaxed);
}

inline void *sent(bool ok) { return reinterpret_cast<void *>(intptr_t(ok ? 1 : 0)); }

inline void tell_monitor(dll *n, symbol *s, intptr_t argc, atom *argv)
{
    if (n->d_flags & 1)
        dll_notify(n, ps_monitor, s, reinterpret_cast<void *>(argc), argv);
}

// The first entry of the receiver's own list with this selector, or null.
messlist *scan(void *r, symbol *s)
{
    for (messlist *m = static_cast<object *>(r)->o_messlist; m && m->m_sym; ++m)
        if (m->m_sym == s)
            return m;
    return nullptr;
}

// True when the entry's function can be called with just the value (or with
// nothing for "bang"); otherwise the typed call converts for it.
bool direct_shape(const messlist *m, symbol *s)
{
    char t0 = m->m_type[0], t1 = m->m_type[1];
    if (s == ps_bang)
        return t0 == 0;
    if (s == ps_int)
        return (t0 == A_LONG || t0 == A_DEFLONG) && t1 == 0;
    if (s == ps_float)
        return (t0 == A_FLOAT || t0 == A_DEFFLOAT) && t1 == 0;
    return false;
}

// The three numbers an outlet sends without atoms.
enum class Number { bang, integer, real };

template <Number K> symbol *selector_of()
{
    if constexpr (K == Number::bang)
        return ps_bang;
    else if constexpr (K == Number::integer)
        return ps_int;
    else
        return ps_float;
}

// The value as the atom monitors are told (and typed calls convert from): a
// bang is told as the symbol "bang".
template <Number K> atom atom_of(t_atom_long i, double f)
{
    atom a{};
    if constexpr (K == Number::bang) {
        a.a_type = A_SYM;
        a.a_w.w_sym = ps_bang;
    } else if constexpr (K == Number::integer) {
        a.a_type = A_LONG;
        a.a_w.w_long = i;
    } else {
        a.a_type = A_FLOAT;
        a.a_w.w_float = t_atom_float(f);
    }
    return a;
}

template <Number K> void call_direct(method fn, void *r, t_atom_long i, double f)
{
    if constexpr (K == Number::bang)
        reinterpret_cast<fn0>(fn)(r);
    else if constexpr (K == Number::integer)
        reinterpret_cast<fn_long>(fn)(r, i);
    else
        reinterpret_cast<fn_double>(fn)(r, f);
}

// Calls an entry found for the number: directly when its shape allows, else
// through the typed call, which converts the atom.
template <Number K> void call_entry(void *r, messlist *m, atom *a, t_atom_long i, double f)
{
    if (direct_shape(m, selector_of<K>()))
        call_direct<K>(m->m_fun, r, i, f);
    else
        typedmess_fun(r, m, selector_of<K>(), K == Number::bang ? 0 : 1, a);
}

// Through an outlet of another type (or none), bang, int and float reach only
// a method of exactly that name, found by a walk of the receiver's list.
template <Number K> void deliver_plain(dll *n, atom *a, t_atom_long i, double f)
{
    symbol *s = selector_of<K>();
    void *r = n->d_receiver;
    messlist *m = tyx::classes::is_valid(r) ? scan(r, s) : nullptr;
    if (!m) {
        nomess(r, s);
        return;
    }
    tell_monitor(n, s, 1, a);
    call_entry<K>(r, m, a, i, f);
}

// Counts a send through the outlet (or a substitution that lends its
// connections to another outlet) while it runs. At the end of the last one,
// the connections removed meanwhile are freed, and the outlet itself when it
// was freed meanwhile: nothing may touch it after send_end.
inline void send_begin(outlet *x)
{
    std::atomic_ref<int32_t> n(x->o_sending);
    n.store(n.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

inline void send_end(outlet *x)
{
    std::atomic_ref<int32_t> n(x->o_sending);
    int32_t left = n.load(std::memory_order_relaxed) - 1;
    n.store(left, std::memory_order_relaxed);
    if (left <= 0 && (x->o_dead || x->o_freed))
        bury(x);
}

// Marks a send through the outlet while it runs, also when it is abandoned by
// an unwind.
class Sending {
public:
    explicit Sending(outlet *x) : x_(x) { send_begin(x_); }
    ~Sending() { send_end(x_); }
    Sending(const Sending &) = delete;
    Sending &operator=(const Sending &) = delete;

private:
    outlet *x_;
};

// Calls fn for each connection in list order, taking the next one before the
// current receiver runs (it may remove its own connection) and passing over
// connections removed during the send.
template <class F> void each_connection(outlet *x, F &&fn)
{
    Sending busy(x);
    for (dll *n = x->o_connections, *next; n; n = next) {
        next = n->d_next;
        if (n->d_receiver)
            fn(n);
    }
}

// The sending frame around each_connection: the nesting level and its stack
// guard. 1 when the message went out, 0 when the guard dropped it.
template <class F> void *send_each(outlet *x, F &&fn)
{
    if (!frame_enter(x))
        return sent(false);
    each_connection(x, fn);
    frame_exit();
    return sent(true);
}

// Sends a number: through an outlet of the same type each connection's
// cached method is called, with no lookup; otherwise the plain walk.
template <Number K> void *send_number(outlet *x, t_atom_long i, double f)
{
    symbol *s = selector_of<K>();
    bool typed = x->o_type == s;
    atom a = atom_of<K>(i, f);
    return send_each(x, [&](dll *n) {
        if (!typed) {
            deliver_plain<K>(n, &a, i, f);
            return;
        }
        tell_monitor(n, s, 1, &a);
        if (n->d_entry)
            typedmess_fun(n->d_receiver, n->d_entry, s, K == Number::bang ? 0 : 1, &a);
        else if (n->d_method != k_nullfn)
            call_direct<K>(n->d_method, n->d_receiver, i, f);
    });
}

// ---- substitution

struct Saved {
    outlet *o;
    outlet *substitute;
    dll *connections;
    symbol *type;
    void *cache[2];
};

// Puts the saved outlets back also when the send is abandoned by an unwind.
// Each substitute counts as sending meanwhile, since the object's sends walk
// its connections: one removed (or the substitute freed) meanwhile stays for
// them to step over until the substitution ends.
class Substitution {
public:
    Substitution(object *x, outlet *stop, outlet *first)
    {
        size_t n = 0;
        for (outlet *o = x->o_outlet, *s = first; o && s; o = o->o_next) {
            ++n;
            if (!s->o_next || s->o_next == stop)
                break;
            s = s->o_next;
        }
        if (n > kInline) {
            big_.reset(new (std::nothrow) Saved[n]);
            if (!big_)
                return;
        }
        Saved *area = big_ ? big_.get() : inline_;
        outlet *s = first;
        for (outlet *o = x->o_outlet; o && s && count_ < n; o = o->o_next) {
            area[count_++] =
                Saved{o, s, o->o_connections, o->o_type, {o->o_cache[0], o->o_cache[1]}};
            send_begin(s);
            o->o_connections = s->o_connections;
            o->o_type = s->o_type;
            o->o_cache[0] = o->o_cache[1] = nullptr;
            if (!s->o_next || s->o_next == stop)
                break;
            s = s->o_next;
        }
    }
    ~Substitution()
    {
        Saved *area = big_ ? big_.get() : inline_;
        for (size_t i = 0; i < count_; ++i) {
            outlet *o = area[i].o;
            o->o_connections = area[i].connections;
            o->o_type = area[i].type;
            o->o_cache[0] = area[i].cache[0];
            o->o_cache[1] = area[i].cache[1];
        }
        for (size_t i = 0; i < count_; ++i)
            send_end(area[i].substitute);
    }
    Substitution(const Substitution &) = delete;
    Substitution &operator=(const Substitution &) = delete;

private:
    static constexpr size_t kInline = 60;
    Saved inline_[kInline];
    std::unique_ptr<Saved[]> big_;
    size_t count_ = 0;
};

} // namespace

outlet_overflowhandler outlet_setoverflowhandler(outlet_overflowhandler handler)
{
    return s_overflow.exchange(handler, std::memory_order_acq_rel);
}

// The cached method of a typed connection, taken when it is made: sends
// through the outlet then call it with no lookup.
void tyx::outlets::cache_method(outlet *x, dll *n)
{
    n->d_method = nullptr;
    n->d_entry = nullptr;
    if (!x->o_type)
        return;
    n->d_method = egetfn(n->d_receiver, x->o_type);
    if (n->d_method == k_nullfn || x->o_type == ps_list)
        return;
    mclass *c = object_class(n->d_receiver);
    messlist *e = c ? class_fastmess(c, x->o_type) : nullptr;
    if (e && e->m_fun == n->d_method && !direct_shape(e, x->o_type))
        n->d_entry = e;
}

extern "C" {

// ---- sending

void *outlet_bang(outlet *x) { return send_number<Number::bang>(x, 0, 0); }

void *outlet_int(outlet *x, t_atom_long v) { return send_number<Number::integer>(x, v, 0); }

void *outlet_float(outlet *x, double f) { return send_number<Number::real>(x, 0, f); }

void *outlet_list(outlet *x, symbol *, int16_t argc, atom *argv)
{
    return send_each(x, [&](dll *n) {
        tell_monitor(n, ps_list, argc, argv);
        stdlist(n->d_receiver, ps_list, argc, argv);
    });
}

static void *send_anything(outlet *x, symbol *s, int16_t argc, atom *argv, t_atom_long exact)
{
    return send_each(x, [&](dll *n) {
        messlist *m = typedmess_lookup(n->d_receiver, s, exact);
        if (!m)
            return;
        tell_monitor(n, s, argc, argv);
        typedmess_fun(n->d_receiver, m, s, argc, argv);
    });
}

void *outlet_anything(outlet *x, symbol *s, int16_t argc, atom *argv)
{
    return send_anything(x, s, argc, argv, 0);
}

void *outlet_anything_exact(outlet *x, symbol *s, int16_t argc, atom *argv)
{
    return send_anything(x, s, argc, argv, 1);
}

void *outlet_atoms(outlet *x, int16_t argc, atom *argv)
{
    if (argc <= 0 || !argv)
        return sent(false);
    const atom &a = argv[0];
    if (argc == 1) {
        if (a.a_type == A_LONG)
            return outlet_int(x, a.a_w.w_long);
        if (a.a_type == A_FLOAT)
            return outlet_float(x, a.a_w.w_float);
        if (a.a_type == A_SYM)
            return outlet_anything(x, a.a_w.w_sym, 0, nullptr);
        return sent(false);
    }
    if (a.a_type == A_LONG || a.a_type == A_FLOAT)
        return outlet_list(x, ps_list, argc, argv);
    if (a.a_type == A_SYM)
        return outlet_anything(x, a.a_w.w_sym, int16_t(argc - 1), argv + 1);
    return sent(false);
}

void *outlet_msg(outlet *x, symbol *classname, symbol *s, int16_t argc, atom *argv)
{
    each_connection(x, [&](dll *n) {
        if (!tyx::inout::is_inlet(n->d_receiver))
            return;
        object *owner = static_cast<inlet *>(n->d_receiver)->i_owner;
        if (owner && object_classname_compare(owner, classname))
            object_method(owner, s, intptr_t(argc), argv);
    });
    return sent(true);
}

void *substmess(void *xv, outlet *stop, outlet *first, symbol *s, int16_t argc, atom *argv)
{
    auto *x = static_cast<object *>(xv);
    if (!tyx::classes::is_valid(x) || tyx::inout::short_header(x))
        return nullptr;
    Substitution swap(x, stop, first);
    return typedmess(x, s, argc, argv);
}

void *outlet_substmess(outlet *x, outlet *first, symbol *s, int16_t argc, atom *argv)
{
    return send_each(x, [&](dll *n) {
        void *r = n->d_receiver;
        if (tyx::inout::is_inlet(r)) {
            r = static_cast<inlet *>(r)->i_owner;
            if (!tyx::classes::is_valid(r)) {
                error("grab: can only connect to leftmost inlet");
                return;
            }
        }
        substmess(r, x, first, s, argc, argv);
    });
}

void *outlet_fanmess(outlet *x, outlet *first, symbol *s, int16_t argc, atom *argv)
{
    return send_each(x, [&](dll *n) {
        if (tyx::inout::is_outlet(n->d_receiver))
            outlet_substmess(static_cast<outlet *>(n->d_receiver), first, s, argc, argv);
    });
}

} // extern "C"
