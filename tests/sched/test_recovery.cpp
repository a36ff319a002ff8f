// Recovery points: arming, unwinding to the innermost point, the handler,
// threads without a record, and the report after a stack overflow.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/console.h"
#include "support/fixture.h"
#include "support/threads.h"
#include <pthread.h>

#include "kernel/objects/hooks.h"

#include "sched/clocks_internal.h"
#include "sched/recovery_internal.h"
#include "tyx/classes.h"
#include "tyx/clocks.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/proxy.h"
#include "tyx/recovery.h"
#include "tyx/threads.h"

using tyxtest::has_row;
using tyxtest::on_other_thread;

namespace {

using Recovery = tyxtest::KernelTest;

int g_handler_calls = 0;
sysexception *g_handler_record = nullptr;
void count_handler(sysexception *r)
{
    ++g_handler_calls;
    g_handler_record = r;
}

template <class F> t_ptr_size call_step(t_atom_long value, F &fn)
{
    return sysexception_call(
        value, [](void *p) { (*static_cast<F *>(p))(); }, &fn);
}

// A step that unwinds from deep inside abandons everything below the point,
// runs the handler with the thread's record and hands back the handler.
TEST_F(Recovery, UnwindAbandonsTheStepAndCallsTheHandler)
{
    on_other_thread([] {
        sysexception_set(0);
        g_handler_calls = 0;
        bool after_restore = false;
        int destroyed = 0;
        struct Guard {
            int *n;
            ~Guard() { ++*n; }
        };
        auto deep = [&] {
            Guard g{&destroyed};
            sysexception_restore(count_handler);
            after_restore = true;
        };
        auto step = [&] {
            Guard g{&destroyed};
            deep();
            after_restore = true;
        };
        t_ptr_size v = call_step(7, step);
        EXPECT_EQ(v, reinterpret_cast<t_ptr_size>(&count_handler));
        EXPECT_FALSE(after_restore);
        EXPECT_EQ(destroyed, 2); // C++ frames in between ran their destructors
        EXPECT_EQ(g_handler_calls, 1);
        EXPECT_EQ(g_handler_record, sysexception_currentthreadbuf());
        EXPECT_EQ(g_handler_record->se_armed, 7);
        EXPECT_EQ(g_handler_record->se_depth, 0);

        // The arming code goes on: a second step runs normally.
        int ran = 0;
        auto plain = [&] { ++ran; };
        EXPECT_EQ(call_step(7, plain), 0);
        EXPECT_EQ(ran, 1);
    });
}

TEST_F(Recovery, NullHandlerGivesOneAndCallsNothing)
{
    on_other_thread([] {
        sysexception_set(0);
        auto step = [] { sysexception_restore(nullptr); };
        EXPECT_EQ(call_step(0, step), 1);
    });
}

// The innermost point catches; the outer step goes on after it.
TEST_F(Recovery, NestedPointsUnwindToTheInnermost)
{
    on_other_thread([] {
        sysexception_set(0);
        bool outer_went_on = false;
        t_ptr_size inner = 0;
        auto inner_step = [] { sysexception_restore(nullptr); };
        auto outer_step = [&] {
            inner = call_step(1, inner_step);
            outer_went_on = true;
        };
        EXPECT_EQ(call_step(0, outer_step), 0);
        EXPECT_EQ(inner, 1);
        EXPECT_TRUE(outer_went_on);
    });
}

// On the main thread a poll's arming with 1 leaves the tick's point in place:
// the unwind ends the tick step, not just the poll.
TEST_F(Recovery, MainThreadArmingWithOneKeepsTheOuterPoint)
{
    sysexception_set(1);
    sysexception_set(0); // a second registration keeps the record unchanged
    ASSERT_EQ(sysexception_currentthreadbuf()->se_main, 1);
    bool poll_went_on = false;
    t_ptr_size poll_result = -5;
    auto poll_step = [] { sysexception_restore(nullptr); };
    auto tick_step = [&] {
        poll_result = call_step(1, poll_step);
        poll_went_on = true;
    };
    EXPECT_EQ(call_step(0, tick_step), 1);
    EXPECT_FALSE(poll_went_on);
    EXPECT_EQ(poll_result, -5);
    EXPECT_EQ(sysexception_save(1), 0);
    EXPECT_EQ(sysexception_currentthreadbuf()->se_armed, 0); // unchanged by the 1
}

// Without a record or without an armed point, restore reports and returns.
TEST_F(Recovery, RestoreWithoutAPointReportsAndReturns)
{
    on_other_thread([] {
        EXPECT_EQ(sysexception_currentthreadbuf(), nullptr);
        sysexception_restore(count_handler); // no record
        int ran = 0;
        auto step = [&] { ++ran; };
        EXPECT_EQ(call_step(0, step), 0); // runs without a point
        EXPECT_EQ(ran, 1);
        sysexception_set(0);
        sysexception_restore(count_handler); // a record, nothing armed
    });
    auto rows = console_takerows();
    int n = 0;
    for (auto &r : rows)
        if (r.kind == 3 && r.text == "no matching exception")
            ++n;
    EXPECT_EQ(n, 3);
}

TEST_F(Recovery, StackouchNamesTheOwnerAndStopsTheScheduler)
{
    sched_restart();
    object fake{};
    fake.o_magic = TYX_OBJECT_MAGIC;
    __atomic_store_n(&g_tyx_overflow_owner, &fake, __ATOMIC_RELEASE);
    stackouch_forget(nullptr); // another object: the owner stays
    stackouch();
    EXPECT_TRUE(sched_isstopped());
    EXPECT_EQ(__atomic_load_n(&g_tyx_overflow_owner, __ATOMIC_ACQUIRE), nullptr);
    auto rows = console_takerows();
    bool named = false;
    for (auto &r : rows)
        if (r.kind == 1 && r.object == &fake &&
            r.text == "this object was involved in a stack overflow")
            named = true;
    EXPECT_TRUE(named);
    EXPECT_TRUE(
        has_row(rows, 1,
                "Stack overflow. Objects are probably connected in a loop. Choose Resume to "
                "restart the scheduler."));

    sched_restart();
    stackouch(); // no new overflow: the short report
    rows = console_takerows();
    EXPECT_TRUE(has_row(rows, 1, "Stack overflow. Choose Resume to restart the scheduler"));
    EXPECT_TRUE(sched_isstopped());
    sched_restart();
    EXPECT_FALSE(sched_isstopped());
}

TEST_F(Recovery, ForgettingTheOwnerWhenItIsFreed)
{
    object fake{};
    __atomic_store_n(&g_tyx_overflow_owner, &fake, __ATOMIC_RELEASE);
    stackouch_forget(&fake);
    EXPECT_EQ(__atomic_load_n(&g_tyx_overflow_owner, __ATOMIC_ACQUIRE), nullptr);
}

// ---- the stack guard of message passing

struct Node {
    object ob;
    outlet *out;
    int32_t in;
    void *proxy;
    t_atom_long limit; // sends on while the value is below it; 0: forever
    t_atom_long deepest;
};

void node_int(Node *x, t_atom_long n)
{
    if (n > x->deepest)
        x->deepest = n;
    if (x->limit == 0 || n < x->limit)
        outlet_int(x->out, n + 1);
}

void node_free(Node *x)
{
    if (x->proxy)
        freeobject(x->proxy);
}

class Guard : public Recovery {
protected:
    static mclass *node_class;
    // Each test runs in a system of its own: its class is made anew.
    void SetUp() override
    {
        Recovery::SetUp();
        node_class = class_new("test_loopnode", nullptr, reinterpret_cast<method>(node_free),
                               sizeof(Node), nullptr, 0);
        class_addmethod(node_class, reinterpret_cast<method>(node_int), "int", A_LONG, 0);
        sched_restart();
    }
    Node *node(t_atom_long limit = 0)
    {
        auto *x = static_cast<Node *>(object_alloc(node_class));
        x->out = outlet_new(x, nullptr);
        x->limit = limit;
        return x;
    }
    // Two boxes sending to each other.
    void loop(Node *&a, Node *&b, t_atom_long limit = 0)
    {
        a = node(limit);
        b = node(limit);
        ASSERT_EQ(outlet_add(a->out, b), 0);
        ASSERT_EQ(outlet_add(b->out, a), 0);
    }
};
mclass *Guard::node_class = nullptr;

bool reported(const std::vector<ConsoleRow> &rows, void *a, void *b)
{
    for (auto &r : rows)
        if (r.kind == 1 && (r.object == a || r.object == b) &&
            r.text == "this object was involved in a stack overflow")
            return true;
    return false;
}

// A feedback loop on the main thread: the tick step is abandoned at its
// recovery point, a box of the loop is reported, the scheduler stops, and
// "resume" restarts it; afterwards messages travel normally again.
TEST_F(Guard, FeedbackLoopIsAbandonedAtTheRecoveryPoint)
{
    sysexception_set(1);
    Node *a, *b;
    loop(a, b);
    bool went_on = false;
    auto step = [&] {
        outlet_int(a->out, 0);
        went_on = true;
    };
    t_ptr_size v = call_step(0, step);
    EXPECT_NE(v, 0);
    EXPECT_NE(v, 1);
    EXPECT_FALSE(went_on);
    EXPECT_GE(a->deepest, 24);
    EXPECT_TRUE(sched_isstopped());
    auto rows = console_takerows();
    EXPECT_TRUE(reported(rows, a, b));
    EXPECT_TRUE(
        has_row(rows, 1,
                "Stack overflow. Objects are probably connected in a loop. Choose Resume to "
                "restart the scheduler."));
    sched_restart();
    EXPECT_FALSE(sched_isstopped());

    // The nesting count started again from 0: a finite chain runs to its end.
    Node *c, *d;
    loop(c, d, 100);
    auto finite = [&] { outlet_int(c->out, 0); };
    EXPECT_EQ(call_step(0, finite), 0);
    EXPECT_EQ(std::max(c->deepest, d->deepest), 100);
    EXPECT_FALSE(sched_isstopped());
    for (Node *n : {a, b, c, d})
        freeobject(n);
}

// A worker thread with a small stack of its own: deep chains that fit run to
// the end (its own limit is used, not the main thread's), and a loop is
// abandoned before the stack runs out.
TEST_F(Guard, WorkerThreadUsesItsOwnStackLimit)
{
    struct Ctx {
        Guard *self;
        Node *a, *b, *c, *d;
        t_ptr_size loop_result;
        t_ptr_size chain_result;
    } ctx{this, nullptr, nullptr, nullptr, nullptr, -7, -7};
    loop(ctx.a, ctx.b);
    loop(ctx.c, ctx.d, 200);
    auto body = [](void *p) -> void * {
        auto *k = static_cast<Ctx *>(p);
        sysexception_set(0);
        auto chain = [&] { outlet_int(k->c->out, 0); };
        k->chain_result = call_step(0, chain);
        auto endless = [&] { outlet_int(k->a->out, 0); };
        k->loop_result = call_step(0, endless);
        return nullptr;
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 512u << 10);
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, &attr, body, &ctx), 0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);

    EXPECT_EQ(ctx.chain_result, 0);
    EXPECT_EQ(std::max(ctx.c->deepest, ctx.d->deepest), 200);
    EXPECT_NE(ctx.loop_result, 0);
    EXPECT_NE(ctx.loop_result, 1);
    EXPECT_TRUE(sched_isstopped());
    EXPECT_TRUE(reported(console_takerows(), ctx.a, ctx.b));
    for (Node *n : {ctx.a, ctx.b, ctx.c, ctx.d})
        freeobject(n);
}

// Without a recovery point the guard reports "no matching exception"; the
// send that found the stack short delivers nothing and the chain returns.
TEST_F(Guard, LoopWithoutARecoveryPointEndsWithoutDelivering)
{
    Node *a, *b;
    loop(a, b);
    void *result = nullptr;
    on_other_thread([&] { result = outlet_int(a->out, 0); });
    EXPECT_EQ(result, reinterpret_cast<void *>(1)); // the outermost send went out
    auto rows = console_takerows();
    EXPECT_TRUE(has_row(rows, 3, "no matching exception"));
    EXPECT_FALSE(reported(rows, a, b));
    EXPECT_FALSE(sched_isstopped());
    freeobject(a);
    freeobject(b);
}

// A loop that fans out (each box sends to two others of the loop), without a
// recovery point: once a send finds the stack short the rest of the chain
// delivers nothing, so it ends after a number of deliveries near the depth
// the stack allows, not after every path through the loop (two to the power
// of that depth), and the guard reports once.
struct FanNode {
    object ob;
    outlet *left, *right;
    t_atom_long count;
};

void fan_int(FanNode *x, t_atom_long n)
{
    ++x->count;
    outlet_int(x->right, n + 1);
    outlet_int(x->left, n + 1);
}

TEST_F(Guard, AFanningLoopWithoutARecoveryPointEndsAtTheFirstShortStack)
{
    mclass *c = class_new("test_fannode", nullptr, nullptr, sizeof(FanNode), nullptr, 0);
    class_addmethod(c, reinterpret_cast<method>(fan_int), "int", A_LONG, 0);
    auto *x = static_cast<FanNode *>(object_alloc(c));
    x->right = outlet_new(x, nullptr);
    x->left = outlet_new(x, nullptr);
    ASSERT_EQ(outlet_add(x->left, x), 0);
    ASSERT_EQ(outlet_add(x->right, x), 0);
    on_other_thread([&] { outlet_int(x->left, 0); });
    EXPECT_GT(x->count, 24);
    EXPECT_LT(x->count, 1000000);
    int reports = 0;
    for (const auto &r : console_takerows())
        reports += r.text == "no matching exception";
    EXPECT_EQ(reports, 1);
    freeobject(x);
}

// Without the scheduler's handler (as in a program without the scheduler) the
// guard still stops the loop: the send delivers nothing, nothing is reported,
// and the stack guard leaves no overflow owner behind.
TEST_F(Guard, WithoutTheSchedulersHandlerALoopEndsQuietly)
{
    outlet_overflowhandler previous = outlet_setoverflowhandler(nullptr);
    ASSERT_NE(previous, nullptr); // the scheduler registered one at its start-up
    Node *a, *b;
    loop(a, b);
    void *result = nullptr;
    on_other_thread([&] { result = outlet_int(a->out, 0); });
    outlet_setoverflowhandler(previous);
    EXPECT_EQ(result, reinterpret_cast<void *>(1));
    EXPECT_TRUE(console_takerows().empty());
    EXPECT_EQ(__atomic_load_n(&g_tyx_overflow_owner, __ATOMIC_ACQUIRE), nullptr);
    EXPECT_FALSE(sched_isstopped());
    freeobject(a);
    freeobject(b);
}

// A box freed while it is the recorded overflow owner is forgotten, so the
// report never names freed memory.
TEST_F(Guard, FreeingTheOverflowOwnerForgetsIt)
{
    Node *a = node();
    __atomic_store_n(&g_tyx_overflow_owner, &a->ob, __ATOMIC_RELEASE);
    freeobject(a);
    EXPECT_EQ(__atomic_load_n(&g_tyx_overflow_owner, __ATOMIC_ACQUIRE), nullptr);
}

// An unwind through a proxy leaves its entry and the owner's field as they
// were before the message.
TEST_F(Guard, UnwindThroughAProxyLeavesNoEntryBehind)
{
    sysexception_set(1);
    auto *x = static_cast<Node *>(object_alloc(node_class));
    x->out = outlet_new(x, nullptr);
    x->proxy = proxy_new(x, 1, &x->in);
    ASSERT_EQ(outlet_add(x->out, inlet_nth(x, 1)), 0); // the box feeds itself through inlet 1
    auto step = [&] { outlet_int(x->out, 0); };
    EXPECT_NE(call_step(0, step), 0);
    EXPECT_EQ(proxy_getinlet(x), 0);
    EXPECT_EQ(x->in, 0);
    freeobject(x);
}

} // namespace
