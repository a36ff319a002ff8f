// Several boxes wired to one another as cords would wire them: a counter,
// a list taken apart and put together again, and triggers ordering their
// outputs into another box.
#include "boxes/boxes_fixture.h"

using namespace boxtest;

namespace {

class Patches : public BoxesTest {};

// A cord from outlet k of one box to inlet n of another.
void cord(Box &from, int k, Box &to, int n)
{
    outlet_add(outlet_nth(from.get(), k), inlet_nth(to.get(), n));
}

// bang -> [i] -> [t i i]; right: [+ 1] -> [i] right inlet; left: [sel 2],
// whose match resets the count through [t 0] into [i]'s right inlet.
TEST_F(Patches, ACounterOfIntPlusOneAndSelect)
{
    Box count("i"), order("t i i"), plus("+ 1"), sel("sel 2"), zero("t 0");
    cord(count, 0, order, 0);
    cord(order, 1, plus, 0);
    cord(plus, 0, count, 1);
    cord(order, 0, sel, 0);
    cord(sel, 0, zero, 0);
    cord(zero, 0, count, 1);
    for (int i = 0; i < 7; ++i)
        count.send("bang");
    EXPECT_EQ(count.take(), (Log{"0: int 0", "0: int 1", "0: int 2", "0: int 0", "0: int 1",
                                 "0: int 2", "0: int 0"}));
    EXPECT_EQ(sel.take(), (Log{"1: int 0", "1: int 1", "0: bang", "1: int 0", "1: int 1", "0: bang",
                               "1: int 0"}));
}

// [unpack 0 0 0] into [pack 0 0 0], outlet k to inlet k: the right-to-left
// order of unpack fills the cold inlets first, so one list comes out, in
// its order.
TEST_F(Patches, AListThroughUnpackAndPackKeepsItsOrder)
{
    Box un("unpack 0 0 0"), pk("pack 0 0 0");
    for (int k = 0; k < 3; ++k)
        cord(un, k, pk, k);
    un.send("1 2 3");
    EXPECT_EQ(pk.take(), Log{"0: list 1 2 3"});
    un.send("list 4 5");
    EXPECT_EQ(pk.take(), Log{"0: list 4 5 3"});
}

// [t b i] into [swap]: the int goes right first (the right inlet stores),
// then the bang makes swap send.
TEST_F(Patches, ATriggerFiresRightToLeftIntoColdThenHotInlets)
{
    Box t("t 9 i"), minus("- 0");
    cord(t, 1, minus, 1);
    cord(t, 0, minus, 0);
    t.send("4");
    EXPECT_EQ(minus.take(), Log{"0: int 5"}) << "9 - 4: the right operand came first";
    Box fan("t i i i"), pk("pack 0 0 0");
    for (int k = 0; k < 3; ++k)
        cord(fan, k, pk, k);
    fan.send("7");
    EXPECT_EQ(pk.take(), Log{"0: list 7 7 7"});
}

// [gate 2] steering a stream between two accumulators.
TEST_F(Patches, AGateSteersAStreamBetweenTwoAccumulators)
{
    Box g("gate 2 1"), a("accum"), b("accum");
    cord(g, 0, a, 1);
    cord(g, 1, b, 1);
    for (const char *m : {"@1 3", "@1 4", "2", "@1 10", "0", "@1 100"})
        g.send(m[0] == '@' ? m + 3 : m, m[0] == '@' ? 1 : 0);
    a.send("bang");
    b.send("bang");
    EXPECT_EQ(a.take(), Log{"0: int 7"});
    EXPECT_EQ(b.take(), Log{"0: int 10"});
}

} // namespace
