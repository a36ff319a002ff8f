// The data boxes: int and float with their truncation and "send", accum and
// its rounding, bag with and without duplicates, abs in both modes, random
// with fixed seeds, and change with its 32-bit float equality and zero
// crossings.
#include <cmath>

#include "boxes/boxes_fixture.h"
#include "kernel/atoms/random_internal.h"
#include "support/console.h"

using namespace boxtest;

namespace {

class DataBoxes : public BoxesTest {};

// A box, messages sent in order ("@1 x" into inlet 1), and what came out.
struct Script {
    const char *box;
    std::vector<const char *> in;
    Log out;
};

// The inlet is the single digit after '@' and the message starts three characters in, so "@2 1.5"
// sends "1.5" into inlet 2; an inlet above 9 can't be written this way. When the box can't be
// made, ASSERT_TRUE leaves this function alone and the caller's loop goes on to the next script.
void run(const Script &s)
{
    SCOPED_TRACE(s.box);
    Box b(s.box);
    ASSERT_TRUE(b);
    for (const char *m : s.in) {
        if (m[0] == '@')
            b.send(m + 3, m[1] - '0');
        else
            b.send(m);
    }
    EXPECT_EQ(b.take(), s.out);
}

TEST_F(DataBoxes, IntAndFloatHoldTheirValue)
{
    // Inlet 1 and "set" store without output, so a following bang is what shows the stored value.
    // Floats are cut toward zero on the way into an int box: 2.9 gives 2 and -2.9 gives -2. A list
    // such as "4 8" acts by its first number in the left inlet.
    const Script k[] = {
        {"i", {"bang"}, {"0: int 0"}},
        {"int 5", {"bang"}, {"0: int 5"}},
        {"i", {"2.9", "-2.9"}, {"0: int 2", "0: int -2"}},
        {"int 1", {"@1 7", "set 9", "bang"}, {"0: int 9"}},
        {"i", {"@1 7", "bang"}, {"0: int 7"}},
        {"i", {"@1 7.9", "bang"}, {"0: int 7"}},
        {"int 5", {"4 8", "bang"}, {"0: int 4", "0: int 4"}},
        {"f", {"bang"}, {"0: float 0"}},
        {"float 1.5", {"bang"}, {"0: float 1.5"}},
        {"f", {"3", "2.25"}, {"0: float 3", "0: float 2.25"}},
        {"f", {"@1 4", "bang", "set 0.5", "bang"}, {"0: float 4", "0: float 0.5"}},
    };
    for (const Script &s : k)
        run(s);
    Box i("int 2"), f("f 2");
    // Both numbers lie far outside 32 bits, so the int box must clamp to the nearest end of the
    // range instead of wrapping round.
    i.send_float(3e10).send_float(-3e10);
    EXPECT_EQ(i.take(), (Log{"0: int 2147483647", "0: int -2147483648"})) << "saturated";
    EXPECT_EQ(i.inletinfo(1), 1);
    EXPECT_EQ(f.inletinfo(0), Box::kUntouched);
    EXPECT_EQ(i.assist(1, 0), " bang Outputs Value, int Sets and Outputs Value");
    EXPECT_EQ(f.assist(1, 1), " Set Value Without Output");
    EXPECT_EQ(f.assist(2, 0), " Value");
}

TEST_F(DataBoxes, IntAndFloatSendToANamedObject)
{
    Named r("data_rcv");
    Box i("int 5"), f("float 1.5");
    // Without a value the held number goes to the named object; with one, the number is stored
    // first and then sent. The 2.5 is not taken by the int box, so 9 goes out a second time.
    i.send("send data_rcv");
    i.send("send data_rcv 9").send("send data_rcv 2.5");
    EXPECT_EQ(r.log, (Log{"0: int 5", "0: int 9", "0: int 9"})) << "only a long replaces";
    i.send("bang");
    EXPECT_EQ(i.take(), Log{"0: int 9"});
    r.log.clear();
    f.send("send data_rcv").send("send data_rcv 2").send("send data_rcv 0.25");
    EXPECT_EQ(r.log, (Log{"0: float 1.5", "0: float 2", "0: float 0.25"}));

    // A name with nothing bound to it is passed over quietly: no row on the console. The loop
    // below then expects the same two errors for both boxes, which works because reading the rows
    // also empties them.
    i.send("send nobody_bound_here");
    EXPECT_EQ(tyxtest::rows(), std::vector<tyxtest::Row>{});
    for (Box *b : {&i, &f}) {
        b->send("send 3");
        b->send("send");
        EXPECT_EQ(tyxtest::rows(),
                  (std::vector<tyxtest::Row>{
                      {tyxtest::ERROR, "missing or incorrect arguments to send"},
                      {tyxtest::ERROR, "missing or incorrect arguments to send"}}));
    }
    EXPECT_EQ(i.take(), Log{});
}

TEST_F(DataBoxes, AccumAddsMultipliesAndRoundsAwayFromZero)
{
    // The product is rounded to the nearest integer with halves going away from zero: 3 * 1.5 =
    // 4.5 gives 5, and -4.5 gives -5. The made argument goes through a 32-bit float, which can't
    // hold 16777217 and yields 16777216, while the same number sent as an int message keeps its
    // value. An argument with a decimal point turns the box to float output.
    const Script k[] = {
        {"accum", {"3", "@2 1.5", "bang"}, {"0: int 3", "0: int 5"}},
        {"accum", {"-3", "@2 1.5", "bang"}, {"0: int -3", "0: int -5"}},
        {"accum 2", {"@1 3", "@1 4", "bang"}, {"0: int 9"}},
        {"accum", {"@1 2.9", "bang"}, {"0: int 2"}}, // the middle inlet takes ints
        {"accum", {"2.4", "2.5", "-0.5"}, {"0: int 2", "0: int 3", "0: int -1"}},
        {"accum 16777217", {"bang"}, {"0: int 16777216"}},
        {"accum", {"16777217"}, {"0: int 16777217"}},
        {"accum", {"set 7", "bang"}, {"0: int 7"}},
        {"accum 0.5", {"@1 0.25", "bang"}, {"0: float 0.75"}},
        {"accum 0.5", {"@2 3", "@1 0.5", "bang"}, {"0: float 2"}},
        {"accum 1.", {"16777217"}, {"0: float 16777216"}},
        {"accum 1.", {"set 2.5", "bang"}, {"0: float 2.5"}},
    };
    for (const Script &s : k)
        run(s);
    // A symbol as argument makes the constructor fail: no box comes back and exactly one error row
    // is posted.
    EXPECT_EQ(make_box("accum foo"), nullptr);
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<tyxtest::Row>{{tyxtest::ERROR, "accum: bad input arg"}}));
    Box a("accum");
    EXPECT_EQ(inlet_count(a.get()), 3);
    EXPECT_EQ(a.assist(1, 1), " Add Input to Current Value");
    EXPECT_EQ(a.assist(1, 2), " Multiplies Current Value by Input");
    EXPECT_EQ(a.inletinfo(2), 1);
}

TEST_F(DataBoxes, BagAddsDeletesAndDumps)
{
    // The dump runs newest first, while "cut" takes the oldest: after 1, 2, 3 two cuts give 1 and
    // 2 and leave 3. A second number in a list stands in for the mode of the right inlet, as in "5
    // 1". With "dups", deleting 5 from 5, 6, 5 takes away the newest 5, so the dump reads 6 and
    // then 5. A cut of an empty bag puts out nothing.
    const Script k[] = {
        // adding needs a nonzero mode in the right inlet
        {"bag", {"5", "bang", "length"}, {"0: int 0"}},
        {"bag", {"5 1", "bang"}, {"0: int 5"}},
        {"bag", {"@1 1", "1", "2", "3", "bang"}, {"0: int 3", "0: int 2", "0: int 1"}},
        {"bag", {"@1 1", "5", "5", "length", "bang"}, {"0: int 1", "0: int 5"}},
        {"bag dups",
         {"@1 1", "5", "6", "5", "length", "@1 0", "5", "bang"},
         {"0: int 3", "0: int 6", "0: int 5"}},
        {"bag", {"@1 1", "2.7", "-2.7", "bang"}, {"0: int -2", "0: int 2"}},
        {"bag",
         {"@1 1", "1", "2", "3", "cut", "cut", "bang"},
         {"0: int 1", "0: int 2", "0: int 3"}},
        {"bag", {"cut", "@1 1", "4", "clear", "length", "bang"}, {"0: int 0"}},
        {"bag", {"@1 1", "4", "@1 0", "9", "bang"}, {"0: int 4"}}, // deleting what is absent
    };
    for (const Script &s : k)
        run(s);

    Named r("bag_rcv");
    Box b("bag");
    b.send("1", 1).send("7").send("8");
    // The bare form dumps the values to the named object, newest first, and "length" sends the
    // count. An unknown word after the name sends nothing, which is why the log ends with the 2.
    b.send("send bag_rcv").send("send bag_rcv length").send("send bag_rcv other");
    EXPECT_EQ(r.log, (Log{"0: int 8", "0: int 7", "0: int 2"}));
    b.send("send 1");
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "missing or incorrect arguments to send"));
    EXPECT_EQ(b.assist(1, 0), " list Adds Items, bang Dumps Items");
    EXPECT_EQ(b.assist(2, 0), " Output for Items When bang is Received");
}

// A receiver of the dump that changes the bag, or frees it, while the values
// go out: the dump keeps to the values it had and ends without touching a
// freed bag.
void *g_bag = nullptr;
// Counts the values a receiver got from one dump. It tells the two receivers apart: three when the
// bag is merely cleared, one when the bag is gone after the first value.
int g_seen = 0;
void bag_clearer(object *, t_atom_long)
{
    ++g_seen;
    typedmess(g_bag, gensym("clear"), 0, nullptr);
}
void bag_freer(object *, t_atom_long)
{
    // Clearing the pointer after the free keeps a further value from freeing the bag twice, and
    // tells the test below that it has no bag left to free.
    ++g_seen;
    if (g_bag)
        freeobject(g_bag);
    g_bag = nullptr;
}

TEST_F(DataBoxes, BagDumpSurvivesAReceiverThatClearsOrFreesTheBag)
{
    for (auto fn : {bag_clearer, bag_freer}) {
        mclass *c = class_new(fn == bag_clearer ? "test_bagclearer" : "test_bagfreer", nullptr,
                              nullptr, sizeof(object), nullptr, 0);
        class_addmethod(c, TYX_METHOD(fn), "int", A_LONG, 0);
        void *r = object_alloc(c);
        g_bag = make_box("bag");
        g_seen = 0;
        // The right inlet must get a nonzero mode first, or the three numbers below would not be
        // added. The temporary vector lives until the end of the whole call, so the pointer to its
        // atom stays valid while the message runs.
        typedmess(g_bag, gensym("in1"), 1, std::vector<atom>{{A_LONG, 0, {1}}}.data());
        for (t_atom_long v : {1, 2, 3}) {
            atom a{A_LONG, 0, {v}};
            typedmess(g_bag, ps_int, 1, &a);
        }
        // The receiver is connected after the bag is filled, just before the bang, so what it
        // counts comes from the dump.
        outlet_add(outlet_nth(g_bag, 0), r);
        typedmess(g_bag, ps_bang, 0, nullptr);
        EXPECT_EQ(g_seen, fn == bag_clearer ? 3 : 1);
        if (g_bag)
            freeobject(g_bag);
        // The instance goes before its class, and the class is freed in the same pass because the
        // next pass makes another one.
        freeobject(r);
        class_free(c);
    }
}

TEST_F(DataBoxes, AbsInIntegerAndFloatMode)
{
    // The lowest 32-bit integer has no positive counterpart, so it comes back unchanged. The type
    // of the argument picks the mode, not its value: "abs 1." works in 32-bit floats and rounds
    // 16777217 to 16777216, while "abs 1" further down has an int outlet.
    const Script k[] = {
        {"abs", {"-5", "5", "-2147483648"}, {"0: int 5", "0: int 5", "0: int -2147483648"}},
        {"abs", {"-2.7", "2.7"}, {"0: int 2", "0: int 2"}},
        {"abs 0.", {"-3", "-2.5", "-0."}, {"0: float 3", "0: float 2.5", "0: float 0"}},
        {"abs 1.", {"-16777217"}, {"0: float 16777216"}},
    };
    for (const Script &s : k)
        run(s);
    Box f("abs 0.");
    f.send_float(NAN);
    EXPECT_EQ(f.take(), Log{"0: float nan"});
    EXPECT_STREQ(outlet_nth(f.get(), 0)->o_type->s_name, "float");
    Box i("abs 1");
    EXPECT_STREQ(outlet_nth(i.get(), 0)->o_type->s_name, "int");
    EXPECT_EQ(i.assist(1, 0), " Input for Absolute Value");
    EXPECT_EQ(i.assist(2, 0), " Absolute Value of Input");
}

// The draws of the kernel's generator from the state a "seed" sets.
std::vector<t_atom_long> draws(t_atom_long seed, int n)
{
    // The state starts at the negated seed with a zeroed table, and all three variables live on
    // through the n calls, so the result is one running sequence and not n first draws.
    t_atom_long state = -seed, table[TYX_RANDOM_TABLESIZE] = {}, last = 0;
    std::vector<t_atom_long> d;
    for (int i = 0; i < n; ++i)
        d.push_back(ran1s(&state, table, &last));
    return d;
}

// Collects the output once after n bangs, so the log holds the n values in the order they were
// drawn.
Log outputs(Box &b, int n)
{
    for (int i = 0; i < n; ++i)
        b.send("bang");
    return b.take();
}

TEST_F(DataBoxes, RandomWithAFixedSeed)
{
    // A range above 32766 takes the remainder; a smaller one scales the low
    // 15 bits' worth of the draw.
    const struct {
        // 32766 and 32767 sit on either side of the switch between the two formulas below, so a
        // limit shifted by one shows up here.
        t_atom_long range, seed;
    } k[] = {{40000, 7}, {100, 7}, {32766, 123}, {32767, 123}, {2, 99}};
    for (const auto &c : k) {
        SCOPED_TRACE(cat(c.range, " seed ", c.seed));
        Box b(cat("random ", c.range, " ", c.seed).c_str());
        Log want;
        for (t_atom_long d : draws(c.seed, 50)) {
            // The remainder is at most 32766, less than the 32768 divided by, so the result stays
            // below the range: for range 100 the largest is 100 * 32766 >> 15 = 99.
            t_atom_long v = c.range > 32766 ? d % c.range : (c.range * (d % 32767)) >> 15;
            ASSERT_GE(v, 0);
            ASSERT_LT(v, c.range);
            want.push_back(cat("0: int ", v));
        }
        EXPECT_EQ(outputs(b, 50), want);
        b.send(cat("seed ", c.seed).c_str());
        EXPECT_EQ(outputs(b, 50), want) << "the same seed gives the same draws again";
    }
}

TEST_F(DataBoxes, RandomRangeAndSeedFromTheTime)
{
    Box one("random 1"), neg("random -5");
    EXPECT_EQ(outputs(one, 20), Log(20, "0: int 0"));
    EXPECT_EQ(outputs(neg, 5), Log(5, "0: int 0"));
    Box b("random 10 3");
    b.send("1", 1);
    EXPECT_EQ(outputs(b, 5), Log(5, "0: int 0")) << "a range below 2 is 1";
    // The range is made wide again so that two runs of 20 draws can hardly agree by chance; with
    // the range still at 1 both would be twenty zeros.
    b.send("1000", 1);
    b.send("seed 0");
    Log first = outputs(b, 20);
    b.send("seed 0");
    EXPECT_NE(outputs(b, 20), first) << "two seeds from the time differ";
    EXPECT_EQ(b.assist(1, 1), " Set the Random Number Range");
    EXPECT_EQ(b.inletinfo(1), 1);
}

TEST_F(DataBoxes, ChangePassesOnlyChangesAndReportsZeroCrossings)
{
    // The crossing outlets fire before the value leaves outlet 0. In mode "+" a rise puts out 1
    // and a fall puts out nothing there: 3, 1, 0, 4 gives a 1 for the 3 and for the 4. Mode "-"
    // gives -1 for falls, and "mode" without a sign goes back to passing the value. 16777217
    // equals 16777216 as a 32-bit float, so it is held back, while 16777218 passes.
    const Script k[] = {
        // outlet 1: from 0 to nonzero; outlet 2: from nonzero to 0
        {"change",
         {"0", "1", "1", "2", "0", "0"},
         {"1: int 1", "0: int 1", "0: int 2", "2: int 1", "0: int 0"}},
        {"change", {"2.7", "2.2"}, {"1: int 1", "0: int 2"}},
        {"change 1.5", {"2.7", "2.7", "1"}, {"0: float 2.70000005", "0: int 1"}},
        {"change",
         {"16777216", "16777217", "16777218"},
         {"1: int 1", "0: int 16777216", "0: int 16777218"}},
        {"change 5", {"5", "set 0", "0", "3"}, {"0: int 3"}},
        // the last-nonzero flag keeps to the made value through "set"
        {"change 5", {"set 0", "2"}, {"0: int 2"}},
        {"change 0 +",
         {"3", "1", "0", "4"},
         {"1: int 1", "0: int 1", "2: int 1", "1: int 1", "0: int 1"}},
        {"change -", {"3", "1", "0"}, {"1: int 1", "0: int -1", "2: int 1", "0: int -1"}},
        {"change", {"mode +", "2", "mode", "1"}, {"1: int 1", "0: int 1", "0: int 1"}},
        {"change", {"set foo", "0"}, {}},
    };
    for (const Script &s : k)
        run(s);
    Box b("change 0.5");
    b.send_float(NAN).send("0.5");
    EXPECT_EQ(b.take(), Log{}) << "a NaN counts as equal";
    EXPECT_EQ(outlet_count(b.get()), 3);
    // The outlet carries no type because both kinds leave through it: the table has a float 2.7
    // and an int 1 coming from the same box.
    EXPECT_EQ(outlet_nth(b.get(), 0)->o_type, nullptr);
    EXPECT_EQ(b.assist(2, 1), " 1 for Logical Transition from 0 to Non-Zero");
    EXPECT_EQ(b.assist(1, 0), " Repeated to Output if Number Changes");
}

} // namespace
