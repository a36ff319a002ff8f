// Inlets, outlets and connections: order of service, list spreading,
// conversions at inlets, the connection check, monitors, and freeing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/messages/inout_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "support/atoms.h"
#include "support/console.h"
#include "support/start.h"
#include "tyx/classes.h"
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
};

void note(Box *x, const std::string &what) { g_log.push_back(std::to_string(x->id) + ":" + what); }

std::string num(double f)
{
    char b[32];
    snprintf(b, sizeof b, "%g", f);
    return b;
}

void box_bang(Box *x) { note(x, "bang"); }
void box_int(Box *x, t_atom_long n) { note(x, "int " + std::to_string(n)); }
void box_float(Box *x, double f) { note(x, "float " + num(f)); }
void box_in1(Box *x, t_atom_long n) { note(x, "in1 " + std::to_string(n)); }
void box_in2(Box *x, t_atom_long n) { note(x, "in2 " + std::to_string(n)); }
void box_ft1(Box *x, double f) { note(x, "ft1 " + num(f)); }
void box_list(Box *x, symbol *, t_atom_long argc, atom *)
{
    note(x, "list " + std::to_string(argc));
}
void box_anything(Box *x, symbol *s, t_atom_long argc, atom *)
{
    note(x, "anything " + std::string(s->s_name) + " " + std::to_string(argc));
}
void box_foo(Box *x, t_atom_long n) { note(x, "foo " + std::to_string(n)); }
// An "int" method that takes its value as a double: the typed call converts.
void box_int_as_double(Box *x, double f) { note(x, "int-as-double " + num(f)); }
// Removes its own connection while it is being served.
void box_int_unhook(Box *x, t_atom_long n);
outlet *g_unhook_from = nullptr;

// A monitor in the manner of a watchpoint.
struct Monitor {
    object ob;
};
void monitor_monitor(Monitor *, symbol *s, intptr_t argc, atom *argv)
{
    std::string t = "monitor " + std::string(s->s_name) + " " + std::to_string(argc);
    if (argc > 0 && argv[0].a_type == A_SYM)
        t += std::string(" ") + argv[0].a_w.w_sym->s_name;
    g_log.push_back(t);
}

mclass *make_class(const char *name, std::vector<std::pair<const char *, std::vector<int>>> methods,
                   std::vector<method> fns, long size = sizeof(Box))
{
    mclass *c = class_new(name, nullptr, nullptr, size, nullptr, 0);
    for (size_t i = 0; i < methods.size(); ++i) {
        auto &types = methods[i].second;
        int t[3] = {0, 0, 0};
        for (size_t k = 0; k < types.size() && k < 2; ++k)
            t[k] = types[k];
        class_addmethod(c, fns[i], methods[i].first, t[0], t[1], t[2]);
    }
    return c;
}

template <class F> method M(F f) { return reinterpret_cast<method>(f); }

class InOut : public ::testing::Test {
protected:
    static mclass *full, *floatonly, *withlist, *withany, *oddint, *unhook, *monitor;

    // Each test runs in a system of its own: its classes are made anew.
    static void make_classes()
    {
        tyx_test_start();
        full = make_class("test_full",
                          {{"bang", {}},
                           {"int", {A_LONG}},
                           {"float", {A_FLOAT}},
                           {"in1", {A_LONG}},
                           {"in2", {A_LONG}},
                           {"ft1", {A_FLOAT}},
                           {"foo", {A_LONG}}},
                          {M(box_bang), M(box_int), M(box_float), M(box_in1), M(box_in2),
                           M(box_ft1), M(box_foo)});
        floatonly = make_class("test_floatonly", {{"float", {A_FLOAT}}}, {M(box_float)});
        withlist = make_class("test_withlist", {{"int", {A_LONG}}, {"list", {A_GIMME}}},
                              {M(box_int), M(box_list)});
        withany = make_class("test_withany", {{"int", {A_LONG}}, {"anything", {A_GIMME}}},
                             {M(box_int), M(box_anything)});
        oddint = make_class("test_oddint", {{"int", {A_FLOAT}}}, {M(box_int_as_double)});
        unhook = make_class("test_unhook", {{"int", {A_LONG}}}, {M(box_int_unhook)});
        monitor = make_class("test_monitor", {{"monitor", {A_CANT}}}, {M(monitor_monitor)},
                             sizeof(Monitor));
    }

    void SetUp() override
    {
        make_classes();
        g_log.clear();
        console_takerows();
    }
    void TearDown() override
    {
        for (void *b : made_)
            freeobject(b);
        for (mclass *c : classes_)
            class_free(c);
        classes_.clear();
        console_takerows();
    }

    // A class for this test alone, freed after the test's boxes.
    mclass *test_class(const char *name,
                       std::vector<std::pair<const char *, std::vector<int>>> methods,
                       std::vector<method> fns, long size = sizeof(Box))
    {
        classes_.push_back(make_class(name, std::move(methods), std::move(fns), size));
        return classes_.back();
    }

    Box *box(mclass *c, int id)
    {
        auto *b = static_cast<Box *>(object_alloc(c));
        b->id = id;
        made_.insert(made_.begin(), b); // freed newest first
        return b;
    }
    void forget(void *b) { made_.erase(std::remove(made_.begin(), made_.end(), b), made_.end()); }

    // The box that sends: one untyped outlet, or one of the given type.
    Box *source(const char *type = nullptr)
    {
        Box *b = box(full, 0);
        b->out = outlet_new(b, type);
        return b;
    }

    std::vector<void *> made_;
    std::vector<mclass *> classes_;
};

mclass *InOut::full, *InOut::floatonly, *InOut::withlist, *InOut::withany, *InOut::oddint,
    *InOut::unhook, *InOut::monitor;

void box_int_unhook(Box *x, t_atom_long n)
{
    note(x, "int " + std::to_string(n));
    outlet_rm(g_unhook_from, x);
}

using Log = std::vector<std::string>;

TEST_F(InOut, NewestConnectionIsServedFirst)
{
    Box *src = source();
    EXPECT_EQ(outlet_int(src->out, 1), reinterpret_cast<void *>(1)); // no connections: still sent
    Box *p = box(full, 1), *q = box(full, 2);
    ASSERT_EQ(outlet_add(src->out, p), 0);
    ASSERT_EQ(outlet_add(src->out, q), 0);
    EXPECT_EQ(outlet_get(src->out), q);
    outlet_int(src->out, 5);
    outlet_bang(src->out);
    EXPECT_EQ(g_log, (Log{"2:int 5", "1:int 5", "2:bang", "1:bang"}));
    EXPECT_TRUE(outlet_connected(src->out, p));
    outlet_rm(src->out, q);
    EXPECT_FALSE(outlet_connected(src->out, q));
    EXPECT_EQ(outlet_get(src->out), p);
}

// A list to an object without a "list" method is spread over its inlets:
// atoms 2 on to inlets 1 on, atom 1 last to the object itself.
TEST_F(InOut, ListSpreadsOverInletsWithTheFirstAtomLast)
{
    struct Case {
        const char *name;
        int inlets;
        std::vector<atom> atoms;
        Log expect;
    };
    std::vector<Case> cases = {
        {"three longs, two inlets", 2, {L(1), L(2), L(3)}, {"1:in1 2", "1:in2 3", "1:int 1"}},
        {"four atoms, one inlet", 1, {L(1), L(2), L(3), L(4)}, {"1:in1 2", "1:int 1"}},
        {"symbol second atom uses inlet 1 up", 2, {L(1), S("x"), L(3)}, {"1:in2 3", "1:int 1"}},
        {"float first atom", 1, {F(1.5f), L(2)}, {"1:in1 2", "1:float 1.5"}},
        {"float into an int inlet is truncated", 1, {L(7), F(-2.9f)}, {"1:in1 -2", "1:int 7"}},
        {"symbol first atom is dropped", 1, {S("x"), L(2)}, {"1:in1 2"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        Box *src = source();
        Box *b = box(full, 1);
        if (c.inlets >= 2)
            intin(b, 2);
        intin(b, 1); // created right to left
        ASSERT_EQ(outlet_add(src->out, b), 0);
        outlet_list(src->out, ps_list, int16_t(c.atoms.size()), c.atoms.data());
        EXPECT_EQ(g_log, c.expect);
    }
}

// An inlet's method may free its box, or the box's next inlet, while a list
// is spread over them: the spread stops at once, or walks no further inlets
// and still gives atom 1 to the box.
enum class Spread { none, box_from_first, box_from_last, next_inlet };
Spread g_spread = Spread::none;
inlet *g_second = nullptr;
void spread_in1(Box *x, t_atom_long n)
{
    note(x, "in1 " + std::to_string(n));
    if (g_spread == Spread::box_from_first)
        freeobject(x);
    else if (g_spread == Spread::next_inlet)
        freeobject(g_second);
}
void spread_in2(Box *x, t_atom_long n)
{
    note(x, "in2 " + std::to_string(n));
    if (g_spread == Spread::box_from_last)
        freeobject(x);
}

TEST_F(InOut, InletMethodMayFreeTheBoxOrAnInletDuringASpread)
{
    mclass *c =
        test_class("test_spreadfree", {{"int", {A_LONG}}, {"in1", {A_LONG}}, {"in2", {A_LONG}}},
                   {M(box_int), M(spread_in1), M(spread_in2)});
    struct Case {
        const char *name;
        Spread plan;
        Log expect;
    };
    const Case cases[] = {
        {"box freed from inlet 1", Spread::box_from_first, {"1:in1 2"}},
        {"box freed from inlet 2", Spread::box_from_last, {"1:in1 2", "1:in2 3"}},
        {"inlet 2 freed from inlet 1", Spread::next_inlet, {"1:in1 2", "1:int 1"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        g_log.clear();
        Box *src = source();
        Box *b = box(c, 1);
        g_second = intin(b, 2);
        intin(b, 1);
        ASSERT_EQ(outlet_add(src->out, b), 0);
        bool dies = k.plan != Spread::next_inlet;
        if (dies)
            forget(b);
        g_spread = k.plan;
        atom a[4] = {L(1), L(2), L(3), L(4)};
        outlet_list(src->out, ps_list, 4, a);
        g_spread = Spread::none;
        EXPECT_EQ(g_log, k.expect);
        g_log.clear();
        outlet_list(src->out, ps_list, 3, a);
        EXPECT_EQ(g_log, dies ? Log() : Log({"1:in1 2", "1:int 1"}));
        EXPECT_TRUE(rows_of_kind(3).empty());
    }
}

TEST_F(InOut, ListGoesToAListMethodAndEmptyListsReachNobody)
{
    Box *src = source();
    Box *b = box(withlist, 3);
    intin(b, 1);
    outlet_add(src->out, b);
    atom a[2] = {L(1), L(2)};
    outlet_list(src->out, ps_list, 2, a);
    outlet_list(src->out, ps_list, 0, nullptr);
    EXPECT_EQ(g_log, (Log{"3:list 2"}));
}

// Untyped bang, int and float reach only a method of exactly that name.
TEST_F(InOut, UntypedIntToAFloatOnlyReceiverIsNotUnderstood)
{
    Box *src = source();
    Box *r = box(floatonly, 4);
    ASSERT_EQ(outlet_add(src->out, r), 0);
    outlet_int(src->out, 3);
    EXPECT_TRUE(g_log.empty());
    auto errors = rows_of_kind(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "doesn't understand \"int\"");
    EXPECT_EQ(errors[0].object, r);

    // Through a typed int outlet the connection is accepted (the receiver has
    // a float method) and every int is dropped without a word.
    Box *typed = source("int");
    EXPECT_EQ(outlet_add(typed->out, r), 0);
    outlet_int(typed->out, 3);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(InOut, TypedOutletsCallTheCachedMethod)
{
    Box *isrc = source("int");
    Box *fsrc = source("float");
    Box *bsrc = source("bang");
    Box *r = box(full, 5), *odd = box(oddint, 6);
    outlet_add(isrc->out, r);
    outlet_add(isrc->out, odd); // its "int" takes a double: converted, not misread
    outlet_add(fsrc->out, r);
    outlet_add(bsrc->out, r);
    outlet_int(isrc->out, -4);
    outlet_float(fsrc->out, 0.25);
    outlet_bang(bsrc->out);
    // An int sent through a float outlet walks the receiver's list instead.
    outlet_int(fsrc->out, 9);
    EXPECT_EQ(g_log, (Log{"6:int-as-double -4", "5:int -4", "5:float 0.25", "5:bang", "5:int 9"}));
}

// What an "int" or "float" inlet makes of the other number type.
TEST_F(InOut, NumberInletsConvert)
{
    struct Case {
        bool float_inlet;
        bool send_float;
        double value;
        std::string expect;
    };
    std::vector<Case> cases = {
        {false, true, 2.9, "7:in1 2"},
        {false, true, -2.9, "7:in1 -2"},
        {false, false, 5, "7:in1 5"},
        {true, false, 3, "7:ft1 3"},
        {true, true, 0.5, "7:ft1 0.5"},
        {false, true, 1e12, "7:in1 2147483647"}, // out of range: clamped, not undefined
    };
    for (const char *type : {(const char *)nullptr, "int", "float"}) {
        for (auto &c : cases) {
            SCOPED_TRACE(std::string(type ? type : "untyped") + " " + c.expect);
            g_log.clear();
            Box *src = source(type);
            Box *b = box(full, 7);
            inlet *in = c.float_inlet ? floatin(b, 1) : intin(b, 1);
            ASSERT_NE(in, nullptr);
            ASSERT_EQ(outlet_add(src->out, in), 0);
            if (c.send_float)
                outlet_float(src->out, c.value);
            else
                outlet_int(src->out, t_atom_long(c.value));
            EXPECT_EQ(g_log, Log{c.expect});
        }
    }
}

// An inlet given a message it does not take reports it on its owner and
// drops it.
TEST_F(InOut, InletsRefuseMessagesTheyDoNotTake)
{
    Box *b = box(full, 1);
    inlet *iin = intin(b, 1);
    inlet *foo = inlet_new(b, "foo");
    atom two[2] = {L(1), L(2)};
    struct Case {
        inlet *in;
        symbol *sel;
        int16_t argc;
        std::string error;
    };
    std::vector<Case> cases = {
        {iin, ps_bang, 0, "inlet: bang: wrong message int"},
        {iin, ps_list, 2, "inlet: list: wrong message or type"},
        {foo, ps_int, 1, "inlet: int: wrong message or type foo"},
        {foo, ps_float, 1, "inlet: float: wrong message or type foo"},
        {foo, gensym("bar"), 1, "inlet: wrong message or type"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.error);
        typedmess(c.in, c.sel, c.argc, two);
        auto rows = rows_of_kind(1);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text, c.error);
        EXPECT_EQ(rows[0].object, b);
    }
    EXPECT_TRUE(g_log.empty());
    // Its own selector passes, with the whole message, to the inlet's method.
    Box *any = box(withany, 2);
    inlet *fwd = inlet4(any, any, "foo", "anything");
    typedmess(fwd, gensym("foo"), 1, two);
    EXPECT_EQ(g_log, (Log{"2:anything foo 1"}));
}

TEST_F(InOut, ConnectionCheck)
{
    Box *dst = box(full, 8);
    inlet *iin = intin(dst, 1);
    inlet *fin = floatin(dst, 1);
    inlet *any = inlet_new(dst, nullptr);
    ASSERT_TRUE(console_takerows().empty());
    struct Case {
        const char *type;
        void *receiver;
        bool accepted;
    };
    std::vector<Case> cases = {
        {"int", fin, true},     {"float", iin, true},    {"list", iin, true},  {"list", fin, true},
        {"bang", iin, false},   {"int", iin, true},      {nullptr, iin, true}, {"bang", any, true},
        {"symbol", iin, false}, {"int", nullptr, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.type ? c.type : "untyped"));
        Box *src = source(c.type);
        EXPECT_EQ(outlet_canadd(src->out, c.receiver), c.accepted ? 1 : 0);
        EXPECT_TRUE(console_takerows().empty()); // canadd never posts
        EXPECT_EQ(outlet_add(src->out, c.receiver), c.accepted ? 0 : 1);
        auto rows = console_takerows();
        if (!c.accepted && c.receiver) {
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0].kind, 1);
            EXPECT_EQ(rows[0].text, "can't connect (test_full) to (test_full)");
            EXPECT_EQ(rows[1].text, std::string("(doesn't match \"") + c.type + "\")");
        } else {
            EXPECT_TRUE(rows.empty());
        }
    }
    // A typed outlet into a box without a usable method is refused silently.
    Box *bsrc = source("bang");
    EXPECT_EQ(outlet_add(bsrc->out, box(floatonly, 9)), 1);
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(InOut, SecondConnectionToOneReceiverWarnsAndConnects)
{
    Box *src = source();
    Box *r = box(full, 1);
    ASSERT_EQ(outlet_add(src->out, r), 0);
    EXPECT_EQ(outlet_canadd(src->out, r), 0);
    ASSERT_EQ(outlet_add(src->out, r), 0);
    auto warnings = rows_of_kind(2);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "outlet_add: already in table");
    outlet_int(src->out, 1);
    EXPECT_EQ(g_log, (Log{"1:int 1", "1:int 1"}));
    outlet_rm(src->out, r);
    outlet_rm(src->out, r);
    outlet_rm(src->out, r);
    auto bugs = rows_of_kind(3);
    ASSERT_EQ(bugs.size(), 1u);
    EXPECT_EQ(bugs[0].text, "outlet_rm: wasn't in table");
}

// Freeing a box whose inlet is fed by another box's outlet disconnects it, so
// the outlet never calls the freed inlet.
TEST_F(InOut, FreedInletLeavesTheOutletsThatFedIt)
{
    Box *src = source("int");
    Box *other = source();
    Box *dst = box(full, 2);
    inlet *in = intin(dst, 1);
    ASSERT_EQ(outlet_add(src->out, in), 0);
    ASSERT_EQ(outlet_add(other->out, in), 0);
    ASSERT_EQ(outlet_add(src->out, dst), 0);
    outlet_int(src->out, 1);
    EXPECT_EQ(g_log, (Log{"2:int 1", "2:in1 1"}));
    forget(dst);
    freeobject(dst);
    EXPECT_EQ(outlet_get(src->out), nullptr);
    EXPECT_EQ(outlet_get(other->out), nullptr);
    g_log.clear();
    outlet_int(src->out, 2);
    outlet_int(other->out, 2);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(rows_of_kind(3).empty()); // no internal errors on the way
}


// A box connected to directly leaves its feeding outlets when freed, whatever
// its class: the first receiver of a class, one of a class seen before, and
// those of more receiving classes than a run usually has; an object of a
// class never connected to is freed without any of that.
TEST_F(InOut, FreedBoxLeavesTheOutletsThatFedItWhateverItsClass)
{
    const int kClasses = 24;
    Box *src = source();
    std::vector<Box *> dsts;
    for (int k = 0; k < kClasses; ++k) {
        std::string name = "test_receiver" + std::to_string(k);
        mclass *c = test_class(name.c_str(), {{"int", {A_LONG}}}, {M(box_int)});
        for (int twice = 0; twice < 2; ++twice) {
            Box *b = box(c, 100 * k + twice);
            ASSERT_EQ(outlet_add(src->out, b), 0);
            dsts.push_back(b);
        }
    }
    Box *never = box(test_class("test_unconnected", {{"int", {A_LONG}}}, {M(box_int)}), 9999);
    forget(never);
    freeobject(never);
    for (size_t i = 0; i < dsts.size(); ++i) {
        forget(dsts[i]);
        freeobject(dsts[i]);
        g_log.clear();
        outlet_int(src->out, 5);
        ASSERT_EQ(g_log.size(), dsts.size() - i - 1) << "after freeing receiver " << i;
        for (size_t j = i + 1; j < dsts.size(); ++j)
            EXPECT_NE(std::find(g_log.begin(), g_log.end(), std::to_string(dsts[j]->id) + ":int 5"),
                      g_log.end());
    }
    EXPECT_EQ(outlet_get(src->out), nullptr);
    EXPECT_TRUE(rows_of_kind(3).empty());
}
// Freeing the sender first is just as clean: its outlet leaves the inlet, so
// freeing the receiver later finds nothing stale.
TEST_F(InOut, FreedOutletLeavesTheInletsItFed)
{
    Box *src = source();
    Box *dst = box(full, 2);
    inlet *in = intin(dst, 1);
    ASSERT_EQ(outlet_add(src->out, in), 0);
    forget(src);
    freeobject(src);
    forget(dst);
    freeobject(dst);
    EXPECT_TRUE(rows_of_kind(3).empty());
}

TEST_F(InOut, ReceiverMayRemoveItsOwnConnectionWhileServed)
{
    Box *src = source();
    Box *a = box(unhook, 1), *b = box(full, 2);
    outlet_add(src->out, b);
    outlet_add(src->out, a); // a first, then b
    g_unhook_from = src->out;
    outlet_int(src->out, 3);
    outlet_int(src->out, 4);
    EXPECT_EQ(g_log, (Log{"1:int 3", "2:int 3", "2:int 4"}));
}

// A receiver that frees the box served after it: that box is disconnected
// on the spot and the send goes on past it without touching it.
void *g_victim = nullptr;
void box_int_kill(Box *x, t_atom_long n)
{
    note(x, "int " + std::to_string(n));
    if (g_victim) {
        void *v = g_victim;
        g_victim = nullptr;
        freeobject(v);
    }
}

TEST_F(InOut, ReceiverMayFreeTheNextReceiverWhileServed)
{
    mclass *killer = test_class("test_killer", {{"int", {A_LONG}}}, {M(box_int_kill)});
    Box *src = source();
    Box *last = box(full, 3), *victim = box(full, 2), *first = box(killer, 1);
    inlet *vin = intin(victim, 1);
    outlet_add(src->out, last);
    outlet_add(src->out, vin);
    outlet_add(src->out, victim);
    outlet_add(src->out, first); // served: first, victim, victim's inlet, last
    forget(victim);
    g_victim = victim;
    outlet_int(src->out, 6);
    EXPECT_EQ(g_log, (Log{"1:int 6", "3:int 6"}));
    g_log.clear();
    outlet_int(src->out, 7);
    EXPECT_EQ(g_log, (Log{"1:int 7", "3:int 7"}));
}

TEST_F(InOut, MonitorsAreToldBeforeTheReceiver)
{
    Box *src = source();
    Box *tsrc = source("bang");
    Box *r = box(withlist, 1), *rb = box(full, 5);
    auto *mon = static_cast<Monitor *>(object_alloc(monitor));
    made_.push_back(mon);
    symbol *key = gensym("monitor");
    outlet_add(src->out, r);
    ASSERT_EQ(outlet_add(tsrc->out, rb), 0);
    outlet_addmonitor(src->out, mon, r, key, 1);
    outlet_addmonitor(tsrc->out, mon, rb, key, 1);
    outlet_int(src->out, 2);
    atom two[2] = {L(1), L(2)};
    outlet_list(src->out, ps_list, 2, two);
    outlet_list(src->out, ps_list, 0, nullptr); // the monitor hears the empty list
    outlet_float(src->out, 1.0);                // not understood: the monitor is not told
    outlet_bang(tsrc->out);                     // the typed path tells it too
    EXPECT_EQ(g_log, (Log{"monitor int 1", "1:int 2", "monitor list 2", "1:list 2",
                          "monitor list 0", "monitor bang 1 bang", "5:bang"}));
    g_log.clear();
    outlet_removemonitor(src->out, r, key, 1);
    outlet_int(src->out, 3);
    EXPECT_EQ(g_log, (Log{"1:int 3"}));
    outlet_addmonitor(src->out, mon, box(full, 9), key, 1); // no such connection: nothing
}

TEST_F(InOut, AnythingAndExact)
{
    Box *src = source();
    Box *any = box(withany, 1), *plain = box(full, 2);
    outlet_add(src->out, any);
    outlet_add(src->out, plain);
    atom a[1] = {L(5)};
    outlet_anything(src->out, gensym("foo"), 1, a);
    EXPECT_EQ(g_log, (Log{"2:foo 5", "1:anything foo 1"}));
    g_log.clear();
    console_takerows();
    outlet_anything_exact(src->out, gensym("foo"), 1, a);
    EXPECT_EQ(g_log, (Log{"2:foo 5"}));
    auto errors = rows_of_kind(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].object, any);
    EXPECT_EQ(errors[0].text, "doesn't understand \"foo\"");
}

TEST_F(InOut, OutletAtomsPicksTheMessage)
{
    struct Case {
        std::vector<atom> atoms;
        Log expect;
        bool went_out;
    };
    std::vector<Case> cases = {
        {{L(3)}, {"1:int 3"}, true},
        {{F(1.5f)}, {"1:float 1.5"}, true},
        {{S("foo")}, {"1:anything foo 0"}, true},
        {{F(2.5f), L(1)}, {"1:list 2"}, true},
        {{S("foo"), L(1), L(2)}, {"1:anything foo 2"}, true},
        {{}, {}, false},
    };
    mclass *c = test_class(
        "test_atoms",
        {{"int", {A_LONG}}, {"float", {A_FLOAT}}, {"list", {A_GIMME}}, {"anything", {A_GIMME}}},
        {M(box_int), M(box_float), M(box_list), M(box_anything)});
    for (auto &k : cases) {
        g_log.clear();
        Box *src = source();
        outlet_add(src->out, box(c, 1));
        void *r = outlet_atoms(src->out, int16_t(k.atoms.size()), k.atoms.data());
        EXPECT_EQ(r != nullptr, k.went_out);
        EXPECT_EQ(g_log, k.expect);
    }
}

TEST_F(InOut, InletsEnumerateFromTheLeft)
{
    Box *b = box(full, 1);
    EXPECT_EQ(inlet_count(b), 1);
    inlet *second = intin(b, 2);
    inlet *first = intin(b, 1);
    EXPECT_EQ(inlet_count(b), 3);
    EXPECT_EQ(inlet_nth(b, 0), b);
    EXPECT_EQ(inlet_nth(b, 1), first);
    EXPECT_EQ(inlet_nth(b, 2), second);
    EXPECT_EQ(inlet_nth(b, 3), nullptr);
    inlet *last = inlet_append(b, b, ps_int, gensym("in1"));
    EXPECT_EQ(inlet_nth(b, 3), last);
    EXPECT_NE(inlet_getclass(), nullptr);
    EXPECT_EQ(object_class(first), inlet_getclass());
}

TEST_F(InOut, ThePlaceholderHandsTheExtensionToTheFirstInlet)
{
    Box *b = box(full, 1);
    symbol *key = gensym("test_key");
    int value = 0;
    ASSERT_EQ(object_obex_store(b, key, &value), 0);
    ASSERT_NE(b->ob.o_inlet, nullptr); // the placeholder
    EXPECT_EQ(inlet_count(b), 0);
    EXPECT_EQ(inlet_nth(b, 0), nullptr);
    inlet *in = intin(b, 1);
    EXPECT_EQ(b->ob.o_inlet, in);
    EXPECT_EQ(inlet_count(b), 2);
    void *found = nullptr;
    EXPECT_EQ(object_obex_lookup(b, key, &found), 0);
    EXPECT_EQ(found, &value);
}

TEST_F(InOut, NumberedInletsOutOfRange)
{
    Box *b = box(full, 1);
    EXPECT_EQ(intin(b, 0), nullptr);
    EXPECT_EQ(floatin(b, 10), nullptr);
    auto rows = console_takerows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, "\xC2\xA5 external object error:");
    EXPECT_EQ(rows[1].text, "inlet 0 out of range");
    EXPECT_EQ(rows[3].text, "inlet 10 out of range");
    EXPECT_EQ(inlet_count(b), 1);
}

TEST_F(InOut, OutletsEnumerateAndAppend)
{
    Box *b = box(full, 1);
    outlet *right = outlet_new(b, nullptr);
    outlet *left = intout(b);
    outlet *extra = outlet_append(b, nullptr, ps_float);
    EXPECT_EQ(outlet_count(b), 3);
    EXPECT_EQ(outlet_nth(b, 0), left);
    EXPECT_EQ(outlet_nth(b, 1), right);
    EXPECT_EQ(outlet_nth(b, 2), extra);
    EXPECT_EQ(outlet_nth(b, 3), nullptr);
    EXPECT_EQ(outlet_ordinal(extra), 2);
    EXPECT_EQ(outlet_ordinal(left), 0);
    EXPECT_EQ(object_class(left), outlet_getclass());
}

// An outlet can be a receiver: what reaches it leaves through it.
TEST_F(InOut, OutletsForwardWhatTheyReceive)
{
    Box *src = source();
    Box *hub = box(full, 0);
    outlet *through = outlet_new(hub, nullptr);
    Box *r = box(full, 3);
    ASSERT_EQ(outlet_add(src->out, through), 0);
    ASSERT_EQ(outlet_add(through, r), 0);
    outlet_int(src->out, 8);
    outlet_float(src->out, 0.5);
    EXPECT_EQ(g_log, (Log{"3:int 8", "3:float 0.5"}));
}

TEST_F(InOut, NomessReportsBadReceiverAndBadMessage)
{
    object dead{};
    nomess(&dead, ps_int);
    Box *b = box(full, 1);
    nomess(b, nullptr);
    nomess(b, gensym("zap"));
    auto rows = rows_of_kind(1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, "bad receiver");
    EXPECT_EQ(rows[1].text, "bad message");
    EXPECT_EQ(rows[2].text, "doesn't understand \"zap\"");
    EXPECT_EQ(rows[2].object, b);
}

TEST_F(InOut, StdfloatTruncatesIntoTheIntMethod)
{
    Box *b = box(full, 1);
    stdfloat(b, -3.7);
    stdfloat(b, 3.7);
    EXPECT_EQ(g_log, (Log{"1:int -3", "1:int 3"}));
}

// userconnect reaches the owner; through a chained inlet it reaches the
// owners of the outlets that feed that inlet.
int g_userconnect = 0;
void box_userconnect(Box *x, outlet *) { g_userconnect += x->id; }

TEST_F(InOut, NotifyReachesOwnersThroughChainedInlets)
{
    mclass *c = test_class("test_userconnect", {{"userconnect", {A_CANT}}, {"int", {A_LONG}}},
                           {M(box_userconnect), M(box_int)});
    g_userconnect = 0;
    Box *plain = box(c, 1);
    outlet *o = outlet_new(plain, nullptr);
    outlet_notify(o);
    EXPECT_EQ(g_userconnect, 1);

    // A patcher inlet (owned by a box of class c, id 10) feeds the outlet of
    // an inlet box inside; the outer source (id 100) hears of connections.
    Box *outer = box(c, 100);
    outlet *outer_out = outlet_new(outer, nullptr);
    Box *inner = box(c, 10);
    outlet *inner_out = outlet_new(inner, nullptr);
    Box *patcher = box(c, 1000);
    inlet *pin = inlet_new(patcher, nullptr);
    inlet_to(pin, inner_out);
    inlet_chain(pin);
    ASSERT_EQ(outlet_add(outer_out, pin), 0);
    g_userconnect = 0;
    outlet_notify(inner_out);
    EXPECT_EQ(g_userconnect, 100);
}

// The chain is kept beside the outlet: it is found again, replaced by the
// next inlet chained, and an outlet freed leaves nothing of it behind.
TEST_F(InOut, AnOutletsChainIsKeptUntilTheOutletGoes)
{
    Box *inner = box(full, 10);
    outlet *out = outlet_new(inner, nullptr);
    EXPECT_EQ(outlet_chained(out), nullptr);
    Box *patcher = box(full, 1000);
    inlet *first = inlet_new(patcher, nullptr), *second = inlet_new(patcher, nullptr);
    for (inlet *in : {first, second}) {
        inlet_to(in, out);
        inlet_chain(in);
        EXPECT_EQ(outlet_chained(out), in);
    }
    inlet_to(first, nullptr);
    inlet_to(second, nullptr);
    object_free(out);
    outlet *fresh = outlet_new(inner, nullptr);
    EXPECT_EQ(outlet_chained(fresh), nullptr);
    EXPECT_EQ(fresh->o_ischained, 0);
}

TEST_F(InOut, OutletMsgReachesOwnersOfTheNamedClass)
{
    Box *src = source();
    Box *a = box(full, 1), *b = box(withany, 2);
    outlet_add(src->out, intin(a, 1));
    outlet_add(src->out, inlet_new(b, nullptr));
    outlet_add(src->out, a); // not an inlet: skipped
    outlet_msg(src->out, gensym("test_full"), gensym("foo"), 0, nullptr);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0].substr(0, 5), "1:foo");
}

// The grab box: what the object sends through its outlets during the message
// goes to the substitute outlets' receivers, and everything is put back.
void box_grabbed(Box *x, t_atom_long n) { outlet_int(x->out, n * 10); }

TEST_F(InOut, SubstitutionRedirectsAndRestores)
{
    mclass *c = test_class("test_grabbed", {{"int", {A_LONG}}}, {M(box_grabbed)});
    Box *obj = box(c, 1);
    obj->out = outlet_new(obj, nullptr);
    Box *usual = box(full, 2), *grabber = box(full, 3);
    outlet_add(obj->out, usual);
    Box *grab = box(full, 0);
    outlet *sub = outlet_new(grab, nullptr);
    outlet *to_obj = outlet_new(grab, nullptr);
    outlet_add(sub, grabber);
    outlet_add(to_obj, obj);
    atom a[1] = {L(4)};
    outlet_substmess(to_obj, sub, ps_int, 1, a);
    EXPECT_EQ(g_log, (Log{"3:int 40"}));
    g_log.clear();
    outlet_int(obj->out, 5); // its own connections are back
    EXPECT_EQ(g_log, (Log{"2:int 5"}));
}

// A receiver served through a substitute may free the receiver served after
// it, which disconnects that one from the substitute: the send goes on past
// it to the substitute's next receiver.
TEST_F(InOut, SubstituteReceiverMayFreeTheNextReceiver)
{
    mclass *c = test_class("test_grabbed_next", {{"int", {A_LONG}}}, {M(box_grabbed)});
    mclass *killer = test_class("test_grab_next_killer", {{"int", {A_LONG}}}, {M(box_int_kill)});
    Box *obj = box(c, 1);
    obj->out = outlet_new(obj, nullptr);
    Box *usual = box(full, 2), *last = box(full, 5), *victim = box(full, 4),
        *first = box(killer, 3);
    outlet_add(obj->out, usual);
    Box *grab = box(full, 0);
    outlet *sub = outlet_new(grab, nullptr);
    outlet *to_obj = outlet_new(grab, nullptr);
    outlet_add(sub, last);
    outlet_add(sub, victim);
    outlet_add(sub, first); // served: first, victim, last
    outlet_add(to_obj, obj);
    forget(victim);
    g_victim = victim;
    atom a[1] = {L(4)};
    outlet_substmess(to_obj, sub, ps_int, 1, a);
    EXPECT_EQ(g_log, (Log{"3:int 40", "5:int 40"}));
    g_log.clear();
    outlet_int(sub, 5);
    outlet_int(obj->out, 6);
    EXPECT_EQ(g_log, (Log{"3:int 5", "5:int 5", "2:int 6"}));
    EXPECT_TRUE(rows_of_kind(3).empty());
}

// A receiver served through a substitute may free the grabbing box, and with
// it the substitute and the outlet that sends the grabbed message: nothing
// more goes out through either, and the grabbed box gets its outlets back.
TEST_F(InOut, SubstituteReceiverMayFreeTheGrabbingBox)
{
    mclass *c = test_class("test_grabbed_kill", {{"int", {A_LONG}}}, {M(box_grabbed)});
    mclass *killer = test_class("test_grab_killer", {{"int", {A_LONG}}}, {M(box_int_kill)});
    Box *obj = box(c, 1), *other = box(c, 5);
    obj->out = outlet_new(obj, nullptr);
    other->out = outlet_new(other, nullptr);
    Box *usual = box(full, 2), *first = box(killer, 3), *after = box(full, 4);
    outlet_add(obj->out, usual);
    Box *grab = box(full, 0);
    outlet *sub = outlet_new(grab, nullptr);
    outlet *to_obj = outlet_new(grab, nullptr);
    outlet_add(sub, after);
    outlet_add(sub, first); // first frees the grab box, after never hears
    outlet_add(to_obj, other);
    outlet_add(to_obj, obj); // obj first, then other
    forget(grab);
    g_victim = grab;
    atom a[1] = {L(4)};
    outlet_substmess(to_obj, sub, ps_int, 1, a);
    EXPECT_EQ(g_log, (Log{"3:int 40"}));
    g_log.clear();
    outlet_int(obj->out, 6);
    EXPECT_EQ(g_log, (Log{"2:int 6"}));
    EXPECT_TRUE(rows_of_kind(3).empty());
}

// A box freed while its own outlet sends, by a message that comes back to it
// from a receiver of that outlet: the receivers after that one get nothing,
// the freed box hears nothing more, and the outlet itself is released when
// the outermost send through it ends (rounds > 1: the box sends again from
// inside its send before it is freed).
struct Sender {
    object ob;
    int id;
    outlet *out;
};
int g_rounds = 0;
void sender_bang(Sender *x)
{
    g_log.push_back("sender bang");
    outlet_bang(x->out);
}
void sender_die(Sender *x)
{
    g_log.push_back("sender die");
    freeobject(x);
}
// Answers the sender through its own outlet: "bang" again while rounds are
// left, then "die".
void answer_bang(Box *x)
{
    note(x, "bang");
    outlet_anything(x->out, --g_rounds > 0 ? ps_bang : gensym("die"), 0, nullptr);
}

TEST_F(InOut, BoxFreedFromInsideItsOwnSend)
{
    mclass *sc = test_class("test_sender", {{"bang", {}}, {"die", {}}},
                            {M(sender_bang), M(sender_die)}, sizeof(Sender));
    mclass *ac = test_class("test_answer", {{"bang", {}}}, {M(answer_bang)});
    struct Case {
        int rounds;
        Log log;
    };
    const Case cases[] = {
        {1, {"sender bang", "1:bang", "sender die"}},
        {2, {"sender bang", "1:bang", "sender bang", "1:bang", "sender die"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.rounds);
        g_log.clear();
        auto *s = static_cast<Sender *>(object_alloc(sc));
        s->out = outlet_new(s, nullptr);
        Box *answer = box(ac, 1), *later = box(full, 2);
        answer->out = outlet_new(answer, nullptr);
        inlet *in = intin(later, 1);
        ASSERT_EQ(outlet_add(answer->out, s), 0);
        outlet_add(s->out, later);
        outlet_add(s->out, in);
        outlet_add(s->out, answer); // answer first, then later's inlet and later
        g_rounds = k.rounds;
        object_method(s, ps_bang);
        EXPECT_EQ(g_log, k.log);
        g_log.clear();
        outlet_bang(answer->out); // its connection to the freed box is gone
        EXPECT_TRUE(g_log.empty());
        EXPECT_EQ(outlet_get(answer->out), nullptr);
        EXPECT_TRUE(rows_of_kind(3).empty());
    }
}

} // namespace
