// The real-time mode on a dummy clock: without an audio device, a thread of
// the graph's own keeps time at the sample rate. While it runs it holds the
// scheduler through the record published as the thing of "__takeover": the
// scheduler's timer thread stands still, and once a vector this thread moves
// the logical time on by a vector's worth of milliseconds and runs the
// scheduler's poll, so clocks fire from the audio thread, then runs the
// vector.
#include <chrono>

#include "chain.h"

namespace tyxaudio {

namespace {

t_sched_takeover *scheduler()
{
    static symbol *const s_takeover = gensym("__takeover");
    return reinterpret_cast<t_sched_takeover *>(s_takeover->s_thing);
}

void realtime_loop(graph *g, t_sched_takeover *to)
{
    using clock = std::chrono::steady_clock;
    const double ms_per_vector = double(g->vs) * 1000.0 / g->sr;
    const auto period = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double, std::milli>(ms_per_vector));
    double now = 0;
    if (to)
        __atomic_load(&to->to_logicaltime, &now, __ATOMIC_RELAXED);
    auto next = clock::now();
    while (g->realtime_on.load()) {
        if (to) {
            now += ms_per_vector;
            __atomic_store(&to->to_logicaltime, &now, __ATOMIC_RELAXED);
            if (to->to_takepoll)
                to->to_takepoll();
        }
        graph_vector(*g);
        next += period;
        std::this_thread::sleep_until(next);
    }
}

} // namespace

int32_t realtime_start(graph &g)
{
    if (g.realtime_on.load())
        return -1;
    t_sched_takeover *to = scheduler();
    if (to && to->to_settakeover)
        to->to_settakeover(&g);
    g.realtime_on.store(true);
    g.realtime = std::thread(realtime_loop, &g, to);
    return 0;
}

void realtime_stop(graph &g)
{
    if (!g.realtime_on.exchange(false))
        return;
    g.realtime.join();
    t_sched_takeover *to = scheduler();
    if (to && to->to_settakeover)
        to->to_settakeover(nullptr);
}

} // namespace tyxaudio
