// The real-time mode on an audio device: the chain and the scheduler run from
// the device's callbacks, whatever the size of its buffers; without a device
// that opens, one console line says so and the dummy clock keeps time; and a
// real device where the machine has one.
#include "signalchain_fixture.h"

#include <mutex>

#include "tyx/clocks.h"

using namespace signalchain_test;

namespace {

// A device of the test's own: a thread that asks for `frames` samples of
// `count` channels at a time until closed, and keeps what it was given.
struct fake_device {
    static inline int32_t frames = 100;
    static inline int32_t count = 3;
    static inline const char *refuse = nullptr; // the reason open gives, else it opens
    std::thread thread;
    std::atomic<bool> on{true};
    std::vector<std::vector<float>> played;
    std::thread::id callbacks_on;

    static void *open(double, int32_t, int32_t, t_audiodevice_fn fn, void *arg, char *why,
                      size_t size)
    {
        if (refuse) {
            std::snprintf(why, size, "%s", refuse);
            return nullptr;
        }
        auto *d = new fake_device;
        d->played.resize(size_t(count));
        d->thread = std::thread([d, fn, arg] {
            d->callbacks_on = std::this_thread::get_id();
            std::vector<std::vector<float>> buf(static_cast<size_t>(count),
                                                std::vector<float>(static_cast<size_t>(frames)));
            std::vector<float *> ch;
            for (auto &b : buf)
                ch.push_back(b.data());
            while (d->on.load()) {
                fn(arg, ch.data(), count, frames);
                for (size_t c = 0; c < buf.size(); c++)
                    d->played[c].insert(d->played[c].end(), buf[c].begin(), buf[c].end());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        s_last = d;
        return d;
    }
    static void close(void *p)
    {
        auto *d = static_cast<fake_device *>(p);
        d->on.store(false);
        d->thread.join();
    }
    static inline fake_device *s_last = nullptr;
};

const t_sched_audiodevice k_fake = {fake_device::open, fake_device::close};

struct seen_clock {
    std::atomic<int> fired{0};
    std::thread::id on;
};

void seen_fired(seen_clock *x)
{
    x->on = std::this_thread::get_id();
    x->fired++;
}

class RealTime : public SignalChain {
protected:
    void SetUp() override
    {
        SignalChain::SetUp();
        fake_device::frames = 100;
        fake_device::count = 3;
        fake_device::refuse = nullptr;
        fake_device::s_last = nullptr;
        hook = gensym("__audiodevice");
        machine = hook->s_thing;
    }
    void TearDown() override
    {
        // The graph stops (its device closes) before the test's device goes.
        DSPX(dspx_graph_free)(graph);
        graph = nullptr;
        delete fake_device::s_last;
        hook->s_thing = machine;
        SignalChain::TearDown();
    }
    // A ramp of step 1 fed into "tyxgain~ 2"; the ramp played on channel 0,
    // the ramp and the gain's output both on channel 1.
    void ramp_and_gain()
    {
        atom one = tyxtest::F(1.0f), two = tyxtest::F(2.0f);
        r = object_new_typed(gensym("box"), gensym("tyxramp~"), 1, &one);
        g = object_new_typed(gensym("box"), gensym("tyxgain~"), 1, &two);
        ASSERT_TRUE(r && g);
        graph = DSPX(dspx_graph_new)(k_sr, k_vs);
        DSPX(dspx_graph_add)(graph, r);
        DSPX(dspx_graph_add)(graph, g);
        DSPX(dspx_graph_connect)(graph, r, 0, g, 0);
        DSPX(dspx_output)(graph, r, 0, 0);
        DSPX(dspx_output)(graph, r, 0, 1);
        DSPX(dspx_output)(graph, g, 0, 1);
        DSPX(dspx_capture)(graph, r, 0);
        ASSERT_EQ(DSPX(dspx_compile)(graph), 0);
    }
    void free_objects()
    {
        object_free(r);
        object_free(g);
    }
    symbol *hook = nullptr;
    object *machine = nullptr;
    void *r = nullptr, *g = nullptr;
};

} // namespace

TEST_F(RealTime, TheDeviceCallbacksRunTheChainAndTheSchedulerWhateverTheirBufferSize)
{
    hook->s_thing = reinterpret_cast<object *>(const_cast<t_sched_audiodevice *>(&k_fake));
    ramp_and_gain();
    sched_setoverdrive(1, nullptr);
    seen_clock seen;
    t_clock *c = clock_new(&seen, reinterpret_cast<method>(seen_fired));
    clock_fdelay(c, 20.0);
    console_takerows();
    ASSERT_EQ(DSPX(dspx_realtime_start)(graph), 0);
    EXPECT_EQ(DSPX(dspx_realtime_ondevice)(graph), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    DSPX(dspx_realtime_stop)(graph);
    sched_setoverdrive(0, nullptr);
    EXPECT_EQ(DSPX(dspx_realtime_ondevice)(graph), 0);
    EXPECT_EQ(posts(), std::vector<std::string>{}) << "a device that opens is not remarked on";

    fake_device &d = *fake_device::s_last;
    ASSERT_GE(d.played[0].size(), size_t(10 * k_vs));
    // Buffers of 100 samples cut the vectors of 64 anywhere: the ramp runs on
    // unbroken, and the vectors run are those the device asked for, rounded
    // up to a whole vector.
    for (size_t k = 0; k < d.played[0].size(); k++) {
        ASSERT_EQ(d.played[0][k], float(k)) << "channel 0, sample " << k;
        ASSERT_EQ(d.played[1][k], 3.0f * float(k)) << "channel 1 sums its outputs, sample " << k;
        ASSERT_EQ(d.played[2][k], 0.0f) << "a channel with no output is silent, sample " << k;
    }
    int32_t n = 0;
    DSPX(dspx_captured)(graph, r, 0, &n);
    EXPECT_EQ(size_t(n), (d.played[0].size() + k_vs - 1) / k_vs * k_vs);
    // The scheduler ran from the device's thread.
    EXPECT_EQ(seen.fired.load(), 1);
    EXPECT_EQ(seen.on, d.callbacks_on);
    object_free(c);
    free_objects();
}

TEST_F(RealTime, WithoutADeviceThatOpensOneLineSaysSoAndTheDummyClockKeepsTime)
{
    struct machine_case {
        const char *name;
        bool offered;
        const char *refuse;
        std::string said;
    };
    const machine_case cases[] = {
        {"the device will not open", true, "test: no sound card",
         "dsp: no audio device (test: no sound card): the dummy clock keeps time"},
        {"no device offered", false, nullptr,
         "dsp: no audio device (the application offers none): the dummy clock keeps time"},
    };
    for (const machine_case &mc : cases) {
        SCOPED_TRACE(mc.name);
        fake_device::refuse = mc.refuse;
        hook->s_thing = mc.offered
                            ? reinterpret_cast<object *>(const_cast<t_sched_audiodevice *>(&k_fake))
                            : nullptr;
        ramp_and_gain();
        console_takerows();
        ASSERT_EQ(DSPX(dspx_realtime_start)(graph), 0);
        EXPECT_EQ(DSPX(dspx_realtime_ondevice)(graph), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        DSPX(dspx_realtime_stop)(graph);
        EXPECT_EQ(posts(), std::vector<std::string>{mc.said});
        EXPECT_EQ(errors(), std::vector<std::string>{});
        std::vector<float> ramp = captured(r);
        EXPECT_GT(ramp.size(), size_t(10 * k_vs)) << "the dummy clock ran the vectors";
        for (size_t k = 0; k < ramp.size(); k++)
            ASSERT_EQ(ramp[k], float(k));
        DSPX(dspx_graph_free)(graph);
        graph = nullptr;
        free_objects();
    }
}

TEST_F(RealTime, TheMachinesAudioDeviceWhereItHasOne)
{
    ASSERT_NE(machine, nullptr) << "the application offers its audio output";
    auto *rec = reinterpret_cast<const t_sched_audiodevice *>(machine);
    // Asked first on its own: a machine without a sound card (a build
    // machine) skips the test and says why.
    char why[256] = "";
    int calls = 0;
    auto count_calls = [](void *arg, float *const *ch, int32_t n, int32_t frames) {
        ++*static_cast<int *>(arg);
        for (int32_t c = 0; c < n; c++)
            if (ch[c])
                std::fill(ch[c], ch[c] + frames, 0.0f);
    };
    void *dev = rec->ad_open(k_sr, k_vs, 2, count_calls, &calls, why, sizeof why);
    if (!dev)
        GTEST_SKIP() << "no audio device on this machine: " << why;
    rec->ad_close(dev);

    ramp_and_gain();
    console_takerows();
    auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(DSPX(dspx_realtime_start)(graph), 0);
    EXPECT_EQ(DSPX(dspx_realtime_ondevice)(graph), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    DSPX(dspx_realtime_stop)(graph);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::vector<float> ramp = captured(r);
    double expected_vectors = wall * k_sr / k_vs;
    EXPECT_NEAR(double(ramp.size()) / k_vs, expected_vectors, 0.25 * expected_vectors)
        << "the device asks for vectors at the sample rate";
    for (size_t k = 0; k < ramp.size(); k++)
        ASSERT_EQ(ramp[k], float(k));
    free_objects();
}

namespace {

// A clock that, on the audio thread, waits a while and then frees a signal
// object, as a patcher's clock may.
struct late_free {
    void *x;
    std::atomic<bool> began{false}, done{false};
};

void late_free_fired(late_free *f)
{
    f->began.store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    object_free(f->x);
    f->done.store(true);
}

} // namespace

TEST_F(RealTime, StoppingWhileAClockOnTheAudioThreadFreesAnObjectEndsBoth)
{
    ramp_and_gain();
    sched_setoverdrive(1, nullptr);
    late_free f{g};
    t_clock *c = clock_new(&f, reinterpret_cast<method>(late_free_fired));
    clock_fdelay(c, 10.0);
    ASSERT_EQ(DSPX(dspx_realtime_startclock)(graph), 0);
    while (!f.began.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The graph goes while the clock still waits: its thread ends once the
    // clock has freed the object (which takes the framework's lock).
    DSPX(dspx_graph_free)(graph);
    graph = nullptr;
    sched_setoverdrive(0, nullptr);
    EXPECT_TRUE(f.done.load());
    object_free(c);
    object_free(r);
}
