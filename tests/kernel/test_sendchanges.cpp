// Connections that change while sends run: connections added or removed by a
// receiver in the middle of a send, monitors that remove their own
// connection or are attached to a node directly, a grabbed box that frees
// itself or its own receiver during the grab, and a thread that sends while
// another connects and disconnects.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kernel/messages/inout_internal.h"
#include "support/atoms.h"
#include "support/console.h"
#include "support/start.h"
#include "kernel/symbols/symbols_internal.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyxtest;

namespace {

std::vector<std::string> g_log;

struct Box {
    object ob;
    int id;
    outlet *out;
    std::atomic<long> *count; // counts ints, when set
};

// What a box does when it gets an int, set per test.
void (*g_hook)(Box *, t_atom_long) = nullptr;

void box_int(Box *x, t_atom_long n)
{
    g_log.push_back(std::to_string(x->id) + ":int " + std::to_string(n));
    if (g_hook)
        g_hook(x, n);
}

void counter_int(Box *x, t_atom_long) { x->count->fetch_add(1, std::memory_order_relaxed); }

// Sends what it gets on through its own outlet (a box a grab redirects),
// then does what the test asks of it.
void (*g_relay_hook)(Box *) = nullptr;
void relay_int(Box *x, t_atom_long n)
{
    g_log.push_back(std::to_string(x->id) + ":relay " + std::to_string(n));
    outlet_int(x->out, n * 10);
    if (g_relay_hook)
        g_relay_hook(x);
}

struct Monitor {
    object ob;
};
void (*g_monitor_hook)() = nullptr;
void monitor_monitor(Monitor *, symbol *s, intptr_t argc, atom *)
{
    g_log.push_back("monitor " + std::string(s->s_name) + " " + std::to_string(argc));
    if (g_monitor_hook)
        g_monitor_hook();
}

template <class F> method M(F f) { return reinterpret_cast<method>(f); }

class SendChanges : public ::testing::Test {
protected:
    static mclass *plain, *counter, *relay, *monitor;

    // Each test runs in a system of its own: its classes are made anew.
    static void make_classes()
    {
        tyx_test_start();
        plain = class_new("test_sc_plain", nullptr, nullptr, sizeof(Box), nullptr, 0);
        class_addmethod(plain, M(box_int), "int", A_LONG, 0);
        counter = class_new("test_sc_counter", nullptr, nullptr, sizeof(Box), nullptr, 0);
        class_addmethod(counter, M(counter_int), "int", A_LONG, 0);
        relay = class_new("test_sc_relay", nullptr, nullptr, sizeof(Box), nullptr, 0);
        class_addmethod(relay, M(relay_int), "int", A_LONG, 0);
        monitor = class_new("test_sc_monitor", nullptr, nullptr, sizeof(Monitor), nullptr, 0);
        class_addmethod(monitor, M(monitor_monitor), "monitor", A_CANT, 0);
    }

    void SetUp() override
    {
        make_classes();
        g_log.clear();
        g_hook = nullptr;
        g_relay_hook = nullptr;
        g_monitor_hook = nullptr;
        console_takerows();
    }
    void TearDown() override
    {
        g_hook = nullptr;
        g_relay_hook = nullptr;
        g_monitor_hook = nullptr;
        for (void *b : made_)
            freeobject(b);
        EXPECT_TRUE(rows_of_kind(3).empty()); // no internal errors on the way
    }

    Box *box(mclass *c, int id, const char *type = nullptr, bool with_outlet = false)
    {
        auto *b = static_cast<Box *>(object_alloc(c));
        b->id = id;
        b->out = with_outlet ? outlet_new(b, type) : nullptr;
        made_.insert(made_.begin(), b); // freed newest first
        return b;
    }
    void forget(void *b)
    {
        for (size_t i = 0; i < made_.size(); ++i)
            if (made_[i] == b)
                made_.erase(made_.begin() + long(i));
    }

    std::vector<void *> made_;
};

mclass *SendChanges::plain, *SendChanges::counter, *SendChanges::relay, *SendChanges::monitor;

using Log = std::vector<std::string>;

// The outlets of these tests: typed "int" (one connection is kept in the
// outlet itself, several in a route) and untyped.
const char *const k_types[] = {"int", nullptr};

outlet *g_out = nullptr;
Box *g_other = nullptr;

// A connection added by a receiver during a send is not served by that send
// (it is newest, so it comes first in the next one).
TEST_F(SendChanges, ConnectionAddedDuringASendWaitsForTheNext)
{
    for (const char *type : k_types) {
        for (int before : {1, 2}) {
            SCOPED_TRACE(std::string(type ? type : "untyped") + " " + std::to_string(before));
            g_log.clear();
            Box *src = box(plain, 0, type, true);
            Box *late = box(plain, 9);
            Box *first = box(plain, 1);
            if (before == 2)
                outlet_add(src->out, box(plain, 2));
            outlet_add(src->out, first);
            g_out = src->out;
            g_other = late;
            g_hook = [](Box *x, t_atom_long) {
                if (x->id == 1 && g_other) {
                    outlet_add(g_out, g_other);
                    g_other = nullptr;
                }
            };
            outlet_int(src->out, 1);
            g_hook = nullptr;
            outlet_int(src->out, 2);
            Log expect = before == 2 ? Log{"1:int 1", "2:int 1", "9:int 2", "1:int 2", "2:int 2"}
                                     : Log{"1:int 1", "9:int 2", "1:int 2"};
            EXPECT_EQ(g_log, expect);
        }
    }
}

// A receiver removes a connection served after it: that one is passed over
// in this send and gone from the next.
TEST_F(SendChanges, ReceiverRemovesALaterConnection)
{
    for (const char *type : k_types) {
        SCOPED_TRACE(type ? type : "untyped");
        g_log.clear();
        Box *src = box(plain, 0, type, true);
        Box *c = box(plain, 3), *b = box(plain, 2), *a = box(plain, 1);
        outlet_add(src->out, c);
        outlet_add(src->out, b);
        outlet_add(src->out, a); // a, b, c
        g_out = src->out;
        g_other = c;
        g_hook = [](Box *x, t_atom_long) {
            if (x->id == 1)
                outlet_rm(g_out, g_other);
        };
        outlet_int(src->out, 1);
        g_hook = nullptr;
        outlet_int(src->out, 2);
        EXPECT_EQ(g_log, (Log{"1:int 1", "2:int 1", "1:int 2", "2:int 2"}));
    }
}

// A monitor told of a message may remove the very connection it watches: the
// receiver then gets nothing.
TEST_F(SendChanges, MonitorMayRemoveItsConnection)
{
    for (const char *type : k_types) {
        SCOPED_TRACE(type ? type : "untyped");
        g_log.clear();
        Box *src = box(plain, 0, type, true);
        Box *r = box(plain, 1);
        auto *mon = static_cast<Monitor *>(object_alloc(monitor));
        made_.push_back(mon);
        outlet_add(src->out, r);
        outlet_addmonitor(src->out, mon, r, gensym("monitor"), 1);
        g_out = src->out;
        g_other = r;
        g_monitor_hook = [] { outlet_rm(g_out, g_other); };
        outlet_int(src->out, 5);
        g_monitor_hook = nullptr;
        outlet_int(src->out, 6);
        EXPECT_EQ(g_log, (Log{"monitor int 1"}));
        EXPECT_EQ(outlet_get(src->out), nullptr);
    }
}

// A monitor attached to a connection's node directly is told as well as one
// attached through the outlet, and removing it stops that.
TEST_F(SendChanges, MonitorAttachedToTheNodeIsTold)
{
    for (const char *type : k_types) {
        SCOPED_TRACE(type ? type : "untyped");
        g_log.clear();
        Box *src = box(plain, 0, type, true);
        Box *r = box(plain, 1);
        auto *mon = static_cast<Monitor *>(object_alloc(monitor));
        made_.push_back(mon);
        outlet_add(src->out, r);
        dll *node = src->out->o_connections;
        dll_addentry(node, 1, gensym("monitor"), mon);
        outlet_int(src->out, 5);
        dll_removeentry(node, 1, gensym("monitor"));
        outlet_int(src->out, 6);
        EXPECT_EQ(g_log, (Log{"monitor int 1", "1:int 5", "1:int 6"}));
    }
}

// The grab box's target may free itself while the grab runs: its own
// connections are released with it (the leak checker sees them), the
// substitute keeps its receivers, and its own receiver hears nothing.
TEST_F(SendChanges, GrabbedBoxMayFreeItself)
{
    Box *obj = box(relay, 1, nullptr, true);
    Box *usual = box(plain, 2), *grabber = box(plain, 3);
    outlet_add(obj->out, usual);
    Box *grab = box(plain, 0);
    outlet *sub = outlet_new(grab, nullptr);
    outlet *to_obj = outlet_new(grab, nullptr);
    outlet_add(sub, grabber);
    outlet_add(to_obj, obj);
    forget(obj);
    g_relay_hook = [](Box *x) { freeobject(x); };
    atom a[1] = {L(4)};
    outlet_substmess(to_obj, sub, ps_int, 1, a);
    g_relay_hook = nullptr;
    EXPECT_EQ(g_log, (Log{"1:relay 4", "3:int 40"}));
    g_log.clear();
    outlet_int(sub, 7);
    EXPECT_EQ(g_log, (Log{"3:int 7"}));
    EXPECT_EQ(outlet_get(to_obj), nullptr);
}

// The grab box's target may free the receiver of its own outlet while the
// grab runs: that connection goes from its own connections, which come back
// without it when the grab ends.
TEST_F(SendChanges, GrabbedBoxMayFreeItsOwnReceiver)
{
    for (const char *type : k_types) {
        SCOPED_TRACE(type ? type : "untyped");
        g_log.clear();
        Box *obj = box(relay, 1, type, true);
        Box *keep = box(plain, 4);
        Box *usual = box(plain, 2), *grabber = box(plain, 3);
        outlet_add(obj->out, keep);
        outlet_add(obj->out, usual);
        Box *grab = box(plain, 0);
        outlet *sub = outlet_new(grab, nullptr);
        outlet *to_obj = outlet_new(grab, nullptr);
        outlet_add(sub, grabber);
        outlet_add(to_obj, obj);
        forget(usual);
        g_other = usual;
        g_relay_hook = [](Box *) {
            freeobject(g_other);
            g_other = nullptr;
        };
        atom a[1] = {L(4)};
        outlet_substmess(to_obj, sub, ps_int, 1, a);
        g_relay_hook = nullptr;
        EXPECT_EQ(g_log, (Log{"1:relay 4", "3:int 40"}));
        g_log.clear();
        outlet_int(obj->out, 5);
        EXPECT_EQ(g_log, (Log{"4:int 5"}));
    }
}

// Untyped sends remember the method a walk found: a method replaced in the
// class later is called as replaced, one added later is found, and numbers of
// both kinds through one outlet each reach their own method.
void first_int(Box *x, t_atom_long n)
{
    g_log.push_back(std::to_string(x->id) + ":first " + std::to_string(n));
}
void second_int(Box *x, t_atom_long n)
{
    g_log.push_back(std::to_string(x->id) + ":second " + std::to_string(n));
}
void late_float(Box *x, double f)
{
    g_log.push_back(std::to_string(x->id) + ":float " + std::to_string(int(f)));
}

TEST_F(SendChanges, UntypedSendsFollowTheReceiversMethods)
{
    mclass *c = class_new("test_sc_changing", nullptr, nullptr, sizeof(Box), nullptr, 0);
    class_addmethod(c, M(first_int), "int", A_LONG, 0);
    Box *src = box(plain, 0, nullptr, true);
    Box *fan = box(plain, 0, nullptr, true);
    Box *r = box(c, 1), *other = box(c, 2);
    outlet_add(src->out, r);
    outlet_add(fan->out, r);
    outlet_add(fan->out, other);
    outlet_int(src->out, 1);
    outlet_int(fan->out, 2);
    class_addmethod(c, M(second_int), "int", A_LONG, 0); // replaced in place
    outlet_int(src->out, 3);
    outlet_int(fan->out, 4);
    outlet_float(src->out, 5); // not understood yet
    class_addmethod(c, M(late_float), "float", A_FLOAT, 0);
    outlet_float(src->out, 6);
    outlet_int(src->out, 7);
    outlet_float(fan->out, 8);
    EXPECT_EQ(g_log, (Log{"1:first 1", "2:first 2", "1:first 2", "1:second 3", "2:second 4",
                          "1:second 4", "1:float 6", "1:second 7", "2:float 8", "1:float 8"}));
    auto errors = rows_of_kind(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "doesn't understand \"float\"");
    for (void *b : made_)
        freeobject(b);
    made_.clear();
    class_free(c);
}

// One thread sends all the time while another connects and disconnects
// receivers of the same outlets: every send reaches live receivers only, and
// what the changes replace is freed once no send reads it (the sanitizers
// watch the memory).
TEST_F(SendChanges, SendsOnOneThreadWhileAnotherChangesConnections)
{
    std::atomic<long> counted{0};
    Box *src = box(plain, 0, "int", true);
    Box *usrc = box(plain, 0, nullptr, true);
    std::vector<Box *> receivers;
    for (int i = 0; i < 6; ++i) {
        Box *r = box(counter, 10 + i);
        r->count = &counted;
        receivers.push_back(r);
    }
    outlet_add(src->out, receivers[0]);
    outlet_add(usrc->out, receivers[0]);
    std::atomic<bool> stop{false};
    std::atomic<long> sends{0};
    std::thread sender([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            outlet_int(src->out, 1);
            outlet_int(usrc->out, 1);
            sends.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int round = 0; round < 3000; ++round) {
        Box *r = receivers[size_t(1 + round % 5)];
        for (outlet *o : {src->out, usrc->out}) {
            if (outlet_connected(o, r))
                outlet_rm(o, r);
            else
                outlet_add(o, r);
        }
    }
    while (sends.load() < 100)
        std::this_thread::yield();
    stop = true;
    sender.join();
    EXPECT_GE(counted.load(), sends.load() * 2); // receiver 0 stays connected to both
    outlet_int(src->out, 1);
}

} // namespace
