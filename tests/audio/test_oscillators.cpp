// cycle~ and pink~ loaded by name and rendered offline, 20 vectors of 64 at
// 44100 Hz, against samples worked out here: a linear interpolation of the
// cosine table's points at the exact phase (cycle~, within 4e-6: the
// oscillator keeps its phase in steps of 2^-32 and its slopes in single
// precision), exact table points where the phase lands on them, and the
// noise generator's rows and draws written out again (pink~, exact).
#include "plugin_fixture.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "buffer_double.h"
#include "tyx/attr.h"
#include "tyx/hashtab.h"

using namespace plugin_test;
using tyxtest::F;
using tyxtest::L;
using tyxtest::S;

namespace {

// The built-in table's points.
float point(int i) { return float(std::cos(i * 0.01227184630308513)); }

// The table read at a phase (cycles), interpolated between its points.
float table_at(double phase)
{
    double p = (phase - std::floor(phase)) * 512.0;
    int i = int(p);
    float frac = float(p - i);
    return point(i) + frac * (point(i + 1) - point(i));
}

constexpr double k_tolerance = 4e-6;

// Exactly one table point a sample at this frequency.
constexpr float k_point_a_sample = float(k_sr / 512);

class Cycle : public PluginTest {};

} // namespace

TEST_F(Cycle, WithoutArgumentsEverySampleIsTheTablesFirstPoint)
{
    void *c = make("cycle~");
    build({c}, {}, {{c, 0}});
    run();
    EXPECT_EQ(captured(c), std::vector<float>(k_samples, 1.0f));
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(Cycle, AFrequencyReadsTheCosineAtItsPhase)
{
    void *c = make("cycle~", {F(440.0f)});
    build({c}, {}, {{c, 0}});
    run();
    std::vector<float> got = captured(c);
    EXPECT_LT(max_difference(got, samples([](int32_t k) { return table_at(440.0 * k / k_sr); })),
              k_tolerance);
    // The table is the cosine to within its interpolation.
    EXPECT_LT(max_difference(got, samples([](int32_t k) {
                                 return float(std::cos(2 * M_PI * 440.0 * k / k_sr));
                             })),
              2e-5);
}

TEST_F(Cycle, ThePhaseOffsetStartsThePhaseAndALaterOneShiftsItByTheDifference)
{
    void *c = make("cycle~", {F(220.0f), F(0.25f)});
    build({c}, {}, {{c, 0}});
    run(1);
    send(c, 1, 0.5f); // a quarter cycle more from the next vector on
    run(k_vectors - 1);
    std::vector<float> got = captured(c);
    EXPECT_EQ(got[0], point(128)) << "the quarter-cycle point, exactly";
    auto model = [](int32_t k) { return table_at(220.0 * k / k_sr + (k < k_vs ? 0.25 : 0.5)); };
    EXPECT_LT(max_difference(got, samples(model)), k_tolerance);
}

TEST_F(Cycle, APhaseSignalOfAHalfInvertsTheCosineWithoutMovingThePhase)
{
    void *half = constant(0.5f);
    void *c = make("cycle~", {F(k_point_a_sample)});
    build({half, c}, {{half, 0, c, 1}}, {{c, 0}});
    run();
    // One point a sample, half a table on: point k + 256, exactly.
    EXPECT_EQ(captured(c), samples([](int32_t k) { return point((k + 256) % 512); }));
}

TEST_F(Cycle, AFrequencySignalIsReadSampleBySample)
{
    void *ramp = make("tyxramp~", {F(1.0f)}); // k Hz at sample k
    void *c = make("cycle~");
    build({ramp, c}, {{ramp, 0, c, 0}}, {{c, 0}});
    run();
    // The phase at sample k is the sum of the frequencies before it.
    auto model = [](int32_t k) { return table_at(double(k) * (k - 1) / 2 / k_sr); };
    EXPECT_LT(max_difference(captured(c), samples(model)), k_tolerance);
}

TEST_F(Cycle, ABuffersTableReadsFramesFromTheOffsetAndZerosPastItsEnd)
{
    // 300 frames of two channels: the table reads 513 frames from frame 100
    // of the first, 313 of which the buffer does not have.
    auto *b = tyxtest::buffer_double_new("cycletab", 300, 2, [](int32_t f, int32_t h) {
        return h ? -5.0f : float(f + 1) / 1000.0f;
    });
    made.push_back(b);
    void *c = make("cycle~", {S("cycletab"), F(k_point_a_sample), F(0.0f), L(100)});
    build({c}, {}, {{c, 0}});
    run();
    EXPECT_EQ(captured(c), samples([](int32_t k) {
                  int32_t f = 100 + k % 512;
                  return f < 300 ? float(f + 1) / 1000.0f : 0.0f;
              }));
    // The symbol after the number names the buffer too; "set" with a
    // negative offset reads from frame 0.
    void *d = make("cycle~", {F(k_point_a_sample), S("cycletab")});
    message(d, "set", {S("cycletab"), L(-7)});
    build({d}, {}, {{d, 0}});
    run(1);
    EXPECT_EQ(captured(d), samples([](int32_t k) { return float(k + 1) / 1000.0f; }, k_vs));
    // "set" alone goes back to the cosine.
    message(d, "set");
    build({d}, {}, {{d, 0}});
    run(1);
    EXPECT_EQ(captured(d), samples([](int32_t k) { return point(k); }, k_vs));
    // Double-clicking reaches the buffer.
    message(d, "set", {S("cycletab")});
    object_method(d, gensym("dblclick"));
    EXPECT_EQ(b->dblclicks, 1);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(Cycle, WithoutABufferBehindItsNameItStaysOutOfTheChainAndSaysNothing)
{
    void *c = make("cycle~", {S("nosuchbuffer"), F(440.0f)});
    void *other = make("cycle~", {S("notabuffer")});
    gensym("notabuffer")->s_thing = static_cast<object *>(c); // another class
    build({c, other}, {}, {{c, 0}, {other, 0}});
    EXPECT_EQ(DSPX(dspx_routines)(graph), 0);
    run(2);
    EXPECT_EQ(captured(c), std::vector<float>(2 * k_vs, 0.0f));
    EXPECT_EQ(captured(other), std::vector<float>(2 * k_vs, 0.0f));
    gensym("notabuffer")->s_thing = nullptr;
    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_EQ(posts(), std::vector<std::string>{});
}

// Tables replaced again and again while the audio thread reads them: each old
// one goes only after the routine that may read it has ended (the address
// sanitizer would see a read of a freed table).
TEST_F(Cycle, TablesSwappedWhileTheChainRunsInRealTimeAreFreedOnlyAfterTheirVector)
{
    auto *b = tyxtest::buffer_double_new("swaptab", 2000, 1,
                                         [](int32_t f, int32_t) { return float(f) / 2000.0f; });
    made.push_back(b);
    void *c = make("cycle~", {S("swaptab"), F(1000.0f)});
    build({c}, {}, {{c, 0}});
    ASSERT_EQ(DSPX(dspx_realtime_start)(graph), 0);
    for (int i = 0; i < 300; i++) {
        if (i % 3 == 2)
            message(c, "set");
        else
            message(c, "set", {S("swaptab"), L(i)});
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    DSPX(dspx_realtime_stop)(graph);
    std::vector<float> got = captured(c);
    ASSERT_FALSE(got.empty());
    for (float v : got)
        ASSERT_TRUE(v >= -1.0f && v <= 1.0f) << v;
}

namespace {

// The noise generator written out again: twelve rows, row k drawn every
// 2^(k+1) samples, plus a white draw each sample, from one seed.
struct pink_model {
    uint32_t own = 1974;
    uint32_t &seed; // shared by the instances
    pink_model() : seed(own) {}
    explicit pink_model(uint32_t &shared) : seed(shared) {}
    int32_t rows[12] = {};
    int32_t sum = 0;
    uint32_t index = 0;
    int32_t draw()
    {
        seed = seed * 196314165u + 907633515u;
        return int32_t(seed) >> 8;
    }
    float next()
    {
        index = (index + 1) & 4095;
        if (index) {
            int k = 0;
            while (!(index >> k & 1))
                k++;
            int32_t v = draw();
            sum += v - rows[k];
            rows[k] = v;
        }
        int32_t w = draw();
        return float(sum + w) * float(1.0 / (13.0 * 8388608.0));
    }
};

class Pink : public PluginTest {};

} // namespace

TEST_F(Pink, TheNoiseIsTheRowsSummedAndStartsAsGiven)
{
    void *p = make("pink~");
    void *ramp = make("tyxramp~", {F(1.0f)});
    build({ramp, p}, {{ramp, 0, p, 0}}, {{p, 0}}); // a signal in changes nothing
    run();
    std::vector<float> got = captured(p);
    pink_model m;
    EXPECT_EQ(got, samples([&m](int32_t) { return m.next(); }));
    const float first[] = {0.0085684f, -0.0421736f, -0.0605692f, -0.0196095f};
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR(got[size_t(k)], first[k], 5e-8) << "sample " << k;
    for (float v : got)
        ASSERT_TRUE(v >= -1.0f && v <= 1.0f) << v;
}

TEST_F(Pink, TwoInstancesDrawAlternatelyFromOneGenerator)
{
    void *a = make("pink~");
    void *b = make("pink~");
    build({a, b}, {}, {{a, 0}, {b, 0}});
    run(2);
    // Each routine takes the seed where the other left it, a vector at a time.
    uint32_t seed = 1974;
    pink_model ma(seed), mb(seed);
    std::vector<float> want_a, want_b;
    for (int v = 0; v < 2; v++) {
        for (int k = 0; k < k_vs; k++)
            want_a.push_back(ma.next());
        for (int k = 0; k < k_vs; k++)
            want_b.push_back(mb.next());
    }
    EXPECT_EQ(captured(a), want_a);
    EXPECT_EQ(captured(b), want_b);
}

TEST_F(Pink, ItsSignalMethodIsMarkedUndocumented)
{
    void *p = make("pink~");
    auto *methods = static_cast<hashtab *>(
        class_extra_lookup(object_class(static_cast<object *>(p)), gensym("methods")));
    ASSERT_NE(methods, nullptr);
    void *m = nullptr;
    ASSERT_EQ(hashtab_lookup(methods, gensym("signal"), &m), 0);
    EXPECT_EQ(object_attr_getlong(m, gensym("undocumented")), 1);
}
