// drisk~ and the sample buffer, loaded by name and rendered offline, 20
// vectors of 64: grains worked out here from the buffer's frames (exact
// copies without interpolation, the resampling written out again with
// interpolation, within 1e-6), the edges where no position is defined, and
// buffers freed while they are read, under the sanitizers.
#include "plugin_fixture.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "buffer_double.h"

using namespace plugin_test;
using tyxtest::F;
using tyxtest::L;
using tyxtest::S;

namespace {

// Two channels of 4000 frames that tell every frame apart.
float chan0(int32_t f) { return float(f % 1000) / 1000.0f; }
float chan1(int32_t f) { return -float(f) / 4000.0f; }

class Drisk : public PluginTest {
protected:
    // "drisk~ grains <chan>" reading a buffer of 4000 frames, index and pitch
    // constant, both outlets captured, the messages sent before the build.
    void *player(float index, float pitch, std::initializer_list<const char *> settings,
                 t_atom_long chan = 1, int32_t frames = 4000)
    {
        buf = tyxtest::buffer_double_new(
            "grains", frames, 2, [](int32_t f, int32_t h) { return h ? chan1(f) : chan0(f); });
        made.push_back(buf);
        void *d = make("drisk~", {S("grains"), L(chan)});
        for (const char *m : settings) {
            std::string sel(m);
            size_t sp = sel.find(' ');
            atom a = std::string(m).find('.') != std::string::npos
                         ? F(std::stof(sel.substr(sp + 1)))
                         : L(std::stol(sel.substr(sp + 1)));
            message(d, sel.substr(0, sp).c_str(), {a});
        }
        void *in = constant(index), *p = constant(pitch);
        build({in, p, d}, {{in, 0, d, 0}, {p, 0, d, 1}}, {{d, 0}, {d, 1}});
        return d;
    }
    tyxtest::buffer_double *buf = nullptr;
};

// The ramp of a grain of len samples, k samples in.
float ramp(int32_t k, int32_t len) { return float(k % len) / float(len); }

} // namespace

TEST_F(Drisk, WithoutInterpolationAGrainIsACopyOfTheFramesFromTheQuantizedIndex)
{
    void *d = player(1000.4f, 1.0f, {"dur 128", "interp 0"});
    run();
    // The first grain after a build is the cleared grain buffer; each grain
    // after it starts at 968, the multiple of 44 at or below 1000.
    EXPECT_EQ(captured(d, 0),
              samples([](int32_t k) { return k < 128 ? 0.0f : chan0(968 + k % 128); }));
    EXPECT_EQ(captured(d, 1), samples([](int32_t k) { return ramp(k, 128); }));
}

TEST_F(Drisk, RatesAreClampedToAQuarterAndFourAndAPitchOfTwoTakesEverySecondFrame)
{
    struct row {
        float pitch;
        int32_t step_in_quarters;
    };
    for (row r : {row{2.0f, 8}, row{10.0f, 16}, row{0.0f, 1}}) {
        SCOPED_TRACE(r.pitch);
        void *d = player(1000.4f, r.pitch, {"dur 128", "interp 0"}, 2);
        run(4);
        EXPECT_EQ(captured(d, 0), samples(
                                      [&](int32_t k) {
                                          int32_t g = k % 128;
                                          return k < 128 ? 0.0f
                                                         : chan1(968 + g * r.step_in_quarters / 4);
                                      },
                                      4 * k_vs));
    }
}

namespace {

// The grain resampled again: the frame advances by the integer part of the
// rate plus the running fraction, and the sample between frames is linear
// or four-point cubic.
std::vector<float> grain(int32_t start, float p, int32_t len, int interp, float (*ch)(int32_t),
                         int32_t frames)
{
    auto at = [&](int64_t f) { return ch(int32_t(((f % frames) + frames) % frames)); };
    std::vector<float> g;
    int64_t f = start;
    float x = 0;
    int32_t step = 0;
    for (int32_t k = 0; k < len; k++) {
        f += step;
        float y0 = at(f - 1), y1 = at(f), y2 = at(f + 1), y3 = at(f + 2);
        if (interp == 1) {
            g.push_back(y1 + x * (y2 - y1));
        } else {
            float c1 = 0.5f * (y2 - y0);
            float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
            float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
            g.push_back(((c3 * x + c2) * x + c1) * x + y1);
        }
        float a = p + x;
        step = int32_t(a);
        x = a - float(step);
    }
    return g;
}

} // namespace

TEST_F(Drisk, LinearAndCubicGrainsInterpolateBetweenFrames)
{
    for (int interp : {1, 2}) {
        SCOPED_TRACE(interp);
        void *d = player(1000.4f, 1.37f, {"dur 200", interp == 1 ? "interp 1" : "interp 2"});
        run();
        std::vector<float> g = grain(968, 1.37f, 200, interp, chan0, 4000);
        EXPECT_LT(max_difference(captured(d, 0), samples([&](int32_t k) {
                                     return k < 200 ? 0.0f : g[size_t((k - 200) % 200)];
                                 })),
                  1e-6);
    }
}

TEST_F(Drisk, AResetPhaseCountsThatShareOfTheFirstGrainAsPlayed)
{
    void *d = player(1000.4f, 1.0f, {"reset 0.5", "interp 0"});
    run();
    std::vector<float> left = captured(d, 0), right = captured(d, 1);
    ASSERT_EQ(right.size(), size_t(k_samples));
    for (int32_t k = 0; k < 1024; k++) {
        ASSERT_EQ(left[size_t(k)], 0.0f) << k;
        ASSERT_EQ(right[size_t(k)], float(1024 + k) / 2048.0f) << k;
    }
    EXPECT_EQ(left[1024], chan0(968)) << "the first real grain";
}

TEST_F(Drisk, ACleanZeroCrossingWithinHalfAGrainMovesItsStart)
{
    auto *b = tyxtest::buffer_double_new(
        "grains", 4000, 1, [](int32_t f, int32_t) { return f < 1010 ? 0.5f : -0.5f; });
    made.push_back(b);
    for (int zerox : {0, 1}) {
        SCOPED_TRACE(zerox);
        void *d = make("drisk~", {S("grains")});
        message(d, "dur", {L(128)});
        message(d, "interp", {L(0)});
        message(d, "quantize", {L(1)});
        message(d, "zerox", {L(zerox)});
        void *in = constant(1000.0f), *p = constant(1.0f);
        build({in, p, d}, {{in, 0, d, 0}, {p, 0, d, 1}}, {{d, 0}});
        run(4);
        // From 1000, or from the crossing at 1010.
        std::vector<float> got = captured(d, 0);
        EXPECT_EQ(got[128 + 9], zerox ? -0.5f : 0.5f);
        EXPECT_EQ(got[128 + 10], -0.5f);
    }
}

TEST_F(Drisk, AGrainPastTheEndOfTheBufferGoesOnFromFrameZero)
{
    void *d = player(3990.0f, 1.0f, {"dur 128", "interp 0", "quantize 1"});
    run(4);
    EXPECT_EQ(captured(d, 0),
              samples([](int32_t k) { return k < 128 ? 0.0f : chan0((3990 + k % 128) % 4000); },
                      4 * k_vs));
}

// The edges a buffer leaves undefined: no frames plays silence; a channel
// past the buffer's last reads the last.
TEST_F(Drisk, ABufferOfNoFramesIsSilenceAndAChannelPastTheLastReadsTheLast)
{
    void *none = player(10.0f, 1.0f, {"dur 128", "interp 0"}, 1, 0);
    run(4);
    EXPECT_EQ(captured(none, 0), std::vector<float>(4 * k_vs, 0.0f));
    EXPECT_EQ(captured(none, 1), std::vector<float>(4 * k_vs, 0.0f));
    object_free(buf);
    made.erase(std::find(made.begin(), made.end(), buf));

    void *past = player(1000.4f, 1.0f, {"dur 128", "interp 0"}, 5);
    run(4);
    EXPECT_EQ(captured(past, 0),
              samples([](int32_t k) { return k < 128 ? 0.0f : chan1(968 + k % 128); }, 4 * k_vs));
    // "chan" clamps to the buffer's channels.
    message(past, "chan", {L(0)});
    build({past}, {}, {{past, 0}});
    run(4);
    EXPECT_EQ(captured(past, 0)[128], chan0(0)) << "channel 1";
}

TEST_F(Drisk, AFreedBufferIsDroppedAtOnceAndNeverReadAgain)
{
    void *d = player(1000.4f, 1.0f, {"dur 128", "interp 0"});
    run(4);
    // The double frees its samples: a later read would be seen by the
    // address sanitizer.
    object_free(buf);
    made.erase(std::find(made.begin(), made.end(), buf));
    run(4);
    std::vector<float> got = captured(d, 0);
    EXPECT_EQ(std::vector<float>(got.begin() + 4 * k_vs, got.end()),
              std::vector<float>(4 * k_vs, 0.0f));
    EXPECT_EQ(errors(), std::vector<std::string>{});
    // The next build looks for it by name.
    DSPX(dspx_compile)(graph);
    EXPECT_EQ(errors(), std::vector<std::string>{"drisk~: no buffer~ grains"});
}

TEST_F(Drisk, ANegativeTestRateWalksBackThroughTheFramesModuloTheirCount)
{
    auto *b = tyxtest::buffer_double_new("ten", 10, 1, [](int32_t f, int32_t) { return float(f); });
    made.push_back(b);
    void *d = make("drisk~", {S("ten")});
    console_takerows();
    message(d, "test", {F(-1.5f)});
    std::vector<std::string> p = posts();
    ASSERT_EQ(p.size(), size_t(2 + 128));
    EXPECT_EQ(p[0], "Entering test: -1.5");
    EXPECT_EQ(p[1].rfind("buffer = ", 0), 0u);
    EXPECT_EQ(p[2], "0 0 1 --> 0");
    EXPECT_EQ(p[3], "-0.5 9 0 --> 13.5");
    EXPECT_EQ(p[4], "0 7 8 --> 7");
    // Without a buffer only the first line, after the error.
    void *lost = make("drisk~", {S("nothing")});
    console_takerows();
    message(lost, "test", {F(2.0f)});
    EXPECT_EQ(tyxtest::row_texts(),
              (std::vector<std::string>{"drisk~: no buffer~ nothing", "Entering test: 2"}));
}

TEST_F(Drisk, ItsSettingsAreClampedAndBangSaysThree)
{
    void *d = make("drisk~", {S("grains")});
    console_takerows();
    message(d, "reset", {F(3.0f)});
    message(d, "quantize", {L(99999)});
    message(d, "zerox", {L(7)});
    message(d, "interp", {L(5)}); // ignored
    message(d, "bang");
    EXPECT_EQ(posts(), (std::vector<std::string>{"initial phase  = 1", "quantize  = 2205",
                                                 "use zerox  = 1"}));
    message(d, "set", {S("grains")});
    EXPECT_EQ(errors(), std::vector<std::string>{"drisk~: no buffer~ grains"});
}

namespace {

// A WAVE file of 16-bit samples, written out byte by byte.
std::string wave16(int16_t chans, const std::vector<int16_t> &s)
{
    auto u32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data;
    for (int16_t v : s)
        data += u16(uint16_t(v));
    std::string fmt = u16(1) + u16(uint16_t(chans)) + u32(44100) +
                      u32(44100u * 2u * uint32_t(chans)) + u16(uint16_t(2 * chans)) + u16(16);
    std::string body =
        "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(uint32_t(data.size())) + data;
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

class Buffer : public PluginTest {};

} // namespace

TEST_F(Buffer, ASoundFileReadIntoABufferIsWhatItsReadersPlay)
{
    std::vector<int16_t> s;
    for (int f = 0; f < 3000; f++) {
        s.push_back(int16_t(f * 10 - 15000)); // channel 1
        s.push_back(int16_t(-f));             // channel 2
    }
    put("lib/grains.wav", wave16(2, s));
    auto *b = static_cast<t_buffer_obj *>(make("buffer~", {S("snd"), S("grains.wav")}));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{});
    ASSERT_EQ(b->b_frames, 3000);
    ASSERT_EQ(b->b_nchans, 2);
    EXPECT_EQ(gensym("snd")->s_thing, &b->b_obj) << "bound to its name";
    EXPECT_EQ(b->b_samples[2 * 123 + 1], -123.0f / 32768.0f);

    void *d = make("drisk~", {S("snd"), L(1)});
    message(d, "dur", {L(128)});
    message(d, "interp", {L(0)});
    void *in = constant(1000.4f), *p = constant(1.0f);
    build({in, p, d}, {{in, 0, d, 0}, {p, 0, d, 1}}, {{d, 0}});
    run();
    EXPECT_EQ(captured(d), samples([](int32_t k) {
                  return k < 128 ? 0.0f : float((968 + k % 128) * 10 - 15000) / 32768.0f;
              }));

    // What it cannot read is said, and the samples stay.
    console_takerows();
    message(b, "read", {S("nosuch.wav")});
    put("lib/notsound.wav", "RIFF not a wave at all");
    message(b, "read", {S("notsound.wav")});
    std::vector<std::string> e = errors();
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e.front(), "buffer~: snd: can't find nosuch.wav");
    EXPECT_EQ(e.back(), "buffer~: snd: notsound.wav is not a sound file it can read");
    EXPECT_EQ(b->b_frames, 3000);
    message(b, "size", {L(-5)});
    EXPECT_EQ(errors(),
              std::vector<std::string>{"buffer~: snd: -5 frames of 2 channels is out of range"});
    message(b, "size", {L(10), L(1)});
    EXPECT_EQ(b->b_frames, 10);
    EXPECT_EQ(b->b_nchans, 1);
    EXPECT_EQ(b->b_samples[9], 0.0f);
}

// The real buffer freed, and its samples replaced, while drisk~ plays it on
// the audio thread: the player hears the free notice, and no vector reads
// samples that have gone (the address sanitizer watches).
TEST_F(Buffer, FreedOrResizedWhileTheChainRunsInRealTimeItIsNeverReadAfterwards)
{
    void *b = make_own("buffer~", {S("live"), L(4000), L(1)});
    void *d = make("drisk~", {S("live")});
    message(d, "dur", {L(128)});
    void *in = constant(100.0f), *p = constant(1.5f);
    build({in, p, d}, {{in, 0, d, 0}, {p, 0, d, 1}}, {{d, 0}});
    ASSERT_EQ(DSPX(dspx_realtime_start)(graph), 0);
    for (int i = 0; i < 40; i++) {
        message(b, "size", {L(200 + 97 * i), L(1 + i % 3)});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    object_free(b);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    DSPX(dspx_realtime_stop)(graph);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}
