// Proxies: forwarding to the owner, proxy_getinlet per thread and when
// nested, deep entry into one proxy, the anything map, and an owner that
// frees itself or a proxy in answer to a message.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "kernel/console/consolecapture.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "support/atoms.h"
#include "support/start.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/proxy.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"

using tyxtest::L;

namespace {

struct Owner {
    object ob;
    void *p1, *p2;
    int32_t in; // the current-inlet field the proxies keep
    std::vector<std::string> log;
    void *gate; // set: "int" waits for the gate to open (other-thread test)
};

struct Gate {
    systhread_mutex m;
    systhread_cond c;
    bool inside = false;
    bool open = false;
};

std::string seen(Owner *x, const char *what)
{
    return std::string(what) + " inlet=" + std::to_string(proxy_getinlet(x)) +
           " field=" + std::to_string(x->in);
}

void owner_int(Owner *x, t_atom_long n)
{
    x->log.push_back(seen(x, "int") + " n=" + std::to_string(n));
    if (auto *g = static_cast<Gate *>(x->gate)) {
        systhread_mutex_lock(g->m);
        g->inside = true;
        systhread_cond_broadcast(g->c);
        while (!g->open)
            systhread_cond_wait(g->c, g->m);
        systhread_mutex_unlock(g->m);
    }
}

void owner_float(Owner *x, double f)
{
    x->log.push_back(seen(x, "float"));
    // Enter the other proxy from inside this one.
    atom a{};
    a.a_type = A_LONG;
    a.a_w.w_long = 9;
    typedmess(x->p2, ps_int, 1, &a);
    x->log.push_back(seen(x, "float after"));
}

void owner_list(Owner *x, symbol *, t_atom_long argc, atom *)
{
    x->log.push_back(seen(x, "list") + " argc=" + std::to_string(argc));
}

void owner_mapped(Owner *x, symbol *s, t_atom_long argc, atom *)
{
    x->log.push_back(std::string("mapped ") + s->s_name + " " + std::to_string(argc));
}

void owner_free(Owner *x)
{
    freeobject(x->p1);
    freeobject(x->p2);
    x->log.~vector();
}

struct Bare {
    object ob;
    void *p;
};
void bare_free(Bare *x) { freeobject(x->p); }

template <class F> method M(F f) { return reinterpret_cast<method>(f); }

class Proxy : public ::testing::Test {
protected:
    static mclass *owner_class, *bare_class;

    // Each test runs in a system of its own: its classes are made anew.
    static void make_classes()
    {
        tyx_test_start();
        owner_class =
            class_new("test_proxyowner", nullptr, M(owner_free), sizeof(Owner), nullptr, 0);
        class_addmethod(owner_class, M(owner_int), "int", A_LONG, 0);
        class_addmethod(owner_class, M(owner_float), "float", A_FLOAT, 0);
        class_addmethod(owner_class, M(owner_list), "list", A_GIMME, 0);
        class_addmethod(owner_class, M(owner_mapped), "mapped", A_GIMME, 0);
        bare_class = class_new("test_proxybare", nullptr, M(bare_free), sizeof(Bare), nullptr, 0);
    }

    Owner *make_owner()
    {
        auto *x = static_cast<Owner *>(object_alloc(owner_class));
        new (&x->log) std::vector<std::string>();
        x->p2 = proxy_new(x, 2, &x->in); // right to left
        x->p1 = proxy_new(x, 1, &x->in);
        return x;
    }

    void SetUp() override
    {
        make_classes();
        console_takerows();
    }
};

mclass *Proxy::owner_class, *Proxy::bare_class;

using Log = std::vector<std::string>;

TEST_F(Proxy, MessagesCarryTheirInletNumber)
{
    Owner *x = make_owner();
    EXPECT_EQ(inlet_count(x), 3);
    outlet *out = outlet_new(x, nullptr); // a sender box would own it; the owner will do
    ASSERT_EQ(outlet_add(out, inlet_nth(x, 2)), 0);
    outlet_int(out, 5);
    atom two[2] = {L(1), L(2)};
    typedmess(inlet_nth(x, 1), ps_list, 2, two);
    typedmess(x, ps_int, 1, two); // the leftmost input: no proxy
    EXPECT_EQ(x->log, (Log{"int inlet=2 field=2 n=5", "list inlet=1 field=1 argc=2",
                           "int inlet=0 field=0 n=1"}));
    EXPECT_EQ(x->in, 0);
    freeobject(x);
}

// Inside proxy 1 the owner enters proxy 2: the inner message sees 2, and the
// outer sees 1 again afterwards.
TEST_F(Proxy, NestedEntriesAnswerTheInnermost)
{
    Owner *x = make_owner();
    atom f{};
    f.a_type = A_FLOAT;
    f.a_w.w_float = 1.0f;
    typedmess(x->p1, ps_float, 1, &f);
    EXPECT_EQ(x->log, (Log{"float inlet=1 field=1", "int inlet=2 field=2 n=9",
                           "float after inlet=1 field=1"}));
    EXPECT_EQ(proxy_getinlet(x), 0);
    freeobject(x);
}

// A thread that is inside a proxy does not change what another thread sees,
// and the proxy mutex is not held while the owner runs.
TEST_F(Proxy, AnotherThreadInsideAProxyIsInvisible)
{
    Owner *x = make_owner();
    Gate g;
    systhread_mutex_new(&g.m, 0);
    systhread_cond_new(&g.c, 0);
    x->gate = &g;
    struct Arg {
        Owner *x;
    } arg{x};
    auto enter = [](void *p) -> void * {
        auto *a = static_cast<Arg *>(p);
        atom v{};
        v.a_type = A_LONG;
        v.a_w.w_long = 1;
        typedmess(a->x->p1, ps_int, 1, &v);
        return nullptr;
    };
    systhread t = nullptr;
    ASSERT_EQ(systhread_create(+enter, &arg, 0, 0, 0, &t), 0);
    systhread_mutex_lock(g.m);
    while (!g.inside)
        systhread_cond_wait(g.c, g.m);
    x->gate = nullptr; // the main thread's own messages pass straight through
    systhread_mutex_unlock(g.m);

    EXPECT_EQ(proxy_getinlet(x), 0);
    atom v = L(2);
    std::vector<std::string> before = x->log;
    typedmess(x, ps_int, 1, &v);     // leftmost: 0, although the other thread is in proxy 1
    typedmess(x->p2, ps_int, 1, &v); // proxy 2 on this thread: 2
    ASSERT_EQ(x->log.size(), 3u);
    EXPECT_EQ(x->log[0], "int inlet=1 field=1 n=1");
    EXPECT_EQ(x->log[1].substr(0, 12), "int inlet=0 ");
    EXPECT_EQ(x->log[2].substr(0, 12), "int inlet=2 ");

    systhread_mutex_lock(g.m);
    g.open = true;
    systhread_cond_broadcast(g.c);
    systhread_mutex_unlock(g.m);
    systhread_join(t, nullptr);
    EXPECT_EQ(x->in, 0);
    systhread_cond_free(g.c);
    systhread_mutex_free(g.m);
    freeobject(x);
}

// A message that passes one proxy again and again from inside its owner
// stays correct far past the entry stack's first eight slots.
void deep_int(Owner *x, t_atom_long n)
{
    x->log.push_back(std::to_string(n) + ":" + std::to_string(proxy_getinlet(x)));
    if (n < 40) {
        atom a = L(n + 1);
        typedmess(x->p1, ps_int, 1, &a);
    }
}

TEST_F(Proxy, DeepEntryIntoOneProxyGrowsItsStack)
{
    mclass *c = class_new("test_proxydeep", nullptr, M(owner_free), sizeof(Owner), nullptr, 0);
    class_addmethod(c, M(deep_int), "int", A_LONG, 0);
    auto *x = static_cast<Owner *>(object_alloc(c));
    new (&x->log) std::vector<std::string>();
    x->p2 = proxy_new(x, 2, &x->in);
    x->p1 = proxy_new(x, 1, &x->in);
    atom a = L(1);
    typedmess(x->p1, ps_int, 1, &a);
    ASSERT_EQ(x->log.size(), 40u);
    for (size_t i = 0; i < x->log.size(); ++i)
        EXPECT_EQ(x->log[i], std::to_string(i + 1) + ":1");
    EXPECT_EQ(proxy_getinlet(x), 0); // every entry left again
    EXPECT_EQ(x->in, 0);
    freeobject(x);
    class_free(c);
}

TEST_F(Proxy, OwnerWithoutTheMethodIsReported)
{
    auto *b = static_cast<Bare *>(object_alloc(bare_class));
    b->p = proxy_new(b, 1, nullptr);
    atom a = L(1);
    typedmess(b->p, ps_int, 1, &a);
    typedmess(b->p, ps_bang, 0, nullptr);
    auto rows = console_takerows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kind, 1);
    EXPECT_EQ(rows[0].text, "test_proxybare doesn't understand \"int\"");
    EXPECT_EQ(rows[1].text, "test_proxybare doesn't understand \"bang\"");
    freeobject(b);
}

TEST_F(Proxy, AnythingMapSendsEverySelectorToOneMethod)
{
    Owner *x = make_owner();
    object_method(x->p1, gensym("anythingmap"), gensym("mapped"));
    atom a[2] = {L(1), L(2)};
    typedmess(x->p1, gensym("whatever"), 2, a);
    typedmess(x->p2, gensym("mapped"), 1, a); // not mapped: reaches "mapped" by its own name
    EXPECT_EQ(x->log, (Log{"mapped whatever 2", "mapped mapped 1"}));
    freeobject(x);
}

// An owner that frees itself, or only the proxy a message came through, in
// answer to that message, which arrives from an outlet through the proxy's
// inlet: leaving the proxy touches neither once it is freed.
enum class Plan { owner, owner_keeps_proxy, proxy_only };
struct Mortal {
    object ob;
    void *p1, *p2;
    int32_t in;
    bool keep; // its free function leaves p1 to the test
};
Plan g_plan;
std::vector<t_atom_long> g_inlets; // proxy_getinlet at each entry

// n > 0 passes through proxy 1 again with n - 1 first.
void mortal_int(Mortal *x, t_atom_long n)
{
    g_inlets.push_back(proxy_getinlet(x));
    if (n > 0) {
        atom a = L(n - 1);
        typedmess(x->p1, ps_int, 1, &a);
        return;
    }
    if (g_plan == Plan::proxy_only) {
        freeobject(inlet_nth(x, 1));
        freeobject(x->p1);
        x->p1 = nullptr;
    } else {
        x->keep = g_plan == Plan::owner_keeps_proxy;
        freeobject(x);
    }
}

void mortal_free(Mortal *x)
{
    if (x->p1 && !x->keep)
        freeobject(x->p1);
    freeobject(x->p2);
}

TEST_F(Proxy, OwnerMayFreeItselfOrTheProxyInAnswer)
{
    mclass *c = class_new("test_proxymortal", nullptr, M(mortal_free), sizeof(Mortal), nullptr, 0);
    class_addmethod(c, M(mortal_int), "int", A_LONG, 0);
    mclass *sc = class_new("test_proxysender", nullptr, nullptr, sizeof(object), nullptr, 0);
    struct Case {
        const char *name;
        Plan plan;
        int through; // the proxy the message enters first
        t_atom_long n;
        std::vector<t_atom_long> inlets;
    };
    const Case cases[] = {
        {"owner frees itself", Plan::owner, 1, 0, {1}},
        {"owner frees itself three entries deep", Plan::owner, 1, 2, {1, 1, 1}},
        {"owner frees itself inside both proxies", Plan::owner, 2, 1, {2, 1}},
        {"owner frees itself and keeps the proxy", Plan::owner_keeps_proxy, 1, 1, {1, 1}},
        {"owner frees only the proxy", Plan::proxy_only, 2, 1, {2, 1}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        g_inlets.clear();
        g_plan = k.plan;
        auto *x = static_cast<Mortal *>(object_alloc(c));
        x->keep = false;
        x->in = 7;
        x->p2 = proxy_new(x, 2, &x->in);
        x->p1 = proxy_new(x, 1, &x->in);
        void *kept = x->p1;
        auto *sender = static_cast<object *>(object_alloc(sc));
        outlet *out = outlet_new(sender, nullptr);
        ASSERT_EQ(outlet_add(out, inlet_nth(x, k.through)), 0);
        outlet_int(out, k.n);
        EXPECT_EQ(g_inlets, k.inlets);
        if (k.plan != Plan::proxy_only) {
            EXPECT_EQ(outlet_get(out), nullptr); // the inlet it fed is gone
        }
        if (k.plan == Plan::owner_keeps_proxy)
            freeobject(kept);
        if (k.plan == Plan::proxy_only) {
            EXPECT_EQ(x->in, 0); // the owner lives: its field is put back
            EXPECT_EQ(proxy_getinlet(x), 0);
            freeobject(x);
        }
        freeobject(sender);
        EXPECT_TRUE(console_takerows().empty());
    }
    class_free(c);
    class_free(sc);
}

TEST_F(Proxy, InitPublishesTheLookup)
{
    symbol *s = gensym("__proxy_getinlet__");
    EXPECT_EQ(reinterpret_cast<void *>(s->s_thing), reinterpret_cast<void *>(&proxy_getinlet));
}

} // namespace
