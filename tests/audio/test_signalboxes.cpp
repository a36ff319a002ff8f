// minimum~ and wendle~ rendered offline, 20 vectors of 64, against samples
// worked out by hand (exact: both fix their arithmetic); the seven shipped
// classes loaded by name from one patcher file and run in one chain.
#include "plugin_fixture.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "patcher/jpatcher_internal.h"

using namespace plugin_test;
using tyxtest::F;
using tyxtest::L;
using tyxtest::S;

namespace {

class Minimum : public PluginTest {};
class Wendle : public PluginTest {};

// What "tyxramp~ 1" puts out at sample k, counted from the start of the run; the expected minima
// are built from it.
float ramp(int32_t k) { return float(k); }

} // namespace

TEST_F(Minimum, TheSmallerOfTwoSignalsOrOfASignalAndItsNumber)
{
    void *left = make("tyxramp~", {F(1.0f)});
    void *right = constant(100.0f);
    // With signals on both inlets the number 5 plays no part: the output follows the ramp up to
    // 100 and then stays there.
    void *both = make("minimum~", {F(5.0f)});
    void *value = make("minimum~", {F(50.0f)});
    // Its signal goes to the right inlet only, so the number stands in for the left one: the ramp
    // up to sample 10, then 10.
    void *onlyright = make("minimum~", {F(10.0f)});
    // These two have no signal at all, and it takes both to pin down the result: min(0, -1) gives
    // the number, while min(0, 1) gives the left inlet's silence.
    void *none = make("minimum~", {F(-1.0f)});
    void *none_above = make("minimum~", {F(1.0f)});
    build({left, right, both, value, onlyright, none, none_above},
          {{left, 0, both, 0}, {right, 0, both, 1}, {left, 0, value, 0}, {left, 0, onlyright, 1}},
          {{both, 0}, {value, 0}, {onlyright, 0}, {none, 0}, {none_above, 0}});
    run();
    EXPECT_EQ(captured(both), samples([](int32_t k) { return std::min(ramp(k), 100.0f); }));
    EXPECT_EQ(captured(value), samples([](int32_t k) { return std::min(ramp(k), 50.0f); }));
    EXPECT_EQ(captured(onlyright), samples([](int32_t k) { return std::min(ramp(k), 10.0f); }));
    // With no signal the left inlet reads silence.
    EXPECT_EQ(captured(none), std::vector<float>(k_samples, -1.0f));
    EXPECT_EQ(captured(none_above), std::vector<float>(k_samples, 0.0f));
}

// Both cases follow from a strict "left < right, else right": 0 < -0 is false, and so is any
// comparison with NaN, so the right input comes out each time. Swapping the operands or the test
// would change the sign of the zero or let the NaN through.
TEST_F(Minimum, EqualInputsGiveTheSecondAndANumberWaitsForTheNextBuild)
{
    void *plus = constant(0.0f), *nan = constant(NAN);
    void *minus = make("tyxgain~", {F(-1.0f)}); // -1 * +0
    void *m = make("minimum~");
    void *n = make("minimum~");
    build({plus, minus, nan, m, n},
          {{plus, 0, minus, 0}, {plus, 0, m, 0}, {minus, 0, m, 1}, {nan, 0, n, 0}, {plus, 0, n, 1}},
          {{m, 0}, {n, 0}});
    // Were the number used at once, the first render would show -7. It has an effect only after
    // the second build, where the right inlet has no signal and min(0, -7) gives -7.
    send(m, 0, -7.0f); // stored; both inlets carry signals
    run(1);
    // -0 and 0 compare equal, so the sign bit has to be checked as well to tell which input was
    // passed on.
    for (float v : captured(m))
        ASSERT_TRUE(v == 0.0f && std::signbit(v)) << "the right signal's -0";
    for (float v : captured(n))
        ASSERT_TRUE(v == 0.0f && !std::signbit(v)) << "NaN on the left gives the right";
    build({plus, m}, {{plus, 0, m, 0}}, {{m, 0}});
    run(1);
    EXPECT_EQ(captured(m), std::vector<float>(k_vs, -7.0f));
}

// The increment is added before the sample is written, so the first output is already one step
// from min. Max itself never appears: counting up gives 1, 2, ... 9, 0, 1, and counting down from
// 0 gives 9, 8, ... 0, 9.
TEST_F(Wendle, ANumberIncrementCountsAndWrapsFromTheFirstSample)
{
    struct row {
        float incr;
        float (*want)(int32_t);
    };
    for (row r : {row{1.0f, [](int32_t k) { return float((k + 1) % 10); }},
                  row{-1.0f, [](int32_t k) { return float(9 - k % 10); }}}) {
        SCOPED_TRACE(r.incr);
        // A new object for each row, so that the count starts from min and not from where the
        // previous row ended.
        void *w = make("wendle~", {F(0.0f), F(10.0f)});
        send(w, 0, r.incr);
        build({w}, {}, {{w, 0}});
        run();
        EXPECT_EQ(captured(w), samples(r.want));
    }
}

TEST_F(Wendle, AnEmptyOrReversedRangeGivesMinForANumberAndWrapsBetweenForASignal)
{
    void *same = make("wendle~", {F(3.0f), F(3.0f)});
    send(same, 0, 1.0f);
    // Min is 10 and max is 0 here. The number increment holds the output at min, the first
    // argument, not at the smaller bound.
    void *reversed = make("wendle~", {F(10.0f), F(0.0f)});
    send(reversed, 0, 1.0f);
    void *one = constant(1.0f);
    void *sig_same = make("wendle~", {F(3.0f), F(3.0f)});
    void *sig_reversed = make("wendle~", {F(10.0f), F(0.0f)});
    build({one, same, reversed, sig_same, sig_reversed},
          {{one, 0, sig_same, 0}, {one, 0, sig_reversed, 0}},
          {{same, 0}, {reversed, 0}, {sig_same, 0}, {sig_reversed, 0}});
    run();
    EXPECT_EQ(captured(same), std::vector<float>(k_samples, 3.0f));
    EXPECT_EQ(captured(reversed), std::vector<float>(k_samples, 10.0f));
    EXPECT_EQ(captured(sig_same), std::vector<float>(k_samples, 3.0f));
    // From 10 upwards by 1, wrapped between 0 and 10 from the low end: 11
    // becomes 1, and 10 stays 10.
    EXPECT_EQ(captured(sig_reversed), samples([](int32_t k) { return float(k % 10 + 1); }));
}

// No chain is built: the count is wrapped as the messages arrive, and each bang posts four rows
// with the result. In the range 0 to 10, 25 loses two widths and -5 gains one, so both read 5.
TEST_F(Wendle, SetAndNewBoundsMoveTheCountAtOnce)
{
    void *w = make("wendle~", {F(0.0f), F(10.0f)});
    console_takerows();
    message(w, "set", {F(25.0f)});
    message(w, "bang");
    message(w, "set", {F(-5.0f)});
    message(w, "bang");
    message(w, "set", {F(7.0f)});
    send(w, 2, 4.0f); // max 4: 7 wraps to 3
    // Changing the mode leaves the count where the new max put it, at 3.
    message(w, "mode", {L(0)});
    message(w, "bang");
    EXPECT_EQ(posts(), (std::vector<std::string>{"min = 0", "max = 10", "count = 5", "mode = 1", //
                                                 "min = 0", "max = 10", "count = 5", "mode = 1", //
                                                 "min = 0", "max = 4", "count = 3", "mode = 0"}));
}

// Rising gives 1, 2, 3, 0, a period of 4. Falling gives 4, 3, 2, 1, 0, a period of 5, because max
// itself is put out after the crossing; wrapping -1 by the width of the range would give 3
// instead.
TEST_F(Wendle, ModeZeroWithASignalStartsAgainAtTheBoundItCrosses)
{
    void *up = constant(1.0f), *down = constant(-1.0f);
    void *rise = make("wendle~", {F(0.0f), F(4.0f)});
    void *fall = make("wendle~", {F(0.0f), F(4.0f)});
    message(rise, "mode", {L(0)});
    message(fall, "mode", {L(0)});
    build({up, down, rise, fall}, {{up, 0, rise, 0}, {down, 0, fall, 0}}, {{rise, 0}, {fall, 0}});
    run(1);
    // Rising: at or above max gives min. Falling from 0: below min gives max.
    EXPECT_EQ(captured(rise), samples([](int32_t k) { return float((k + 1) % 4); }, k_vs));
    EXPECT_EQ(captured(fall), samples([](int32_t k) { return float(4 - k % 5); }, k_vs));
}

namespace {

class SevenClasses : public PluginTest {};

// The object of the patcher's box whose id is "obj-<i + 1>".
void *box(void *p, int i)
{
    // Boxes are matched by id because their place in the patcher's list need not follow the ids.
    // Symbols are unique for each name, so comparing pointers is enough.
    symbol *id = gensym(("obj-" + std::to_string(i + 1)).c_str());
    auto *jp = static_cast<t_jpatcher *>(p);
    for (t_atom_long k = 0; t_jbox *b = jpatcher_getnthobject(jp, k); k++)
        if (jbox_get_id(b) == id)
            return b->b_object;
    return nullptr;
}

} // namespace

// plugins.tyxpat: "cycle~ 220 0.25" into "minimum~ 0.5", "pink~", "wendle~
// 0 10" counting by a ramp of step 0, "buffer~ grains 4000 1", "drisk~
// grains", "plenk 0 127 0 1", "universal", "tyxramp~ 0".
TEST_F(SevenClasses, LoadByNameFromAPatcherFileAndRunInOneChain)
{
    // The patcher is copied into the test's own lib folder first, and then loaded from there by
    // its file name.
    put("lib/plugins.tyxpat", [] {
        std::ifstream in(TYX_AUDIO_TEST_DATA "/plugins.tyxpat");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    void *p = fileload("plugins.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{});
    const char *classes[] = {"cycle~", "minimum~", "pink~",     "wendle~", "buffer~",
                             "drisk~", "plenk",    "universal", "tyxramp~"};
    // Index i stands for box "obj-<i + 1>" here and in the rest of the test, so this order has to
    // match the ids in the patcher file.
    for (int i = 0; i < 9; i++) {
        ASSERT_NE(box(p, i), nullptr) << classes[i];
        EXPECT_STREQ(object_classname(box(p, i))->s_name, classes[i]);
    }
    graph = DSPX(dspx_graph_new)(k_sr, k_vs);
    // Of the nine boxes, buffer~, plenk and universal do not count as signal objects.
    EXPECT_EQ(DSPX(dspx_graph_patcher)(graph, p), 6) << "the six signal objects";
    // Captures cycle~, minimum~, wendle~ and drisk~, the four whose output is compared below.
    for (int i : {0, 1, 3, 5})
        DSPX(dspx_capture)(graph, box(p, i), 0);
    ASSERT_EQ(DSPX(dspx_compile)(graph), 0);
    run();
    std::vector<float> cyc = captured(box(p, 0)), low = captured(box(p, 1));
    ASSERT_EQ(cyc.size(), size_t(k_samples));
    // An offset of 0.25 is 0.25 * 512 = point 128 of the table. The first sample lands exactly on
    // it, so no tolerance is needed.
    EXPECT_EQ(cyc[0], float(std::cos(128 * 0.01227184630308513)));
    for (size_t k = 0; k < cyc.size(); k++)
        ASSERT_EQ(low[k], std::min(cyc[k], 0.5f)) << k;
    EXPECT_EQ(captured(box(p, 3)), std::vector<float>(k_samples, 0.0f)) << "counting by 0";
    EXPECT_EQ(captured(box(p, 5)), std::vector<float>(k_samples, 0.0f)) << "a silent buffer";
    EXPECT_EQ(errors(), std::vector<std::string>{});
    object_free(p);
}
