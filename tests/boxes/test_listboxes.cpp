// The list and ordering boxes: pack's conversions, inlets and outputs,
// unpack right to left, swap in both forms, the trigger element table, and
// bangbang's outlet counts.
#include "boxes/boxes_fixture.h"
#include "support/console.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"

using namespace boxtest;

namespace {

class ListBoxes : public BoxesTest {};

// ---- pack

TEST_F(ListBoxes, PackCombinesItsInletsAndOutputsFromTheLeft)
{
    // Each argument makes one inlet and fixes both the type and the starting value of its element:
    // int 0, symbol s and float 1.5.
    Box p("pack 0 s 1.5");
    ASSERT_EQ(inlet_count(p.get()), 3);
    p.send("3");
    EXPECT_EQ(p.take(), Log{"0: list 3 s 1.5"});
    // Values and a bang sent to the other inlets are stored or ignored in silence. The stored ones
    // show up in the next output that the left inlet causes.
    p.send("symbol foo", 1).send("2.25", 2).send("bang", 1);
    EXPECT_EQ(p.take(), Log{}) << "only the left inlet sends";
    p.send("bang");
    EXPECT_EQ(p.take(), Log{"0: list 3 foo 2.25"});
    EXPECT_EQ(p.inletinfo(1), 1);

    Box q("pack");
    q.send("set 7 8");
    EXPECT_EQ(q.take(), Log{}) << "set never sends";
    // Without arguments there are two int elements, so the 6 of the three-item list is dropped.
    // The 9 waits in the second element until the 1 arrives at the left.
    q.send("bang").send("list 4 5 6").send("9", 1).send("1");
    EXPECT_EQ(q.take(), (Log{"0: list 7 8", "0: list 4 5", "0: list 1 9"}));

    Box l("list 1 2");
    EXPECT_EQ(l.classname(), "pack");
    l.send("bang");
    EXPECT_EQ(l.take(), Log{"0: list 1 2"});
}

// Each element keeps its type: an int truncates floats, a float converts
// ints, a symbol takes only symbols; anything else stores 0, 0.0 or the
// empty symbol.
TEST_F(ListBoxes, PackConvertsIntoTheElementsType)
{
    // A message fills elements from its own inlet rightwards and the surplus falls off: list 1 2 3
    // 4 at inlet 1 of three leaves 0 1 2. A selector other than list takes an element too, so bar
    // 5 6 at inlet 1 stores 0 for bar, then 5, and drops 6. When the first element is a symbol, it
    // becomes the selector of the output, as in bar 5. Truncation is towards zero: -2.7 becomes
    // -2.
    const struct {
        const char *box;
        std::vector<std::pair<const char *, int>> in; // message, inlet
        const char *out;
    } k[] = {
        {"pack i f sym", {{"2.7", 0}}, "0: list 2 0 sym"},
        {"pack i f sym", {{"3", 1}, {"4", 2}, {"-2.7", 0}}, "0: list -2 3 "},
        {"pack i f sym", {{"symbol a", 1}, {"symbol b", 2}, {"symbol c", 0}}, "0: list 0 0 b"},
        {"pack 0. 0.", {{"1.5 2.5", 0}}, "0: list 1.5 2.5"},
        {"pack 0 0 0", {{"list 1 2 3 4", 1}, {"bang", 0}}, "0: list 0 1 2"},
        {"pack 0 0 0", {{"bar 5", 0}}, "0: list 0 5 0"},
        {"pack 0 0 0", {{"bar 5 6", 1}, {"bang", 0}}, "0: list 0 0 5"},
        {"pack x 0", {{"bar 5", 0}}, "0: bar 5"},
        {"pack foo 1", {{"bang", 0}}, "0: foo 1"},
        // a symbol element given a number becomes the empty symbol
        {"pack foo 1", {{"list 2 3", 0}}, "0:  3"},
    };
    for (const auto &c : k) {
        SCOPED_TRACE(c.box);
        Box p(c.box);
        for (const auto &[m, n] : c.in)
            p.send(m, n);
        Log got = p.take();
        ASSERT_FALSE(got.empty());
        // Only the last line of the log is compared, so a row checks the state after all its
        // messages.
        EXPECT_EQ(got.back(), c.out);
    }
}

TEST_F(ListBoxes, PackNthSendAndAssist)
{
    Box p("pack 1 2.5 foo");
    // nth counts elements from 1, so with three elements 0, 4 and -1 are all out of range and send
    // nothing.
    p.send("nth 0").send("nth 4").send("nth -1");
    EXPECT_EQ(p.take(), Log{});
    p.send("nth 1").send("nth 2").send("nth 3");
    EXPECT_EQ(p.take(), (Log{"0: int 1", "0: float 2.5", "0: foo"}));

    Named r("pack_rcv");
    Box q("pack 1 2"), s("pack foo 3");
    q.send("send pack_rcv");
    s.send("send pack_rcv");
    q.send("send pack_rcv", 1);
    EXPECT_EQ(r.log, (Log{"0: list 1 2", "0: foo 3"})) << "only from the left inlet";
    // The argument must be a name: a number posts an error instead of choosing a receiver.
    q.send("send 4");
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "missing or incorrect arguments to send"));

    Box a("pack 0 s 1.5 0");
    EXPECT_EQ(a.assist(1, 0), "int to be Element 1 In List, Causes Output");
    EXPECT_EQ(a.assist(1, 1), "symbol to be Element 2 In List");
    EXPECT_EQ(a.assist(1, 2), "float to be Element 3 In List");
    EXPECT_EQ(a.assist(2, 0), "Combined list from Inputs");
}

TEST_F(ListBoxes, PackPresetAppendsItsStateToTheCollectingBuffer)
{
    Box p("pack 1 2.5 foo");
    p.send("preset"); // nothing collects: nothing happens
    t_binbuf *b = binbuf_new();
    symbol *collect = gensym("_preset");
    // The box finds the collecting buffer through the s_thing of the symbol _preset. The binding
    // is cleared right after the message, before the buffer is freed, so that nothing can reach it
    // through the symbol later.
    collect->s_thing = reinterpret_cast<object *>(b);
    p.send("preset");
    collect->s_thing = nullptr;
    std::vector<atom> got;
    t_atom_long ti = 0, vi = 0;
    atom a;
    while (binbuf_getatom(b, &ti, &vi, &a) == 0)
        got.push_back(a);
    // The seven atoms are the box itself, its class name, the selector list, the three elements in
    // order and a closing semicolon.
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0].a_type, A_OBJ);
    EXPECT_EQ(got[0].a_w.w_obj, p.get());
    EXPECT_EQ(got[1].a_w.w_sym, gensym("pack"));
    EXPECT_EQ(got[2].a_w.w_sym, gensym("list"));
    EXPECT_EQ(got[3].a_w.w_long, 1);
    EXPECT_FLOAT_EQ(got[4].a_w.w_float, 2.5f);
    EXPECT_EQ(got[5].a_w.w_sym, gensym("foo"));
    EXPECT_EQ(got[6].a_type, A_SEMI);
    freeobject(b);
}

// ---- unpack

TEST_F(ListBoxes, UnpackSpreadsRightToLeft)
{
    // A list fires only the outlets it reaches: 5 into two outlets fires outlet 0 alone, and a
    // third item for two outlets is dropped. A selector such as foo counts as the first item, so
    // it becomes 0 at an int outlet and 1 moves on to the float. An s outlet passes any type. A
    // bang resends the stored values, which start as the arguments.
    const struct {
        const char *box;
        std::vector<const char *> in;
        Log out;
    } k[] = {
        {"unpack", {"1 2 3"}, {"1: int 2", "0: int 1"}},
        {"unpack", {"5"}, {"0: int 5"}},
        {"unpack", {"2.9"}, {"0: int 2"}},
        {"unpack s", {"4", "2.5", "foo"}, {"0: int 4", "0: float 2.5", "0: foo"}},
        {"unpack 0 0. s", {"foo 1 2.5"}, {"2: float 2.5", "1: float 1", "0: int 0"}},
        {"unpack 0 0. s",
         {"7 8.5 bar", "bang"},
         {"2: bar", "1: float 8.5", "0: int 7", "2: bar", "1: float 8.5", "0: int 7"}},
        {"unpack 0 0. s", {"bang"}, {"2: s", "1: float 0", "0: int 0"}},
        {"unpack 0 0", {"list 4"}, {"0: int 4"}},
        {"unpack f", {"foo"}, {"0: float 0"}},
    };
    for (const auto &c : k) {
        SCOPED_TRACE(c.box);
        Box u(c.box);
        for (const char *m : c.in)
            u.send(m);
        EXPECT_EQ(u.take(), c.out);
    }
    Box u("unpack 0 0. s");
    EXPECT_STREQ(outlet_nth(u.get(), 0)->o_type->s_name, "int");
    EXPECT_STREQ(outlet_nth(u.get(), 1)->o_type->s_name, "float");
    EXPECT_EQ(outlet_nth(u.get(), 2)->o_type, nullptr);
    EXPECT_EQ(u.assist(1, 0), "List to be Unpacked");
    EXPECT_EQ(u.assist(2, 2), "Element 3 of List");
}

// ---- swap

TEST_F(ListBoxes, SwapSendsTheLeftValueRightAndTheRightValueLeft)
{
    // The name decides the type of the left value and the argument that of the right: fswap 2
    // sends float 1 but int 2, while swap 1.5 sends int 3 but float 1.5. A stored right value is
    // converted too, so 2.7 becomes 2 when there is no argument. A list of two sets both sides.
    const struct {
        const char *box;
        std::vector<std::pair<const char *, int>> in;
        Log out;
    } k[] = {
        {"swap 2", {{"1", 0}}, {"1: int 1", "0: int 2"}},
        {"swap 2", {{"2.9", 0}, {"bang", 0}}, {"1: int 2", "0: int 2", "1: int 2", "0: int 2"}},
        {"fswap 2", {{"1", 0}}, {"1: float 1", "0: int 2"}},
        {"fswap", {{"0.5", 0}}, {"1: float 0.5", "0: int 0"}},
        {"swap 1.5", {{"3", 0}}, {"1: int 3", "0: float 1.5"}},
        {"swap 1.5", {{"2", 1}, {"3", 0}}, {"1: int 3", "0: float 2"}},
        {"swap", {{"2.7", 1}, {"3", 0}}, {"1: int 3", "0: int 2"}},
        {"swap foo", {{"bang", 0}}, {"1: int 0", "0: int 0"}},
        {"swap 5", {{"1 9", 0}}, {"1: int 1", "0: int 9"}},
    };
    for (const auto &c : k) {
        SCOPED_TRACE(c.box);
        Box s(c.box);
        for (const auto &[m, n] : c.in)
            s.send(m, n);
        EXPECT_EQ(s.take(), c.out);
    }
    // The rows posted so far are read and thrown away, so that the comparison below sees only the
    // warning from the next box.
    tyxtest::rows();
    Box two("swap 1 2");
    EXPECT_TRUE(two);
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<tyxtest::Row>{{tyxtest::WARNING, "swap: too many arguments"}}));
    EXPECT_EQ(two.classname(), "swap");
    Box f("fswap");
    EXPECT_EQ(f.classname(), "swap");
    EXPECT_EQ(f.assist(1, 0), " Sets Value for Right Outlet, Causes Output");
    EXPECT_EQ(f.assist(2, 1), " Value From Left Inlet");
}

// ---- trigger

// One box with an element of every kind: i f b s l, the constants 7, 2.5
// and foo, and an unreplaced argument (pass-through); what each input makes
// each element send, right to left.
TEST_F(ListBoxes, TriggerElementTable)
{
    // The i and f elements use the first item alone: 1.5 2 gives 1 and 1.5, and a leading symbol
    // or a bang gives 0. Constants ignore the input altogether. The pass-through element sends
    // just the first item of a list that starts with a number, while l sends the whole list.
    const struct {
        const char *in;
        Log out;
    } k[] = {
        {"3",
         {"8: int 3", "7: foo", "6: float 2.5", "5: int 7", "4: list 3", "3: ", "2: bang",
          "1: float 3", "0: int 3"}},
        {"2.5",
         {"8: float 2.5", "7: foo", "6: float 2.5", "5: int 7", "4: list 2.5", "3: ", "2: bang",
          "1: float 2.5", "0: int 2"}},
        {"1.5 2",
         {"8: float 1.5", "7: foo", "6: float 2.5", "5: int 7", "4: list 1.5 2", "3:  1.5 2",
          "2: bang", "1: float 1.5", "0: int 1"}},
        {"4 x",
         {"8: int 4", "7: foo", "6: float 2.5", "5: int 7", "4: list 4 x", "3:  4 x", "2: bang",
          "1: float 4", "0: int 4"}},
        {"list foo 1",
         {"8:  foo 1", "7: foo", "6: float 2.5", "5: int 7", "4: list foo 1", "3:  foo 1",
          "2: bang", "1: float 0", "0: int 0"}},
        {"bang",
         {"8: bang", "7: foo", "6: float 2.5", "5: int 7", "4: bang", "3: bang", "2: bang",
          "1: float 0", "0: int 0"}},
        {"bar 1 2",
         {"8: bar 1 2", "7: foo", "6: float 2.5", "5: int 7", "4: bar 1 2", "3: bar 1 2", "2: bang",
          "1: float 0", "0: int 0"}},
    };
    Box t("t i f b s l 7 2.5 foo #1");
    ASSERT_EQ(outlet_count(t.get()), 9);
    for (const auto &c : k) {
        SCOPED_TRACE(c.in);
        t.send(c.in);
        EXPECT_EQ(t.take(), c.out);
    }
    // The empty list is sent by a direct call, and it silences even the constants and the bang
    // element, which ignore the content of other messages.
    typedmess(t.get(), ps_list, 0, nullptr);
    EXPECT_EQ(t.take(), Log{}) << "an empty list sends nothing at all";
}

TEST_F(ListBoxes, TriggerFiresRightToLeft)
{
    Box bi("t b i");
    bi.send("7");
    EXPECT_EQ(bi.take(), (Log{"1: int 7", "0: bang"}));
    Box cs("trigger 3 s");
    cs.send("foo 1");
    EXPECT_EQ(cs.take(), (Log{"1: foo 1", "0: int 3"}));
    Box bare("t");
    bare.send("2.5");
    EXPECT_EQ(bare.take(), (Log{"1: int 2", "0: int 2"}));
}

TEST_F(ListBoxes, TriggerOutletTypesAndElementsMadeOfOtherAtoms)
{
    Box t("t i f b l s 1 2.5 foo getx #1 x");
    // A null entry means an outlet without a type. A constant symbol such as foo or x becomes its
    // outlet's type, but getx, like l, s and #1, leaves the outlet untyped.
    const char *want[] = {"int",   "float", "bang",  nullptr, nullptr, "int",
                          "float", "foo",   nullptr, nullptr, "x"};
    ASSERT_EQ(outlet_count(t.get()), 11);
    for (int k = 0; k < 11; ++k) {
        symbol *type = outlet_nth(t.get(), k)->o_type;
        if (want[k])
            EXPECT_STREQ(type ? type->s_name : "(none)", want[k]) << k;
        else
            EXPECT_EQ(type, nullptr) << k;
    }
    Box bare("t");
    EXPECT_EQ(outlet_nth(bare.get(), 0)->o_type, nullptr) << "without arguments: untyped";
    EXPECT_EQ(outlet_nth(bare.get(), 1)->o_type, nullptr);

    // The atoms are built by hand to put an object between i and b. It leaves no gap: b becomes
    // outlet 1, not 2.
    atom args[3];
    atom_setsym(&args[0], gensym("i"));
    atom_setobj(&args[1], t.get());
    atom_setsym(&args[2], gensym("b"));
    Box two(trigger_new(gensym("t"), 3, args));
    EXPECT_EQ(outlet_count(two.get()), 2) << "an object atom makes no element";
    two.send("5");
    EXPECT_EQ(two.take(), (Log{"1: bang", "0: int 5"}));

    Box a("t i 5 2.5 foo #1");
    EXPECT_EQ(a.assist(1, 0), "Message to be Fanned to Multiple Outputs");
    // The order number is the outlet count minus the outlet's index, since the rightmost fires
    // first: with five outlets, outlet 0 is fifth.
    EXPECT_EQ(a.assist(2, 0), "Output Order 5 (int)");
    EXPECT_EQ(a.assist(2, 1), "Output Order 4 (5)");
    EXPECT_EQ(a.assist(2, 2), "Output Order 3 (2.500000)");
    EXPECT_EQ(a.assist(2, 3), "Output Order 2 (foo)");
    EXPECT_EQ(a.assist(2, 4), "Output Order 1 (anything)");
}

// A receiver that frees the trigger: the elements to its left stay silent.
void *g_victim = nullptr;
void freeing_bang(object *)
{
    // Clearing the pointer afterwards lets the test see that the receiver really ran and freed the
    // box.
    freeobject(g_victim);
    g_victim = nullptr;
}
void freeing_int(object *x, t_atom_long) { freeing_bang(x); }

TEST_F(ListBoxes, ABoxFreedByItsReceiverStopsSending)
{
    mclass *c = class_new("test_freer", nullptr, nullptr, sizeof(object), nullptr, 0);
    // Both methods are needed because outlet 1 sends an int from three of the boxes below and a
    // bang from b 3.
    class_addmethod(c, TYX_METHOD(freeing_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(freeing_bang), "bang", 0);
    for (const char *text : {"t i i i", "unpack 0 0 0", "b 3", "swap 1"}) {
        SCOPED_TRACE(text);
        void *r = object_alloc(c);
        Box b(text);
        g_victim = b.get();
        // The receiver hangs on outlet 1, so the box is freed in the middle of its own sending,
        // with outlet 0 still to come.
        outlet_add(outlet_nth(b.get(), 1), r);
        if (std::string(text) == "b 3")
            object_method(b.get(), gensym("bang"));
        else
            b.send("1 2 3");
        Log got = b.take();
        // The receiver has already freed the object, so the wrapper must let go of it or it would
        // be freed a second time.
        b.forget();
        EXPECT_EQ(g_victim, nullptr);
        for (const std::string &line : got)
            EXPECT_NE(line.substr(0, 2), "0:") << "outlet 0 fires after outlet 1";
        freeobject(r);
    }
    // The class goes last, after every receiver made from it in the loop has been freed.
    class_free(c);
}

// ---- bangbang

TEST_F(ListBoxes, BangbangSendsBangsRightToLeft)
{
    // The outlet count is kept in range: 0 and -3 fall back to the default of 2, and 100 is cut to
    // 40.
    const struct {
        const char *box;
        int outlets;
    } k[] = {{"bangbang", 2}, {"b 0", 2},   {"b -3", 2},
             {"b 3", 3},      {"b 40", 40}, {"bangbang 100", 40}};
    for (const auto &c : k) {
        SCOPED_TRACE(c.box);
        Box b(c.box);
        EXPECT_EQ(outlet_count(b.get()), c.outlets);
    }
    Box b("b 3");
    for (const char *m : {"bang", "1", "2.5", "foo 1", "4 5"}) {
        SCOPED_TRACE(m);
        b.send(m);
        EXPECT_EQ(b.take(), (Log{"2: bang", "1: bang", "0: bang"}));
    }
    // The selector makes the difference: foo 1 as a message of its own bangs every outlet, but the
    // same items under list do nothing.
    b.send("list foo 1");
    EXPECT_EQ(b.take(), Log{}) << "a list led by a symbol is not spread";
    EXPECT_EQ(b.assist(1, 0), "Any Message, Repeated as One or More bangs");
    EXPECT_EQ(b.assist(2, 2), "First bang Output");
    EXPECT_EQ(b.assist(2, 1), "bang Output After Right Outlet");
    EXPECT_EQ(b.assist(2, 0), "Last bang Output");
}

} // namespace
