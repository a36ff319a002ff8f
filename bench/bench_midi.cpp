// MIDI input against a plain queue element: a queue element set and run by
// the main loop's queue (the baseline), a note queued on the loopback port and
// taken by the scheduler's poll into a notein box whose outlets lead nowhere
// (the latency from the queue to the box), and packets a second through the
// same road, 64 queued at a time.
#include <benchmark/benchmark.h>

#include "app/startup_internal.h"
#include "boxes/midi/sysmidi_internal.h"
#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "sched/systimer_internal.h"
#include "tyx/classes.h"
#include "tyx/oldinterface.h"
#include "tyx/qelem.h"
#include "tyx/symbols.h"

namespace {

t_midiportinfo *start()
{
    static t_midiportinfo *in = [] {
        tyx_startup_subsystems();
        const char *loopback = "loopback";
        sysmidi_setbuiltins(&loopback, 1);
        sysmidi_init();
        newinstance(gensym("notein"), 0, nullptr); // kept for the whole run
        return sysmidi_nametoport(gensym("loopback"), 1);
    }();
    return in;
}

void count(int *n) { ++*n; }

void BM_QelemRoundTrip(benchmark::State &state)
{
    start();
    int ran = 0;
    qelem *q = qelem_new(&ran, reinterpret_cast<method>(count));
    for (auto _ : state) {
        qelem_set(q);
        sched_dequeue();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations());
    qelem_free(q);
}
BENCHMARK(BM_QelemRoundTrip);

void BM_LoopbackNoteToNotein(benchmark::State &state)
{
    t_midiportinfo *in = start();
    const unsigned char note[] = {0x90, 60, 100};
    double t = 0;
    for (auto _ : state) {
        sysmidi_enqbigpacket(in, note, 0, 3, 1);
        systimer_settime(t += 1);
        sched_poll();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoopbackNoteToNotein);

void BM_LoopbackPacketsASecond(benchmark::State &state)
{
    t_midiportinfo *in = start();
    const unsigned char note[] = {0x90, 60, 100};
    double t = 0;
    for (auto _ : state) {
        for (int i = 0; i < 64; i++)
            sysmidi_enqbigpacket(in, note, 0, 3, 1);
        // The poll takes one packet a pass, up to its throttle of passes.
        for (int i = 0; i < 4; i++) {
            systimer_settime(t += 1);
            sched_poll();
        }
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_LoopbackPacketsASecond);

} // namespace
