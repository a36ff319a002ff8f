// Outlets: connections, sending with the nesting guard, monitors and the
// outlet chain of a box.
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kernel/classes_internal.h"
#include "kernel/inout_internal.h"
#include "tyx/classes.h"
#include "tyx/clocks.h"
#include "tyx/critical.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/recovery.h"
#include "tyx/symbols.h"

namespace {

mclass *g_outlet_class = nullptr;
std::once_flag g_outlet_once;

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
using fn_sym = intptr_t (*)(void *, symbol *);
using fn_connect = void *(*)(void *, outlet *);

const method k_nullfn = reinterpret_cast<method>(nullfn);

symbol *sym_checkin()
{
    static symbol *s = gensym("checkin");
    return s;
}

symbol *sym_userconnect()
{
    static symbol *s = gensym("userconnect");
    return s;
}

bool has_method(void *x, symbol *s)
{
    method m = zgetfn(x, s);
    return m && m != k_nullfn;
}

// ---- the sending frame

void abort_handler(sysexception *)
{
    sched_abort();
}

[[gnu::noinline, gnu::cold]] bool overflow(outlet *x)
{
    s_outlet_nesting.store(0, std::memory_order_relaxed);
    object *owner = x->o_owner;
    __atomic_store_n(&g_tyx_overflow_owner, owner, __ATOMIC_RELEASE);
    sysexception_restore(abort_handler);
    // No recovery point on this thread: nothing is delivered, nobody reports.
    stackouch_forget(owner);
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

inline void *sent(bool ok)
{
    return reinterpret_cast<void *>(intptr_t(ok ? 1 : 0));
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

// The cached method of a typed connection.
void cache_method(outlet *x, dll *n)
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

// Connections removed while the outlet sends are unlinked at once but freed
// only when the last send through the outlet ends, so that a send standing on
// such a node (or about to step to it) goes on safely to the next live one.
void bury(outlet *x)
{
    critical_enter(nullptr);
    if (std::atomic_ref<int32_t>(x->o_sending).load(std::memory_order_relaxed) <= 0) {
        dll *d = x->o_dead;
        x->o_dead = nullptr;
        while (d) {
            dll *next = d->d_prev; // the list of the dead runs through d_prev
            d->d_next = d->d_prev = nullptr;
            freeobject(d);
            d = next;
        }
    }
    critical_exit(nullptr);
}

// Marks a send through the outlet while it runs, also when it is abandoned by
// an unwind.
class Sending {
public:
    explicit Sending(outlet *x) : x_(x), n_(x->o_sending)
    {
        n_.store(n_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    ~Sending()
    {
        int32_t left = n_.load(std::memory_order_relaxed) - 1;
        n_.store(left, std::memory_order_relaxed);
        if (left <= 0 && x_->o_dead)
            bury(x_);
    }
    Sending(const Sending &) = delete;
    Sending &operator=(const Sending &) = delete;

private:
    outlet *x_;
    std::atomic_ref<int32_t> n_;
};

// The outlets connected to each receiver that is not an inlet (a box's own
// input, an outlet, a proxy), so that freeing the receiver disconnects them
// and no outlet is left calling freed memory. Inlets keep their feeding
// outlets themselves. Changed only inside the timer region.
std::unordered_map<void *, std::vector<outlet *>> &feeders()
{
    static auto *map = new std::unordered_map<void *, std::vector<outlet *>>();
    return *map;
}

void feeders_add(void *receiver, outlet *x)
{
    feeders()[receiver].push_back(x);
}

void feeders_remove(void *receiver, outlet *x)
{
    auto it = feeders().find(receiver);
    if (it == feeders().end())
        return;
    auto &v = it->second;
    for (size_t i = v.size(); i-- > 0;)
        if (v[i] == x) {
            v.erase(v.begin() + long(i));
            break;
        }
    if (v.empty())
        feeders().erase(it);
}

// Disconnects every outlet still connected to the receiver.
void leave_feeders(void *receiver)
{
    for (;;) {
        auto it = feeders().find(receiver);
        if (it == feeders().end())
            return;
        outlet *from = it->second.back();
        size_t before = it->second.size();
        outlet_rm(from, receiver);
        it = feeders().find(receiver);
        if (it != feeders().end() && it->second.size() == before)
            feeders_remove(receiver, from); // the outlet had no such connection
    }
}

// ---- the outlet class

void make_class()
{
    std::call_once(g_outlet_once, [] {
        mclass *c = class_new("outlet", nullptr, reinterpret_cast<method>(outlet_free), sizeof(outlet),
                              nullptr, 0);
        if (!c)
            return;
        c->c_tiny = 1;
        class_addmethod(c, reinterpret_cast<method>(outlet_bang), "bang", 0);
        class_addmethod(c, reinterpret_cast<method>(outlet_int), "int", A_LONG, 0);
        class_addmethod(c, reinterpret_cast<method>(outlet_float), "float", A_FLOAT, 0);
        class_addmethod(c, reinterpret_cast<method>(outlet_list), "list", A_GIMME, 0);
        class_addmethod(c, reinterpret_cast<method>(outlet_anything), "anything", A_GIMME, 0);
        __atomic_store_n(&g_outlet_class, c, __ATOMIC_RELEASE);
    });
}

outlet *make_outlet(object *owner, symbol *type)
{
    if (owner && tyx::inout::short_header(owner)) {
        object_error(owner, "outlet: object has no room for outlets");
        return nullptr;
    }
    make_class();
    if (!g_outlet_class)
        return nullptr;
    auto *x = static_cast<outlet *>(object_alloc(g_outlet_class));
    if (!x)
        return nullptr;
    x->o_connections = nullptr;
    x->o_owner = owner;
    x->o_type = type;
    x->o_chained = nullptr;
    x->o_next = nullptr;
    x->o_cache[0] = x->o_cache[1] = nullptr;
    x->o_sending = 0;
    x->o_dead = nullptr;
    return x;
}

dll *find_connection(outlet *x, void *receiver)
{
    for (dll *n = x->o_connections; n; n = n->d_next)
        if (n->d_receiver == receiver)
            return n;
    return nullptr;
}

// The connection check: true when the receiver may be connected.
bool check(outlet *x, void *receiver, bool reporting)
{
    if (!tyx::inout::is_outlet(x)) {
        bug("chainapply");
        return false;
    }
    if (!receiver)
        return false;
    if (find_connection(x, receiver)) {
        if (!reporting)
            return false;
        object_warn(receiver, "outlet_add: already in table");
    }
    symbol *type = x->o_type;
    if (!type)
        return true;
    method checkin = egetfn(receiver, sym_checkin());
    if (checkin && checkin != k_nullfn) {
        if (reinterpret_cast<fn_sym>(checkin)(receiver, type) == 0)
            return true;
        if (reporting) {
            void *named = receiver;
            if (tyx::inout::is_inlet(receiver))
                named = static_cast<inlet *>(receiver)->i_owner;
            object_error(x->o_owner, "can't connect (%s) to (%s)", object_classname(x->o_owner)->s_name,
                         object_classname(named)->s_name);
            post("(doesn't match \"%s\")", type->s_name);
        }
        return false;
    }
    if (has_method(receiver, type) || has_method(receiver, ps_anything))
        return true;
    if (type == ps_list || type == ps_float || type == ps_int)
        return has_method(receiver, ps_int) || has_method(receiver, ps_float);
    return false;
}

void notify_owner(outlet *x, int depth)
{
    if (depth > 256)
        return; // chained inlets feeding each other in a ring
    if (!x->o_chained) {
        if (x->o_owner)
            if (method m = zgetfn(x->o_owner, sym_userconnect()); m && m != k_nullfn)
                reinterpret_cast<fn_connect>(m)(x->o_owner, x);
        return;
    }
    for (dll *f = x->o_chained->i_feeding; f; f = f->d_next) {
        auto *from = reinterpret_cast<outlet *>(f->d_method);
        if (!from)
            continue;
        if (from->o_chained)
            notify_owner(from, depth + 1);
        else if (from->o_owner)
            if (method m = zgetfn(from->o_owner, sym_userconnect()); m && m != k_nullfn)
                reinterpret_cast<fn_connect>(m)(from->o_owner, from);
    }
}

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
    dll *connections;
    symbol *type;
    void *cache[2];
};

// Puts the saved outlets back also when the send is abandoned by an unwind.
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
            area[count_++] = Saved{o, o->o_connections, o->o_type, {o->o_cache[0], o->o_cache[1]}};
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

bool tyx::inout::is_outlet(const void *x)
{
    mclass *c = __atomic_load_n(&g_outlet_class, __ATOMIC_ACQUIRE);
    return x && c && object_class(const_cast<void *>(x)) == c;
}

void tyx::inout::destroy_all(object *x)
{
    stackouch_forget(x);
    critical_enter(nullptr);
    leave_feeders(x);
    critical_exit(nullptr);
    while (outlet *o = x->o_outlet) {
        freeobject(o);
        if (x->o_outlet == o) // not unlinked by its destructor: never loop on it
            break;
    }
    while (inlet *i = x->o_inlet) {
        freeobject(i);
        if (x->o_inlet == i)
            break;
    }
}

extern "C" {

// ---- creation

outlet *c_outlet_new(void *ownerv, symbol *type)
{
    auto *owner = static_cast<object *>(ownerv);
    outlet *x = make_outlet(owner, type);
    if (x && owner) {
        critical_enter(nullptr);
        x->o_next = owner->o_outlet;
        owner->o_outlet = x;
        critical_exit(nullptr);
    }
    return x;
}

outlet *outlet_append(void *ownerv, symbol *, symbol *type)
{
    auto *owner = static_cast<object *>(ownerv);
    outlet *x = make_outlet(owner, type);
    if (x && owner) {
        critical_enter(nullptr);
        outlet **at = &owner->o_outlet;
        while (*at)
            at = &(*at)->o_next;
        *at = x;
        critical_exit(nullptr);
    }
    return x;
}

outlet *outlet_new(void *owner, const char *type)
{
    return c_outlet_new(owner, type ? gensym(type) : nullptr);
}

outlet *bangout(void *owner)
{
    return c_outlet_new(owner, ps_bang);
}

outlet *intout(void *owner)
{
    return c_outlet_new(owner, ps_int);
}

outlet *floatout(void *owner)
{
    return c_outlet_new(owner, ps_float);
}

outlet *listout(void *owner)
{
    return c_outlet_new(owner, ps_list);
}

void outlet_free(outlet *x)
{
    critical_enter(nullptr);
    leave_feeders(x);
    while (dll *n = x->o_connections) {
        outlet_rm(x, n->d_receiver);
        if (x->o_connections == n) { // cannot happen, but never spin on it
            x->o_connections = n->d_next;
            freeobject(n);
        }
    }
    x->o_sending = 0;
    bury(x);
    if (object *owner = x->o_owner) {
        outlet **at = &owner->o_outlet;
        while (*at && *at != x)
            at = &(*at)->o_next;
        if (*at)
            *at = x->o_next;
        else
            bug("outlet: %s: didn't find it", object_classname(owner)->s_name);
    }
    critical_exit(nullptr);
}

// ---- connections

t_atom_long outlet_add(outlet *x, void *receiver)
{
    critical_enter(nullptr);
    if (!check(x, receiver, true)) {
        critical_exit(nullptr);
        return 1;
    }
    dll *n = dll_new(x->o_connections);
    if (!n) {
        critical_exit(nullptr);
        return 1;
    }
    n->d_receiver = receiver;
    cache_method(x, n);
    x->o_connections = n;
    x->o_cache[0] = x->o_cache[1] = nullptr;
    if (!tyx::inout::is_inlet(receiver)) {
        feeders_add(receiver, x);
    } else {
        auto *in = static_cast<inlet *>(receiver);
        for (dll *f = in->i_feeding; f; f = f->d_next)
            if (f->d_method == reinterpret_cast<method>(x)) {
                bug("inlet_notify: already in table");
                break;
            }
        if (dll *f = dll_new(in->i_feeding)) {
            f->d_method = reinterpret_cast<method>(x);
            f->d_receiver = n;
            in->i_feeding = f;
        }
    }
    critical_exit(nullptr);
    return 0;
}

t_atom_long outlet_canadd(outlet *x, void *receiver)
{
    critical_enter(nullptr);
    bool ok = check(x, receiver, false);
    critical_exit(nullptr);
    return ok ? 1 : 0;
}

void outlet_rm(outlet *x, void *receiver)
{
    if (!x)
        return;
    critical_enter(nullptr);
    x->o_cache[0] = x->o_cache[1] = nullptr;
    dll *n = find_connection(x, receiver);
    if (!n) {
        bug("outlet_rm: wasn't in table");
        critical_exit(nullptr);
        return;
    }
    if (!tyx::inout::is_inlet(receiver)) {
        feeders_remove(receiver, x);
    } else {
        auto *in = static_cast<inlet *>(receiver);
        dll *f = in->i_feeding;
        while (f && f->d_receiver != n)
            f = f->d_next;
        if (!f) { // an older listing may name the outlet without this node
            f = in->i_feeding;
            while (f && f->d_method != reinterpret_cast<method>(x))
                f = f->d_next;
        }
        if (f) {
            if (in->i_feeding == f)
                in->i_feeding = f->d_next;
            freeobject(f);
        } else {
            bug("disconnect: not in inlet");
            post("inlet:");
            for (dll *g = in->i_feeding; g; g = g->d_next) {
                post(" ");
                post("%s", object_classname(reinterpret_cast<void *>(g->d_method))->s_name);
            }
        }
    }
    if (n->d_prev)
        n->d_prev->d_next = n->d_next;
    else
        x->o_connections = n->d_next;
    if (n->d_next)
        n->d_next->d_prev = n->d_prev;
    if (std::atomic_ref<int32_t>(x->o_sending).load(std::memory_order_relaxed) > 0) {
        // d_next stays: a send standing on this node steps on from it
        n->d_receiver = nullptr;
        n->d_flags = 0;
        n->d_prev = x->o_dead;
        x->o_dead = n;
    } else {
        n->d_next = n->d_prev = nullptr;
        freeobject(n);
    }
    critical_exit(nullptr);
}

t_atom_long outlet_connected(outlet *x, void *obj)
{
    if (!x || !obj)
        return 0;
    for (dll *n = x->o_connections; n; n = n->d_next) {
        if (n->d_receiver == obj)
            return 1;
        if (tyx::inout::is_inlet(n->d_receiver) && static_cast<inlet *>(n->d_receiver)->i_owner == obj)
            return 1;
    }
    return 0;
}

void *outlet_get(outlet *x)
{
    return (x && x->o_connections) ? x->o_connections->d_receiver : nullptr;
}

void outlet_notify(outlet *x)
{
    if (x)
        notify_owner(x, 0);
}

void outlet_addmonitor(outlet *x, void *monitor, void *receiver, symbol *key, t_atom_long flags)
{
    if (!x)
        return;
    critical_enter(nullptr);
    if (dll *n = find_connection(x, receiver))
        dll_addentry(n, flags, key, monitor);
    critical_exit(nullptr);
}

void outlet_removemonitor(outlet *x, void *receiver, symbol *key, t_atom_long flags)
{
    if (!x)
        return;
    critical_enter(nullptr);
    if (dll *n = find_connection(x, receiver))
        dll_removeentry(n, flags, key);
    critical_exit(nullptr);
}

// ---- enumeration

t_atom_long outlet_count(void *xv)
{
    auto *x = static_cast<object *>(xv);
    if (!x || tyx::inout::short_header(x))
        return 0;
    t_atom_long n = 0;
    for (outlet *o = x->o_outlet; o; o = o->o_next)
        ++n;
    return n;
}

outlet *outlet_nth(void *xv, t_atom_long n)
{
    auto *x = static_cast<object *>(xv);
    if (!x || tyx::inout::short_header(x) || n < 0)
        return nullptr;
    outlet *o = x->o_outlet;
    while (o && n-- > 0)
        o = o->o_next;
    return o;
}

t_atom_long outlet_ordinal(outlet *x)
{
    if (!x || !x->o_owner)
        return 0;
    t_atom_long n = 0;
    for (outlet *o = x->o_owner->o_outlet; o; o = o->o_next, ++n)
        if (o == x)
            return n;
    return 0;
}

mclass *outlet_getclass(void)
{
    return __atomic_load_n(&g_outlet_class, __ATOMIC_ACQUIRE);
}

// ---- sending

void *outlet_bang(outlet *x)
{
    return send_number<Number::bang>(x, 0, 0);
}

void *outlet_int(outlet *x, t_atom_long v)
{
    return send_number<Number::integer>(x, v, 0);
}

void *outlet_float(outlet *x, double f)
{
    return send_number<Number::real>(x, 0, f);
}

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
