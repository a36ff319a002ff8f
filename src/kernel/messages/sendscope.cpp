// The per-thread state of sends and the graveyard of records they may still
// read (see sendscope.h).
//
// Publishing: a thread's first scope raises its active count with a full
// barrier before it reads any route; a change unlinks what it replaces and
// then, after a full fence, reads every thread's count. So either the change
// sees the scope, or the scope's reads see the change and never reach what it
// unlinked.
#include "kernel/messages/sendscope.h"

#include <pthread.h>

#include <mutex>
#include <vector>

#include "kernel/messages/inout_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "platform/stacklimit.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/memory.h"

namespace tyx::sending {

__thread ThreadState t_state __attribute__((tls_model("local-exec"))) = {kIdle, 0, 0};

namespace {

// The threads that have opened a scope, by their state. A thread leaves at
// its exit (the key's destructor); the main thread stays to the end. Made on
// first use and never destroyed, so that scopes opened during exit still work.
struct Registry {
    std::mutex lock;
    std::vector<ThreadState *> threads;
    pthread_key_t key;
};

Registry *registry();

void leave(void *state)
{
    Registry *r = registry();
    std::lock_guard<std::mutex> g(r->lock);
    auto &v = r->threads;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == state) {
            v[i] = v.back();
            v.pop_back();
            break;
        }
    static_cast<ThreadState *>(state)->registered = 0;
}

Registry *registry()
{
    static Registry *r = [] {
        auto *made = new Registry;
        pthread_key_create(&made->key, leave);
        return made;
    }();
    return r;
}

[[gnu::noinline]] void enrol()
{
    Registry *r = registry();
    std::lock_guard<std::mutex> g(r->lock);
    r->threads.push_back(&t_state);
    pthread_setspecific(r->key, &t_state);
    t_state.registered = 1;
}

// The graveyard, changed inside the timer critical region.
struct graveyard {
    route *routes = nullptr;   // through r_dead
    dll *nodes = nullptr;      // through d_prev
    outlet *outlets = nullptr; // through o_next
    int32_t pending = 0;       // something waits
};
graveyard s_graveyard;

void free_route(route *r) { sysmem_freeptr(r); }

void free_node(dll *n)
{
    n->d_next = n->d_prev = nullptr;
    freeobject(n);
}

// Frees everything that waits; timer region held, no scope open.
void empty_graveyard()
{
    route *routes = s_graveyard.routes;
    dll *nodes = s_graveyard.nodes;
    outlet *outlets = s_graveyard.outlets;
    s_graveyard.routes = nullptr;
    s_graveyard.nodes = nullptr;
    s_graveyard.outlets = nullptr;
    __atomic_store_n(&s_graveyard.pending, 0, __ATOMIC_RELAXED);
    // Every retired route of an outlet waits here: its chain goes as a whole,
    // before any outlet record (whose chain it is) is released.
    for (route *r = routes; r; r = route_coldpart(r)->r_dead)
        route_coldpart(r)->r_outlet->o_retired = nullptr;
    while (routes) {
        route *next = route_coldpart(routes)->r_dead;
        free_route(routes);
        routes = next;
    }
    while (nodes) {
        dll *next = nodes->d_prev;
        free_node(nodes);
        nodes = next;
    }
    while (outlets) {
        outlet *next = outlets->o_next;
        sysmem_freeptr(outlets);
        outlets = next;
    }
}

inline void pend() { __atomic_store_n(&s_graveyard.pending, 1, __ATOMIC_RELAXED); }

} // namespace

Scope::Scope()
{
    ThreadState &t = t_state;
    if (t.active > 0) {
        ++t.active;
        return;
    }
    if (!t.registered)
        enrol();
    // Published before this thread reads any route.
    __atomic_exchange_n(&t.active, 1, __ATOMIC_SEQ_CST);
}

Scope::~Scope()
{
    ThreadState &t = t_state;
    if (t.active > 1) {
        --t.active;
        return;
    }
    __atomic_store_n(&t.active, 0, __ATOMIC_RELEASE);
    if (__atomic_load_n(&s_graveyard.pending, __ATOMIC_RELAXED))
        collect();
}

Outermost::Outermost() { t_state.limit = platform_stacklimit(); }

Outermost::~Outermost() { t_state.limit = kIdle; }

bool any_active()
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    Registry *r = registry();
    std::lock_guard<std::mutex> g(r->lock);
    for (ThreadState *s : r->threads)
        if (__atomic_load_n(&s->active, __ATOMIC_ACQUIRE) > 0)
            return true;
    return false;
}

bool others_active()
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    Registry *r = registry();
    std::lock_guard<std::mutex> g(r->lock);
    for (ThreadState *s : r->threads)
        if (s != &t_state && __atomic_load_n(&s->active, __ATOMIC_ACQUIRE) > 0)
            return true;
    return false;
}

// Nothing is open: this record goes now, and whatever waited with it.
static void free_now()
{
    if (__atomic_load_n(&s_graveyard.pending, __ATOMIC_RELAXED))
        empty_graveyard();
}

void retire(route *r)
{
    if (!any_active()) {
        free_route(r);
        free_now();
        return;
    }
    route_cold *c = route_coldpart(r);
    outlet *o = c->r_outlet;
    c->r_older = o->o_retired;
    o->o_retired = r;
    c->r_dead = s_graveyard.routes;
    s_graveyard.routes = r;
    pend();
}

void retire(dll *n)
{
    if (!any_active()) {
        free_node(n);
        free_now();
        return;
    }
    // d_next stays: a walk of the node list standing on it steps on from it.
    n->d_receiver = nullptr;
    n->d_flags = 0;
    n->d_outlet = nullptr;
    n->d_prev = s_graveyard.nodes;
    s_graveyard.nodes = n;
    pend();
}

void retire_outlet(outlet *o)
{
    if (!any_active()) {
        free_now(); // its retired routes, if any, go first
        sysmem_freeptr(o);
        return;
    }
    o->o_next = s_graveyard.outlets;
    s_graveyard.outlets = o;
    pend();
}

void collect()
{
    if (!__atomic_load_n(&s_graveyard.pending, __ATOMIC_RELAXED))
        return;
    if (critical_tryenter(nullptr) != 0)
        return;
    if (!any_active())
        empty_graveyard();
    critical_exit(nullptr);
}

} // namespace tyx::sending

// No send runs at shut-down: what waits goes now.
void sendscope_putback(void)
{
    critical_enter(nullptr);
    tyx::sending::empty_graveyard();
    critical_exit(nullptr);
}
