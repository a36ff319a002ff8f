// Sending through outlets: the frame of each send (the stack guard and the
// protection of what the send reads), the numbers sent
// through cached methods or by a walk of the receiver's list, lists,
// messages, and the substitution of a box's outlets while a message runs.
//
// A send walks the outlet's route (routes.cpp), an array made from the
// connections whenever they change. A typed outlet's route holds each
// receiver with its cached method: a number of that type costs one call per
// connection and nothing else. A connection removed during a send is marked
// dead in every route a send may be walking, and what a send reads is freed
// only once no send runs (sendscope.h), so a receiver may free itself, its
// neighbour, the sending box or the outlet while it is served.
#include <atomic>
#include <memory>

#include "kernel/objects/classes_internal.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/hooks.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/messages/outlet_internal.h"
#include "kernel/objects/putback.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/putback.h"
#include "platform/threads_internal.h"
#include "kernel/messages/sendscope.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"

using namespace tyx::outlets;

namespace {

using fn0 = void *(*)(void *);
using fn_long = void *(*)(void *, intptr_t);
using fn_double = void *(*)(void *, double);

// What a layer above registered; the kernel's shut-down puts it back.
struct overflow_state {
    // The scheduler's handler, registered at its start-up step.
    std::atomic<outlet_overflowhandler> handler{nullptr};
};
overflow_state s_overflowhook;

// ---- the sending frame

// The stack is short: the whole chain is abandoned through the thread's
// recovery point (the handler unwinds there), else this send delivers nothing.
[[gnu::noinline, gnu::cold]] bool overflow(outlet *x)
{
    using tyx::sending::t_state;
    if (t_state.limit == tyx::sending::kAbandoned)
        return false;
    if (outlet_overflowhandler handler = s_overflowhook.handler.load(std::memory_order_acquire))
        handler(x->o_owner); // may unwind to the thread's recovery point
    // Not unwound: the rest of the chain delivers nothing either, so that a
    // loop fanning out ends now rather than after every one of its paths.
    if (tyx::sending::sending())
        t_state.limit = tyx::sending::kAbandoned;
    return false;
}

inline void *sent(bool ok) { return reinterpret_cast<void *>(intptr_t(ok ? 1 : 0)); }

inline int32_t kind_of(const outlet *x) { return __atomic_load_n(&x->o_kind, __ATOMIC_ACQUIRE); }

inline route *route_of(outlet *x) { return __atomic_load_n(&x->o_route, __ATOMIC_ACQUIRE); }

inline void *receiver_of(const route_entry &e)
{
    return __atomic_load_n(&e.r_receiver, __ATOMIC_ACQUIRE);
}

inline method function_of(const route_entry &e)
{
    return __atomic_load_n(&e.r_fn, __ATOMIC_RELAXED);
}

// The outlet whose connections a send through x reaches: x, or during a
// substitution the substitute it holds them from.
inline outlet *lender_of(outlet *x, int32_t &kind)
{
    while (kind == route_lent) {
        x = x->o_loan->l_lender;
        kind = kind_of(x);
    }
    return x;
}

// Calls fn for the node of each live connection, in list order.
template <class F> void walk_connections(outlet *x, F &fn)
{
    int32_t kind = kind_of(x);
    x = lender_of(x, kind);
    if (kind & route_solo) {
        if (receiver_of(x->o_solo))
            fn(x->o_solo_node);
        return;
    }
    route *r = route_of(x);
    dll **nodes = route_nodes(r);
    for (int32_t k = 0; k < r->r_count; ++k)
        if (receiver_of(r->r_e[k]))
            fn(nodes[k]);
}

// The frame of every counted send: a nested send goes the quick way; the
// outermost send of the thread, and one that finds the stack short, come in
// the slow way.
template <class Deliver> [[gnu::noinline]] void *send_outer(outlet *x, Deliver deliver)
{
    if (tyx::sending::sending())
        return sent(overflow(x));
    tyx::sending::Outermost scope;
    if (!tyx::sending::quick())
        return sent(overflow(x));
    deliver();
    return sent(true);
}

// Keeps a send a call level of its own. With the receiver's call last, and
// the send inlined into a box whose method sends on (as a link-time
// optimiser does across files), a feedback loop through sends becomes a loop
// of jumps whose stack never deepens, which the guard above would never stop.
[[gnu::always_inline]] inline void keep_frame() { asm volatile(""); }

template <class Deliver> inline void *send_frame(outlet *x, Deliver &&deliver)
{
    if (!tyx::sending::quick()) [[unlikely]]
        return send_outer(x, deliver);
    deliver();
    keep_frame();
    return sent(true);
}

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

template <Number K> constexpr int32_t kind_of()
{
    if constexpr (K == Number::bang)
        return route_bang;
    else if constexpr (K == Number::integer)
        return route_int;
    else
        return route_float;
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

template <Number K> inline void call_direct(method fn, void *r, t_atom_long i, double f)
{
    if constexpr (K == Number::bang)
        reinterpret_cast<fn0>(fn)(r);
    else if constexpr (K == Number::integer)
        reinterpret_cast<fn_long>(fn)(r, i);
    else
        reinterpret_cast<fn_double>(fn)(r, f);
}

template <Number K> inline bool direct_shape_of(const messlist *m)
{
    char t0 = m->m_type[0], t1 = m->m_type[1];
    if constexpr (K == Number::bang)
        return t0 == 0;
    else if constexpr (K == Number::integer)
        return (t0 == A_LONG || t0 == A_DEFLONG) && t1 == 0;
    else
        return (t0 == A_FLOAT || t0 == A_DEFFLOAT) && t1 == 0;
}

// Calls an entry found for the number: directly when its shape allows, else
// through the typed call, which converts the atom.
template <Number K> void call_entry(void *r, messlist *m, atom *a, t_atom_long i, double f)
{
    if (direct_shape_of<K>(m))
        call_direct<K>(m->m_fun, r, i, f);
    else
        typedmess_fun(r, m, selector_of<K>(), K == Number::bang ? 0 : 1, a);
}

// Through an outlet of another type (or none), bang, int and float reach only
// a method of exactly that name, found by a walk of the receiver's list. The
// node is read only when a monitor is attached (an untyped route marks it).
template <Number K> void deliver_plain(void *r, dll *n, bool monitored, t_atom_long i, double f)
{
    symbol *s = selector_of<K>();
    messlist *m = tyx::classes::is_valid(r) ? scan(r, s) : nullptr;
    if (!m) {
        nomess(r, s);
        return;
    }
    if (!monitored && direct_shape_of<K>(m)) {
        call_direct<K>(m->m_fun, r, i, f);
        return;
    }
    atom a = atom_of<K>(i, f);
    if (monitored) {
        tell_monitor(n, s, 1, &a);
        if (!(r = n->d_receiver)) // the monitor removed the connection
            return;
    }
    call_entry<K>(r, m, &a, i, f);
}

template <Number K> void deliver_plain(dll *n, t_atom_long i, double f)
{
    deliver_plain<K>(n->d_receiver, n, (n->d_flags & 1) != 0, i, f);
}

// The walk of an outlet of another kind (x is the one whose connections
// these are). An untyped outlet's entries hold the receivers themselves.
// An untyped connection: the entry found by the last walk for this number is
// kept in the connection's function word, so that the next send of it calls
// the method straight (an entry found stays valid; not finding one is
// reported and not kept).
template <Number K> void deliver_untyped(route_entry &e, dll *n, t_atom_long i, double f)
{
    void *r = receiver_of(e);
    if (!r)
        return;
    auto word = reinterpret_cast<uintptr_t>(function_of(e));
    if ((word & route_plain_bits) == uintptr_t(kind_of<K>()) && word > route_plain_bits) {
        auto *m = reinterpret_cast<messlist *>(word & ~uintptr_t(route_plain_bits));
        if (direct_shape_of<K>(m)) {
            call_direct<K>(m->m_fun, r, i, f);
            return;
        }
    }
    if (word & route_plain_monitored) {
        deliver_plain<K>(r, n, true, i, f);
        return;
    }
    symbol *s = selector_of<K>();
    messlist *m = tyx::classes::is_valid(r) ? scan(r, s) : nullptr;
    if (!m) {
        nomess(r, s);
        return;
    }
    __atomic_store_n(
        &e.r_fn, reinterpret_cast<method>(reinterpret_cast<uintptr_t>(m) | uintptr_t(kind_of<K>())),
        __ATOMIC_RELAXED);
    atom a = atom_of<K>(i, f);
    call_entry<K>(r, m, &a, i, f);
}

// The walk of an outlet of another kind (x is the one whose connections
// these are). An untyped outlet's entries hold the receivers themselves.
template <Number K> void walk_plain(outlet *x, int32_t kind, t_atom_long i, double f)
{
    if ((kind & ~route_solo) != route_none) {
        auto fn = [&](dll *n) { deliver_plain<K>(n, i, f); };
        walk_connections(x, fn);
        return;
    }
    if (kind & route_solo) {
        deliver_untyped<K>(x->o_solo, x->o_solo_node, i, f);
        return;
    }
    route *rt = route_of(x);
    dll **nodes = route_nodes(rt);
    for (int32_t k = 0; k < rt->r_count; ++k)
        deliver_untyped<K>(rt->r_e[k], nodes[k], i, f);
}

// ---- the functions a typed route holds besides cached methods

void *noop_bang(void *) { return nullptr; }
void *noop_int(void *, intptr_t) { return nullptr; }
void *noop_float(void *, double) { return nullptr; }

// A connection with a monitor or a method whose arguments need converting:
// the monitor is told first, then the receiver gets the value.
template <Number K> void shim(dll *n, t_atom_long i, double f)
{
    if (!n->d_receiver)
        return;
    symbol *s = selector_of<K>();
    atom a = atom_of<K>(i, f);
    tell_monitor(n, s, 1, &a);
    void *r = n->d_receiver;
    if (!r) // the monitor removed the connection
        return;
    if (n->d_entry)
        typedmess_fun(r, n->d_entry, s, K == Number::bang ? 0 : 1, &a);
    else if (n->d_method && n->d_method != k_nullfn)
        call_direct<K>(n->d_method, r, i, f);
}

void *shim_bang(void *n)
{
    shim<Number::bang>(static_cast<dll *>(n), 0, 0);
    return nullptr;
}

void *shim_int(void *n, intptr_t v)
{
    shim<Number::integer>(static_cast<dll *>(n), t_atom_long(v), 0);
    return nullptr;
}

void *shim_float(void *n, double f)
{
    shim<Number::real>(static_cast<dll *>(n), 0, f);
    return nullptr;
}

// The connections of a route of the number's own kind (out of line, so that
// a send to one connection saves no registers).
template <Number K> [[gnu::noinline]] void call_route(route *r, t_atom_long i, double f)
{
    for (route_entry *e = r->r_e, *end = r->r_end; e != end; ++e) {
        void *recv = receiver_of(*e);
        call_direct<K>(function_of(*e), recv, i, f);
    }
}

template <Number K> inline void call_solo(outlet *x, t_atom_long i, double f)
{
    void *recv = receiver_of(x->o_solo);
    call_direct<K>(function_of(x->o_solo), recv, i, f);
}

// The common untyped outlet with one connection: without a monitor, the
// receiver's own method of that name is called straight.
template <Number K> [[gnu::noinline]] void deliver_untyped_solo(outlet *x, t_atom_long i, double f)
{
    deliver_untyped<K>(x->o_solo, x->o_solo_node, i, f);
}

// Through an outlet of another type (or none), or one that holds a
// substitute's connections.
template <Number K> [[gnu::noinline]] void deliver_other(outlet *x, t_atom_long i, double f)
{
    int32_t kind = kind_of(x);
    x = lender_of(x, kind);
    if (kind == (kind_of<K>() | route_solo))
        call_solo<K>(x, i, f);
    else if (kind == kind_of<K>())
        call_route<K>(route_of(x), i, f);
    else if (kind == (route_none | route_solo))
        deliver_untyped_solo<K>(x, i, f);
    else
        walk_plain<K>(x, kind, i, f);
}

// Sends a number: through an outlet of the same type each connection's
// function is called with its receiver, with no lookup and nothing else,
// straight from the outlet when it has one connection; otherwise the plain
// walk. An untyped outlet with no connection (a receive that nothing hangs
// on, say) returns at once.
template <Number K> inline void deliver_number(outlet *x, t_atom_long i, double f)
{
    int32_t kind = kind_of(x);
    if (kind == (kind_of<K>() | route_solo)) [[likely]]
        call_solo<K>(x, i, f);
    else if (kind == kind_of<K>())
        call_route<K>(route_of(x), i, f);
    else if (kind == (route_none | route_solo))
        deliver_untyped_solo<K>(x, i, f);
    else if (kind == route_none && route_of(x)->r_count == 0)
        return;
    else
        deliver_other<K>(x, i, f);
}

template <Number K> inline void *send_number(outlet *x, t_atom_long i, double f)
{
    return send_frame(x, [=] { deliver_number<K>(x, i, f); });
}

// Sends to the node of each live connection.
template <class F> inline void *send_each(outlet *x, F &&fn)
{
    return send_frame(x, [&] { walk_connections(x, fn); });
}

// ---- substitution

// Lends the substitutes' connections to the object's outlets while the
// message runs and gives them back also when it is abandoned by an unwind.
// Sends through a lent outlet go to its substitute's connections, which a
// scope keeps from being freed meanwhile; an outlet freed meanwhile has its
// own given back first.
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
            big_.reset(new (std::nothrow) outlet_loan[n]);
            if (!big_)
                return;
        }
        outlet_loan *area = big_ ? big_.get() : inline_;
        outlet *s = first;
        for (outlet *o = x->o_outlet; o && s && count_ < n; o = o->o_next) {
            outlet_loan &l = area[count_++];
            l = outlet_loan{
                o, s, o->o_connections, o->o_type, {o->o_cache[0], o->o_cache[1]}, o->o_kind, 0};
            o->o_connections = s->o_connections;
            o->o_type = s->o_type;
            o->o_cache[0] = o->o_cache[1] = nullptr;
            o->o_loan = &l;
            __atomic_store_n(&o->o_kind, int8_t(route_lent), __ATOMIC_RELEASE);
            if (!s->o_next || s->o_next == stop)
                break;
            s = s->o_next;
        }
    }
    ~Substitution()
    {
        outlet_loan *area = big_ ? big_.get() : inline_;
        for (size_t i = 0; i < count_; ++i)
            if (area[i].l_outlet->o_loan == &area[i])
                loan_return(area[i].l_outlet);
    }
    Substitution(const Substitution &) = delete;
    Substitution &operator=(const Substitution &) = delete;

private:
    static constexpr size_t kInline = 60;
    tyx::sending::Scope scope_; // opened before any route is read
    outlet_loan inline_[kInline];
    std::unique_ptr<outlet_loan[]> big_;
    size_t count_ = 0;
};

} // namespace

outlet_overflowhandler outlet_setoverflowhandler(outlet_overflowhandler handler)
{
    return s_overflowhook.handler.exchange(handler, std::memory_order_acq_rel);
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

void tyx::outlets::loan_return(outlet *o)
{
    outlet_loan *l = o->o_loan;
    o->o_connections = l->l_connections;
    o->o_type = l->l_type;
    o->o_cache[0] = l->l_cache[0];
    o->o_cache[1] = l->l_cache[1];
    __atomic_store_n(&o->o_kind, static_cast<int8_t>(l->l_kind), __ATOMIC_RELEASE);
    o->o_loan = nullptr;
    if (l->l_stale) {
        critical_enter(nullptr);
        route_refresh(o);
        critical_exit(nullptr);
    }
}

method tyx::outlets::noop_for(int32_t kind)
{
    switch (kind) {
    case route_bang:
        return reinterpret_cast<method>(noop_bang);
    case route_int:
        return reinterpret_cast<method>(noop_int);
    case route_float:
        return reinterpret_cast<method>(noop_float);
    default:
        return nullptr;
    }
}

method tyx::outlets::shim_for(int32_t kind)
{
    switch (kind) {
    case route_bang:
        return reinterpret_cast<method>(shim_bang);
    case route_int:
        return reinterpret_cast<method>(shim_int);
    case route_float:
        return reinterpret_cast<method>(shim_float);
    default:
        return nullptr;
    }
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

// No nesting count: only the protection of what the walk reads.
void *outlet_msg(outlet *x, symbol *classname, symbol *s, int16_t argc, atom *argv)
{
    tyx::sending::Scope scope;
    auto fn = [&](dll *n) {
        if (!tyx::inout::is_inlet(n->d_receiver))
            return;
        object *owner = static_cast<inlet *>(n->d_receiver)->i_owner;
        if (owner && object_classname_compare(owner, classname))
            object_method(owner, s, intptr_t(argc), argv);
    };
    walk_connections(x, fn);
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

void outletsend_putback(void) { tyx::putback(s_overflowhook); }
