// Signal processing in the application, switched by messages to the object
// bound to "dsp": a patcher that sends "start" when it loads runs every
// signal object of its own and of its subpatchers in real time; "status"
// says how it runs, "stop" ends it. And the pre-process functions
// registered through "dsp_setpreprocess" run once a vector.
#include "signalchain_fixture.h"

#include <regex>

#include "tyx/dispatch.h"

using namespace signalchain_test;

namespace {

class DspMessages : public SignalChain {
protected:
    void SetUp() override
    {
        SignalChain::SetUp();
        // No device, whatever the machine: the run is on the dummy clock.
        hook = gensym("__audiodevice");
        machine = hook->s_thing;
        hook->s_thing = nullptr;
    }
    void TearDown() override
    {
        if (object *dsp = gensym("dsp")->s_thing)
            object_method(dsp, gensym("stop"));
        hook->s_thing = machine;
        SignalChain::TearDown();
    }
    static void send(const char *selector)
    {
        object_method(gensym("dsp")->s_thing, gensym(selector));
    }
    // The vectors run, from the status line (-1 when it is not one saying on).
    static long vectors_said()
    {
        console_takerows();
        send("status");
        std::vector<std::string> said = posts();
        static const std::regex on(
            "dsp: on, 5 signal objects, 44100 Hz, vector size 64, ([0-9]+) vectors, on the dummy "
            "clock");
        std::smatch m;
        if (said.size() != 1 || !std::regex_match(said[0], m, on)) {
            ADD_FAILURE() << "status said " << ::testing::PrintToString(said);
            return -1;
        }
        return std::stol(m[1]);
    }
    symbol *hook = nullptr;
    object *machine = nullptr;
};

} // namespace

TEST_F(DspMessages, APatcherStartsSignalProcessingByMessageAndStopStopsIt)
{
    ASSERT_NE(gensym("dsp")->s_thing, nullptr) << "the audio framework binds its object";
    console_takerows();
    send("status");
    EXPECT_EQ(posts(), std::vector<std::string>{"dsp: off"});

    // Its loadbang sends "start" to dsp through an if box.
    void *p = fileload("dspstart.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    std::vector<std::string> said = posts();
    std::erase_if(said, [](const std::string &t) { return t.rfind("plug-in ", 0) == 0; });
    EXPECT_EQ(said, std::vector<std::string>{
                        "dsp: no audio device (the application offers none): the dummy clock "
                        "keeps time"});
    EXPECT_EQ(errors(), std::vector<std::string>{});
    long first = vectors_said();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    long later = vectors_said();
    EXPECT_GT(later, first) << "vectors run meanwhile";

    // "start" again builds the chain again: it still holds the five objects.
    send("start");
    console_takerows();
    EXPECT_GE(vectors_said(), 0);

    send("stop");
    console_takerows();
    send("status");
    EXPECT_EQ(posts(), std::vector<std::string>{"dsp: off"});
    send("stop");
    EXPECT_EQ(errors(), std::vector<std::string>{}) << "stopping twice is no fault";
    object_free(p);
}

TEST_F(DspMessages, AnObjectFreedWhileProcessingRunsLeavesIt)
{
    void *p = fileload("dspstart.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(vectors_said(), 0);
    // The whole patcher goes while its chain runs: each signal object leaves
    // the running chain before its memory goes.
    object_free(p);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    console_takerows();
    send("status");
    std::vector<std::string> said = posts();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("dsp: on, 0 signal objects", 0), 0u) << said[0];
}

namespace {

struct preprocess_seen {
    std::atomic<int> calls{0};
    std::thread::id on;
};

void preprocess_count(void *arg)
{
    auto *s = static_cast<preprocess_seen *>(arg);
    s->on = std::this_thread::get_id();
    s->calls++;
}

} // namespace

TEST_F(DspMessages, PreProcessFunctionsRunOnceAVectorOnTheAudioThread)
{
    object *published = gensym("dsp_setpreprocess")->s_thing;
    ASSERT_NE(published, nullptr);
    auto setpre =
        reinterpret_cast<void (*)(void (*)(void *), void *)>(reinterpret_cast<void *>(published));
    preprocess_seen seen;
    setpre(preprocess_count, &seen);
    setpre(preprocess_count, &seen); // the same pair counts once
    setpre(nullptr, &seen);          // nothing to call: ignored

    atom one = tyxtest::F(1.0f);
    void *r = object_new_typed(gensym("box"), gensym("tyxramp~"), 1, &one);
    ASSERT_NE(r, nullptr);
    graph = DSPX(dspx_graph_new)(k_sr, k_vs);
    DSPX(dspx_graph_add)(graph, r);
    DSPX(dspx_capture)(graph, r, 0);
    ASSERT_EQ(DSPX(dspx_compile)(graph), 0);
    ASSERT_EQ(DSPX(dspx_realtime_startclock)(graph), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    DSPX(dspx_realtime_stop)(graph);
    int32_t n = 0;
    DSPX(dspx_captured)(graph, r, 0, &n);
    EXPECT_EQ(seen.calls.load(), n / k_vs) << "once a vector";
    EXPECT_NE(seen.on, std::this_thread::get_id());
    // Offline runs are not real time: no pre-process.
    int before = seen.calls.load();
    DSPX(dspx_run)(graph, 3);
    EXPECT_EQ(seen.calls.load(), before);
    object_free(r);
}
