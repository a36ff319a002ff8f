// Boxes made while each allocation of their making fails in turn: a box is
// made whole or not at all, nothing leaks, and a box that was made works.
#include "boxes/boxes_fixture.h"
#include "support/failpoints.h"

using namespace boxtest;

namespace {

// Makes each listed box again and again, with one allocation failing at a different position each
// time, and compares what comes out with a box made undisturbed. A null result passes; a box that
// does come back must have its full inlets and outlets and must take messages. The callback
// reports whether its failure was really hit, so a round in which nothing failed can be told from
// the others.
class BoxesFailing : public BoxesTest {};

TEST_F(BoxesFailing, EveryBoxIsMadeWholeOrNotAtAll)
{
    TYX_NEEDS_FAILPOINTS();
    const char *k[] = {"+ 1",
                       "/ 2.5",
                       "i 3",
                       "f 1.5",
                       "accum",
                       "accum 1.5",
                       "bag x",
                       "abs 1.",
                       "random 10 1",
                       "change 1 +",
                       "pack 1 s 2.5",
                       "unpack 0 s",
                       "swap 1.5",
                       "fswap",
                       "t b i 3 foo",
                       "b 4",
                       "gate 3 1",
                       "switch 3 2",
                       "route 1 foo",
                       "messfilt a b",
                       "sel 1 foo",
                       "sel 4",
                       "key",
                       "keyup",
                       "value vfail 1 2",
                       "setclock sfail mul 2.",
                       "seq",
                       "follow -o"};
    for (const char *text : k) {
        SCOPED_TRACE(text);
        // Made once first, so that the class exists before anything fails.
        t_atom_long outlets = 0, inlets = 0;
        {
            Box whole(text);
            ASSERT_TRUE(whole);
            outlets = outlet_count(whole.get());
            inlets = inlet_count(whole.get());
        }
        long made = 0;
        long allocations = tyxtest::each_allocation_failing([&](long nth) {
            void *x;
            bool failed;
            {
                // The failpoint lives only in this block, so the checks and messages below run
                // with allocation working again. Its count has to be read before the block ends.
                tyxtest::Failing f(tyxtest::site::alloc, nth);
                x = make_box(text);
                failed = f.failed() > 0;
            }
            // A box may come back although an allocation failed; it is then held to the same
            // counts as an undisturbed one.
            if (x) {
                ++made;
                EXPECT_EQ(outlet_count(x), outlets) << nth;
                EXPECT_EQ(inlet_count(x), inlets) << nth;
                Box b(x);
                b.send("1").send("bang");
            }
            return failed;
        });
        EXPECT_GT(allocations, 0);
        EXPECT_GE(made, 1) << "made when nothing failed";
        tyxtest::rows();
    }
}

} // namespace
