// Connections of outlets: connecting and disconnecting receivers, the
// checks a connection must pass, the record of the outlets feeding each
// receiver, and the monitors on a connection.
#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kernel/messages/inout_internal.h"
#include "kernel/messages/outlet_internal.h"
#include "kernel/console/post_internal.h"
#include "kernel/objects/putback.h"
#include "kernel/symbols/symbols_internal.h"
#include "kernel/messages/sendscope.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::outlets;

namespace {

using fn_sym = intptr_t (*)(void *, symbol *);
using fn_connect = void *(*)(void *, outlet *);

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

// The outlets feeding one receiver, in the order they were connected. Most
// receivers have one, kept in the word itself; more go to a vector that the
// word points at (low bit set), so that a receiver's record is three words.
class feeder_list {
public:
    feeder_list() = default;
    ~feeder_list()
    {
        if (many())
            delete list();
    }
    feeder_list(const feeder_list &) = delete;
    feeder_list &operator=(const feeder_list &) = delete;

    size_t size() const { return many() ? list()->size() : (word_ ? 1 : 0); }
    bool empty() const { return size() == 0; }
    outlet *back() const { return many() ? list()->back() : one(); }
    void push_back(outlet *x)
    {
        if (!word_)
            word_ = reinterpret_cast<uintptr_t>(x);
        else if (!many())
            word_ = reinterpret_cast<uintptr_t>(new std::vector<outlet *>{one(), x}) | 1;
        else
            list()->push_back(x);
    }
    // The last entry naming x goes.
    void remove_last(outlet *x)
    {
        if (!many()) {
            if (one() == x)
                word_ = 0;
            return;
        }
        std::vector<outlet *> &v = *list();
        for (size_t i = v.size(); i-- > 0;)
            if (v[i] == x) {
                v.erase(v.begin() + long(i));
                break;
            }
        if (v.empty()) {
            delete &v;
            word_ = 0;
        }
    }

private:
    uintptr_t word_ = 0;
    bool many() const { return word_ & 1; }
    outlet *one() const { return reinterpret_cast<outlet *>(word_); }
    std::vector<outlet *> *list() const
    {
        return reinterpret_cast<std::vector<outlet *> *>(word_ & ~uintptr_t(1));
    }
};

// The outlets connected to each receiver that is not an inlet (a box's own
// input, an outlet, a proxy), so that freeing the receiver disconnects them
// and no outlet is left calling freed memory. Inlets keep their feeding
// outlets themselves. Changed only inside the timer region.
std::unordered_map<void *, feeder_list> &feeders()
{
    static auto *map = new std::unordered_map<void *, feeder_list>();
    return *map;
}

// How many receivers the map holds, readable outside the region: an object
// freed while it is zero has no feeders to leave. Beside it the classes of
// every receiver the map was given, so that freeing one of the many objects
// that are never connected to (dictionaries, strings, lists, cords) needs no
// look-up in a map of every box; once more classes than it holds have
// receivers, every object is looked up. The kernel's shut-down puts it back
// with the map.
constexpr int kReceiverClasses = 16;
struct feeder_count {
    std::atomic<size_t> receivers{0};
    std::atomic<mclass *> classes[kReceiverClasses] = {};
    std::atomic<int> nclasses{0}; // kReceiverClasses + 1: any class
};
feeder_count s_feeders;

// Called inside the timer region, so the adders are ordered; a slot is
// written before the count that publishes it.
void note_receiver_class(void *receiver)
{
    mclass *c = object_class(receiver);
    int n = s_feeders.nclasses.load(std::memory_order_relaxed);
    if (n > kReceiverClasses)
        return;
    for (int i = 0; i < n; ++i)
        if (s_feeders.classes[i].load(std::memory_order_relaxed) == c)
            return;
    if (n < kReceiverClasses && c)
        s_feeders.classes[n].store(c, std::memory_order_relaxed);
    s_feeders.nclasses.store(n < kReceiverClasses && c ? n + 1 : kReceiverClasses + 1,
                             std::memory_order_release);
}

void feeders_add(void *receiver, outlet *x)
{
    note_receiver_class(receiver);
    feeders()[receiver].push_back(x);
    s_feeders.receivers.store(feeders().size(), std::memory_order_release);
}

void feeders_remove(void *receiver, outlet *x)
{
    auto it = feeders().find(receiver);
    if (it == feeders().end())
        return;
    it->second.remove_last(x);
    if (it->second.empty()) {
        feeders().erase(it);
        s_feeders.receivers.store(feeders().size(), std::memory_order_release);
    }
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
            object_error(x->o_owner, "can't connect (%s) to (%s)",
                         object_classname(x->o_owner)->s_name, object_classname(named)->s_name);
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
    inlet *chained = outlet_chained(x);
    if (!chained) {
        if (x->o_owner)
            if (method m = zgetfn(x->o_owner, sym_userconnect()); m && m != k_nullfn)
                reinterpret_cast<fn_connect>(m)(x->o_owner, x);
        return;
    }
    for (dll *f = chained->i_feeding; f; f = f->d_next) {
        auto *from = reinterpret_cast<outlet *>(f->d_method);
        if (!from)
            continue;
        if (from->o_ischained)
            notify_owner(from, depth + 1);
        else if (from->o_owner)
            if (method m = zgetfn(from->o_owner, sym_userconnect()); m && m != k_nullfn)
                reinterpret_cast<fn_connect>(m)(from->o_owner, from);
    }
}

} // namespace

namespace tyx::outlets {

bool may_have_feeders() { return s_feeders.receivers.load(std::memory_order_acquire) != 0; }

bool may_have_feeders(void *receiver)
{
    if (!may_have_feeders())
        return false;
    int n = s_feeders.nclasses.load(std::memory_order_acquire);
    if (n > kReceiverClasses)
        return true;
    mclass *c = object_class(receiver);
    for (int i = 0; i < n; ++i)
        if (s_feeders.classes[i].load(std::memory_order_relaxed) == c)
            return true;
    return false;
}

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

// The connection is marked dead in the routes a send may be walking before
// it is unlinked, and its node is freed once no send can stand on it.
void disconnect(outlet *x, void *receiver, bool remake)
{
    x->o_cache[0] = x->o_cache[1] = nullptr;
    dll **head = &x->o_connections;
    dll *n = find_connection(x, receiver);
    bool own = false;
    if (!n && x->o_loan) {
        // While it holds a substitute's connections, its own receiver may go
        // (freeing it disconnects this outlet): the connection goes from its
        // own list, which comes back when the substitution ends.
        for (n = x->o_loan->l_connections; n && n->d_receiver != receiver; n = n->d_next) {
        }
        own = n != nullptr;
        head = &x->o_loan->l_connections;
    }
    if (!n) {
        bug("outlet_rm: wasn't in table");
        return;
    }
    route_kill(x, n, own);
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
        *head = n->d_next;
    if (n->d_next)
        n->d_next->d_prev = n->d_prev;
    tyx::sending::retire(n);
    if (own)
        x->o_loan->l_stale = 1;
    else if (remake)
        route_refresh(x); // out of memory: the old route, the connection dead in it
}

} // namespace tyx::outlets

extern "C" {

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
    n->d_outlet = x;
    cache_method(x, n);
    x->o_connections = n;
    if (!route_refresh(x)) { // out of memory: no connection
        x->o_connections = n->d_next;
        if (n->d_next)
            n->d_next->d_prev = nullptr;
        n->d_next = nullptr;
        freeobject(n);
        critical_exit(nullptr);
        return 1;
    }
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
    disconnect(x, receiver, true);
    critical_exit(nullptr);
}

t_atom_long outlet_connected(outlet *x, void *obj)
{
    if (!x || !obj)
        return 0;
    for (dll *n = x->o_connections; n; n = n->d_next) {
        if (n->d_receiver == obj)
            return 1;
        if (tyx::inout::is_inlet(n->d_receiver) &&
            static_cast<inlet *>(n->d_receiver)->i_owner == obj)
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

// The node tells its outlet, whose route then calls through the monitor.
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

} // extern "C"

// Connections left between objects nobody freed are forgotten with the run.
void connections_putback(void)
{
    feeders().clear();
    tyx::putback(s_feeders);
}
