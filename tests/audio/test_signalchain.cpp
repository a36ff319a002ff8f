// Signal bundles built by the project, loaded through the real loader, joined
// into a chain built from a patcher file's cords and rendered offline: the
// samples are compared exactly with those worked out by hand.
#include "signalchain_fixture.h"

#include "tyx/traversal.h"

using namespace signalchain_test;

namespace {

// What gainchain.tyxpat holds, box by box: two ramps, k and k/2, summed into
// "tyxgain~ 2", whose output is multiplied by the half ramp at the right
// inlet of "tyxgain~"; a "tyxgain~ 3" that nothing feeds; a print box fed
// by a signal outlet. The boxes stand in the file before those that feed
// them.
enum { G2, G1, HALF, RAMP, IDLE, PRINT };

std::vector<float> expected(float (*f)(int32_t k), int32_t from = 0)
{
    std::vector<float> v(k_samples, 0.0f);
    for (int32_t k = from; k < k_samples; k++)
        v[size_t(k)] = f(k);
    return v;
}

float ramp(int32_t k) { return float(k); }
float half(int32_t k) { return 0.5f * float(k); }
float g1(int32_t k) { return 3.0f * float(k); }            // (k + k/2) * 2
float g2(int32_t k) { return 1.5f * float(k) * float(k); } // 3k * k/2
float g2_of_zero(int32_t) { return 0.0f; }

} // namespace

TEST_F(SignalChain, APatcherFilesChainRendersTheSamplesWorkedOutByHand)
{
    void *p = fileload("gainchain.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{});
    for (int i : {G2, G1, HALF, RAMP, IDLE})
        ASSERT_NE(box(p, i), nullptr) << "box " << i;
    // Both styles of class answer "signal".
    EXPECT_NE(zgetfn(box(p, G2), gensym("signal")), nullptr) << "class_new class";
    EXPECT_NE(zgetfn(box(p, RAMP), gensym("signal")), nullptr) << "setup class";

    graph = DSPX(dspx_graph_new)(k_sr, k_vs);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(DSPX(dspx_graph_patcher)(graph, p), 5)
        << "the five signal objects, not the print box";
    for (int i : {G2, G1, HALF, RAMP, IDLE})
        DSPX(dspx_capture)(graph, box(p, i), 0);
    ASSERT_EQ(DSPX(dspx_compile)(graph), 0);
    ASSERT_EQ(DSPX(dspx_run)(graph, k_vectors), 0);

    EXPECT_EQ(captured(box(p, RAMP)), expected(ramp));
    EXPECT_EQ(captured(box(p, HALF)), expected(half));
    EXPECT_EQ(captured(box(p, G1)), expected(g1)) << "fan-in summed, the gain argument";
    EXPECT_EQ(captured(box(p, G2)), expected(g2)) << "sorted after G1, gain from the signal";
    EXPECT_EQ(captured(box(p, IDLE)), expected(g2_of_zero)) << "an inlet without a signal is 0";
    EXPECT_EQ(errors(), std::vector<std::string>{});
    object_free(p);
}

TEST_F(SignalChain, SignalObjectsInsideSubpatchersJoinTheChainWithTheirCords)
{
    void *p = fileload("subchain.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{});
    // The top patcher: "tyxgain~ 2" fed by "tyxramp~ 1", then "p inner".
    t_atom_long i = 0;
    void *inner = object_subpatcher(box(p, 2), &i, nullptr);
    ASSERT_NE(inner, nullptr);
    i = 0;
    void *deeper = object_subpatcher(box(inner, 2), &i, nullptr);
    ASSERT_NE(deeper, nullptr);
    void *top_gain = box(p, 0), *inner_gain = box(inner, 0), *deep_ramp = box(deeper, 0);
    ASSERT_TRUE(top_gain && inner_gain && deep_ramp);

    graph = DSPX(dspx_graph_new)(k_sr, k_vs);
    EXPECT_EQ(DSPX(dspx_graph_patcher)(graph, p), 5) << "two at the top, two inside, one deeper";
    for (void *x : {top_gain, inner_gain, deep_ramp})
        DSPX(dspx_capture)(graph, x, 0);
    ASSERT_EQ(DSPX(dspx_compile)(graph), 0);
    ASSERT_EQ(DSPX(dspx_run)(graph, k_vectors), 0);
    auto twice = [](int32_t k) { return 2.0f * float(k); };
    EXPECT_EQ(captured(top_gain), expected(twice));
    EXPECT_EQ(captured(inner_gain), expected(twice)) << "4 * k / 2, the cord inside";
    EXPECT_EQ(captured(deep_ramp), expected(twice)) << "a subpatcher's subpatcher";
    // The same patcher given again adds nothing.
    EXPECT_EQ(DSPX(dspx_graph_patcher)(graph, p), 0);
    object_free(p);
}

TEST_F(SignalChain, ADisabledObjectWritesNothingAndItsRoutineStillReturnsPastItsWords)
{
    void *p = fileload("gainchain.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    graph = DSPX(dspx_graph_new)(k_sr, k_vs);
    DSPX(dspx_graph_patcher)(graph, p);
    DSPX(dspx_capture)(graph, box(p, G1), 0);
    DSPX(dspx_capture)(graph, box(p, G2), 0);
    ASSERT_EQ(DSPX(dspx_compile)(graph), 0);
    auto *g1x = static_cast<t_pxobject *>(box(p, G1));
    // Disabled for vectors 5 to 9, after it has written: what it wrote last
    // must not stay in its output.
    DSPX(dspx_run)(graph, 5);
    TYX_DSP_STORE(g1x->z_disabled, 1);
    DSPX(dspx_run)(graph, 5);
    // Enabled again between two vectors: the routine reads the flag once a
    // vector and writes from the next vector on.
    TYX_DSP_STORE(g1x->z_disabled, 0);
    DSPX(dspx_run)(graph, k_vectors - 10);

    auto silent_5_to_9 = [](float (*f)(int32_t)) {
        std::vector<float> v = expected(f);
        std::fill(v.begin() + 5 * k_vs, v.begin() + 10 * k_vs, 0.0f);
        return v;
    };
    EXPECT_EQ(captured(box(p, G1)), silent_5_to_9(g1)) << "silent while disabled";
    EXPECT_EQ(captured(box(p, G2)), silent_5_to_9(g2)) << "what it fed read silence";
    // A routine that returned anywhere but past its words would be reported.
    EXPECT_EQ(errors(), std::vector<std::string>{});
    object_free(p);
}

TEST_F(SignalChain, FloatInletsMadeRightToLeftShowLeftToRightAndSetTheRamp)
{
    atom step = tyxtest::F(1.0f);
    void *x = object_new_typed(gensym("box"), gensym("tyxramp~"), 1, &step);
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(inlet_count(x), 3);
    // Made as inlet 2, then inlet 1: inlet 1 stands left of inlet 2.
    atom start = tyxtest::F(100.0f), twice = tyxtest::F(2.0f);
    typedmess(inlet_nth(x, 1), gensym("float"), 1, &start);
    typedmess(inlet_nth(x, 2), gensym("float"), 1, &twice);

    graph = DSPX(dspx_graph_new)(k_sr, k_vs);
    ASSERT_EQ(DSPX(dspx_graph_add)(graph, x), 0);
    DSPX(dspx_capture)(graph, x, 0);
    ASSERT_EQ(DSPX(dspx_compile)(graph), 0);
    DSPX(dspx_run)(graph, 2);
    std::vector<float> want;
    for (int32_t k = 0; k < 2 * k_vs; k++)
        want.push_back(100.0f + 2.0f * float(k));
    EXPECT_EQ(captured(x), want);
    object_free(x);
}

TEST_F(SignalChain, AnObjectFreedWhileTheChainRunsLeavesItAtTheNextVector)
{
    atom one = tyxtest::F(1.0f), two = tyxtest::F(2.0f);
    void *r = object_new_typed(gensym("box"), gensym("tyxramp~"), 1, &one);
    void *g = object_new_typed(gensym("box"), gensym("tyxgain~"), 1, &two);
    void *h = object_new_typed(gensym("box"), gensym("tyxgain~"), 1, &one);
    ASSERT_TRUE(r && g && h);
    graph = DSPX(dspx_graph_new)(k_sr, k_vs);
    for (void *x : {r, g, h})
        DSPX(dspx_graph_add)(graph, x);
    DSPX(dspx_graph_connect)(graph, r, 0, g, 0);
    DSPX(dspx_graph_connect)(graph, g, 0, h, 0);
    DSPX(dspx_capture)(graph, h, 0);
    ASSERT_EQ(DSPX(dspx_compile)(graph), 0);
    EXPECT_EQ(DSPX(dspx_routines)(graph), 3);
    DSPX(dspx_run)(graph, 2);
    // Its routine leaves the running chain before its memory goes (the
    // address sanitizer would see a later use); what it fed reads silence.
    object_free(g);
    EXPECT_EQ(DSPX(dspx_routines)(graph), 2);
    DSPX(dspx_run)(graph, 2);
    std::vector<float> want(4 * k_vs, 0.0f);
    for (int32_t k = 0; k < 2 * k_vs; k++)
        want[size_t(k)] = 2.0f * float(k);
    EXPECT_EQ(captured(h), want);
    // Built again, the chain leaves it out.
    ASSERT_EQ(DSPX(dspx_compile)(graph), 0);
    EXPECT_EQ(DSPX(dspx_routines)(graph), 2);
    object_free(r);
    object_free(h);
}

TEST_F(SignalChain, ALoopOfSignalCordsIsReportedAndTheGraphStaysSilent)
{
    atom one = tyxtest::F(1.0f);
    void *a = object_new_typed(gensym("box"), gensym("tyxgain~"), 1, &one);
    void *b = object_new_typed(gensym("box"), gensym("tyxgain~"), 1, &one);
    ASSERT_TRUE(a && b);
    graph = DSPX(dspx_graph_new)(k_sr, k_vs);
    DSPX(dspx_graph_add)(graph, a);
    DSPX(dspx_graph_add)(graph, b);
    DSPX(dspx_graph_connect)(graph, a, 0, b, 0);
    DSPX(dspx_graph_connect)(graph, b, 0, a, 0);
    DSPX(dspx_capture)(graph, a, 0);
    console_takerows();
    EXPECT_EQ(DSPX(dspx_compile)(graph), -1);
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "dsp: the signal cords loop through tyxgain~; no signal runs"});
    DSPX(dspx_run)(graph, 1);
    EXPECT_EQ(captured(a), std::vector<float>(k_vs, 0.0f));
    object_free(a);
    object_free(b);
}

namespace {

struct clock_seen {
    std::atomic<int> fired{0};
    std::thread::id on;
    double at = 0;
};

void clock_fired(clock_seen *x)
{
    x->on = std::this_thread::get_id();
    x->at = clock_getlogicaltime();
    x->fired++;
}

} // namespace

TEST_F(SignalChain, InRealTimeTheDummyClockKeepsTheRateAndRunsTheSchedulerEachVector)
{
    using namespace std::chrono;
    atom one = tyxtest::F(1.0f);
    void *r = object_new_typed(gensym("box"), gensym("tyxramp~"), 1, &one);
    void *g = object_new_typed(gensym("box"), gensym("tyxgain~"), 1, &one);
    void *h = object_new_typed(gensym("box"), gensym("tyxgain~"), 1, &one);
    ASSERT_TRUE(r && g && h);
    graph = DSPX(dspx_graph_new)(k_sr, k_vs);
    for (void *x : {r, g, h})
        DSPX(dspx_graph_add)(graph, x);
    DSPX(dspx_graph_connect)(graph, r, 0, g, 0);
    DSPX(dspx_graph_connect)(graph, g, 0, h, 0);
    DSPX(dspx_capture)(graph, r, 0);
    DSPX(dspx_capture)(graph, h, 0);
    ASSERT_EQ(DSPX(dspx_compile)(graph), 0);

    // With overdrive on, clocks run at timer level: here, from the audio
    // thread, which holds the scheduler meanwhile.
    sched_setoverdrive(1, nullptr);
    clock_seen seen;
    t_clock *c = clock_new(&seen, reinterpret_cast<method>(clock_fired));
    clock_fdelay(c, 100.0);
    const double t0 = clock_getlogicaltime();
    auto began = steady_clock::now();
    ASSERT_EQ(DSPX(dspx_realtime_startclock)(graph), 0);
    EXPECT_EQ(DSPX(dspx_realtime_ondevice)(graph), 0);
    EXPECT_EQ(DSPX(dspx_realtime_start)(graph), -1) << "it runs already";
    EXPECT_EQ(DSPX(dspx_compile)(graph), -1) << "not built again while it runs";
    EXPECT_EQ(DSPX(dspx_run)(graph, 1), -1) << "nor run offline";
    std::this_thread::sleep_for(milliseconds(500));
    // Freed while its routine may be running: it leaves the chain at a
    // vector's end, before its memory goes.
    object_free(g);
    std::this_thread::sleep_for(milliseconds(500));
    DSPX(dspx_realtime_stop)(graph);
    double wall = duration<double>(steady_clock::now() - began).count();

    std::vector<float> ramp = captured(r), fed = captured(h);
    double vectors = double(ramp.size()) / k_vs;
    double expected_vectors = wall * k_sr / k_vs;
    EXPECT_NEAR(vectors, expected_vectors, 0.15 * expected_vectors) << "vectors at the sample rate";
    for (size_t k = 0; k < ramp.size(); k++)
        ASSERT_EQ(ramp[k], float(k)) << "sample " << k;
    ASSERT_EQ(fed.size(), ramp.size());
    EXPECT_EQ(fed[k_vs], float(k_vs)) << "the chain ran whole at first";
    EXPECT_EQ(fed.back(), 0.0f) << "the freed gain's listener reads silence";

    // The clock fired once, from the audio thread, in the vector that moved
    // the logical time past it, at the time it was set for (it was late by
    // less than a vector, under the scheduler's slop).
    EXPECT_EQ(seen.fired.load(), 1);
    EXPECT_NE(seen.on, std::this_thread::get_id());
    EXPECT_EQ(seen.at, t0 + 100.0);
    sched_setoverdrive(0, nullptr);
    object_free(c);
    object_free(r);
    object_free(h);
}

namespace {

// A signal class whose perform routine returns short of its words.
struct badreturn {
    t_pxobject ob;
};

t_int *badreturn_perform(t_int *w) { return w + 1; }

void badreturn_dsp(badreturn *x, t_signal **sp, int16_t *)
{
    DSPX(dsp_add)(badreturn_perform, 2, x, sp[1]->s_vec);
}

void badreturn_free(badreturn *x) { DSPX(z_dsp_free)(&x->ob); }

void *badreturn_new();

mclass *badreturn_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("tyxbadreturn~", TYX_METHOD(badreturn_new),
                              TYX_METHOD(badreturn_free), sizeof(badreturn), nullptr, 0);
        class_addmethod(c, TYX_METHOD(badreturn_dsp), "dsp", A_CANT);
        return c;
    });
}

void *badreturn_new()
{
    auto *x = static_cast<badreturn *>(object_alloc(badreturn_class()));
    DSPX(z_dsp_setup)(&x->ob, 1);
    outlet_new(x, "signal");
    return x;
}

} // namespace

TEST_F(SignalChain, ARoutineReturningAWrongAddressIsSaidOnceAndTheChainGoesOn)
{
    atom one = tyxtest::F(1.0f);
    void *bad = badreturn_new();
    void *r = object_new_typed(gensym("box"), gensym("tyxramp~"), 1, &one);
    ASSERT_TRUE(bad && r);
    graph = DSPX(dspx_graph_new)(k_sr, k_vs);
    DSPX(dspx_graph_add)(graph, bad);
    DSPX(dspx_graph_add)(graph, r);
    DSPX(dspx_capture)(graph, r, 0);
    ASSERT_EQ(DSPX(dspx_compile)(graph), 0);
    console_takerows();
    DSPX(dspx_run)(graph, 3);
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "dsp: a perform routine of tyxbadreturn~ returned a wrong address"});
    // The routine after it still ran each vector.
    std::vector<float> want = expected(ramp);
    want.resize(3 * k_vs);
    EXPECT_EQ(captured(r), want);
    object_free(bad);
    object_free(r);
}
