// The real-time mode. While it runs, the graph holds the scheduler through
// the record published as the thing of "__takeover": the scheduler's timer
// thread stands still, and once a vector the thread running vectors moves the
// logical time on by a vector's worth of milliseconds, runs the pre-process
// function registered through "dsp_setpreprocess" and the scheduler's poll, so
// clocks fire from the audio thread, then runs the vector.
//
// What runs the vectors: the machine's audio output device, offered by the
// application as the thing of "__audiodevice", from its callbacks (its
// buffers need not be a whole number of vectors: what a vector made and the
// device has not taken yet waits for its next callback); or, where there is
// no device or it will not open, a thread of the graph's own on a dummy
// clock, which keeps time at the sample rate. The fall-back is said in one
// console line.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "chain.h"
#include "realtime.h"

namespace tyxaudio {

namespace {

// The device's channels: the outputs' channels are numbered from 0.
constexpr int32_t k_device_channels = 2;

template <typename T> T *published(const char *name)
{
    return reinterpret_cast<T *>(gensym(name)->s_thing);
}

struct realtime {
    graph *g = nullptr;
    t_sched_takeover *to = nullptr;
    double now = 0;
    double ms_per_vector = 0;
    const t_sched_audiodevice *hook = nullptr;
    void *device = nullptr;
    // The last vector's outputs by channel, and how much the device took.
    std::vector<float> made;
    int32_t taken = 0;
};

// One vector: time, the scheduler, the vector.
void tick(realtime &r)
{
    if (r.to) {
        r.now += r.ms_per_vector;
        __atomic_store(&r.to->to_logicaltime, &r.now, __ATOMIC_RELAXED);
        preprocess_run();
        if (r.to->to_takepoll)
            r.to->to_takepoll();
    }
    graph_vector(*r.g);
}

// The outputs of the vector just run, mixed by channel.
void collect(realtime &r)
{
    const auto vs = size_t(r.g->vs);
    std::fill(r.made.begin(), r.made.end(), 0.0f);
    bool live = r.g->running.load() != nullptr;
    for (const output &o : r.g->outputs) {
        if (!live || !o.from || o.channel < 0 || o.channel >= k_device_channels)
            continue;
        float *to = r.made.data() + size_t(o.channel) * vs;
        for (size_t i = 0; i < vs; i++)
            to[i] += o.from[i];
    }
    r.taken = 0;
}

void device_callback(void *arg, float *const *channels, int32_t count, int32_t frames)
{
    auto &r = *static_cast<realtime *>(arg);
    const int32_t vs = r.g->vs;
    for (int32_t at = 0; at < frames;) {
        if (r.taken == vs) {
            tick(r);
            collect(r);
        }
        int32_t n = std::min(frames - at, vs - r.taken);
        for (int32_t c = 0; c < count; c++) {
            if (!channels[c])
                continue;
            if (c < k_device_channels)
                std::memcpy(channels[c] + at, r.made.data() + size_t(c) * size_t(vs) + r.taken,
                            sizeof(float) * size_t(n));
            else
                std::memset(channels[c] + at, 0, sizeof(float) * size_t(n));
        }
        r.taken += n;
        at += n;
    }
}

void dummy_loop(realtime *r)
{
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double, std::milli>(r->ms_per_vector));
    auto next = clock::now();
    while (r->g->realtime_on.load()) {
        tick(*r);
        next += period;
        std::this_thread::sleep_until(next);
    }
}

} // namespace

int32_t realtime_start(graph &g, bool device)
{
    if (g.realtime_on.load())
        return -1;
    auto *r = new realtime;
    r->g = &g;
    r->to = published<t_sched_takeover>("__takeover");
    r->ms_per_vector = double(g.vs) * 1000.0 / g.sr;
    r->made.assign(size_t(k_device_channels) * size_t(g.vs), 0.0f);
    r->taken = g.vs;
    if (r->to && r->to->to_settakeover)
        r->to->to_settakeover(&g);
    if (r->to)
        __atomic_load(&r->to->to_logicaltime, &r->now, __ATOMIC_RELAXED);
    g.rt = r;
    g.realtime_on.store(true);
    if (device) {
        r->hook = published<t_sched_audiodevice>("__audiodevice");
        char why[256] = "the application offers none";
        if (r->hook && r->hook->ad_open)
            r->device = r->hook->ad_open(g.sr, g.vs, k_device_channels, device_callback, r, why,
                                         sizeof why);
        if (r->device)
            return 0;
        post("dsp: no audio device (%s): the dummy clock keeps time", why);
    }
    g.realtime = std::thread(dummy_loop, r);
    return 0;
}

bool realtime_ondevice(const graph &g)
{
    return g.realtime_on.load() && g.rt && static_cast<const realtime *>(g.rt)->device;
}

void realtime_stop(graph &g)
{
    if (!g.realtime_on.exchange(false))
        return;
    auto *r = static_cast<realtime *>(g.rt);
    if (r->device)
        r->hook->ad_close(r->device);
    else
        g.realtime.join();
    if (r->to && r->to->to_settakeover)
        r->to->to_settakeover(nullptr);
    g.rt = nullptr;
    delete r;
}

} // namespace tyxaudio
