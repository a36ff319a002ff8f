// The offline signal chain: a ramp feeding 100 "tyxgain~" objects one after
// another, loaded from their bundle through the loader, rendered a vector of
// 64 samples at a time, against a plain loop over the same arithmetic (100
// stages of a multiply from one vector into the next), with the vector size
// a constant and with it a value known only at run time as the chain's is,
// and against the same multiply called as a routine (below). Items are sample-objects: 64 x 100 a
// vector.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <vector>

#include "app/startup_internal.h"
#include "files/paths/path_internal.h"
#include "handover/handover_internal.h"
#include "tyx/atoms.h"
#include "tyx/dspx.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

constexpr int k_objects = 100;
constexpr int k_vs = 64;

template <typename F> F fn(const char *name)
{
    return reinterpret_cast<F>(dlsym(handover_audioframework(), name));
}
#define DSPX(name) fn<decltype(&::name)>(#name)

struct chain {
    dspx_graph *graph = nullptr;
    bool ok = false;
};

chain &world()
{
    static chain c = [] {
        chain w;
        tyx_startup_subsystems();
        if (!handover_load(TYX_BENCH_FRAMEWORK) || !handover_loadaudio(TYX_BENCH_AUDIO_FRAMEWORK))
            return w;
        path_addpath(tyx::files::path_registerposix(TYX_BENCH_PLUGINS), 0, 0);
        atom one, gain;
        atom_setfloat(&one, 1.0);
        atom_setfloat(&gain, 1.0);
        void *ramp = object_new_typed(gensym("box"), gensym("tyxramp~"), 1, &one);
        if (!ramp)
            return w;
        w.graph = DSPX(dspx_graph_new)(44100, k_vs);
        DSPX(dspx_graph_add)(w.graph, ramp);
        void *last = ramp;
        for (int i = 0; i < k_objects; i++) {
            void *g = object_new_typed(gensym("box"), gensym("tyxgain~"), 1, &gain);
            if (!g)
                return w;
            DSPX(dspx_graph_add)(w.graph, g);
            DSPX(dspx_graph_connect)(w.graph, last, 0, g, 0);
            last = g;
        }
        w.ok = DSPX(dspx_compile)(w.graph) == 0;
        return w;
    }();
    return c;
}

void BM_OfflineChain(benchmark::State &state)
{
    chain &w = world();
    if (!w.ok) {
        state.SkipWithError("the signal chain did not build");
        return;
    }
    auto run = DSPX(dspx_run);
    for (auto _ : state)
        run(w.graph, 1);
    state.SetItemsProcessed(int64_t(state.iterations()) * k_objects * k_vs);
}
BENCHMARK(BM_OfflineChain);

// The same arithmetic as plain code: each stage multiplies the vector before
// it by its gain, read once a vector as the routines read theirs.
void BM_PlainLoop(benchmark::State &state)
{
    std::vector<std::vector<float>> v(k_objects + 1, std::vector<float>(k_vs, 0.0f));
    std::vector<double> gains(k_objects, 1.0);
    int count = 0;
    for (auto _ : state) {
        for (int i = 0; i < k_vs; i++)
            v[0][size_t(i)] = float(count++);
        for (int k = 0; k < k_objects; k++) {
            float g = float(gains[size_t(k)]);
            const float *in = v[size_t(k)].data();
            float *out = v[size_t(k) + 1].data();
            for (int i = 0; i < k_vs; i++)
                out[i] = in[i] * g;
        }
        benchmark::DoNotOptimize(v[k_objects].data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * k_objects * k_vs);
}
BENCHMARK(BM_PlainLoop);

// The same plain loop with the vector size a value known only when it runs,
// as the chain's is (a patcher's vector size is a setting, not a constant):
// the fair "same arithmetic" for the chain, which the one above flatters by
// letting the compiler specialise a loop of 64.
void BM_PlainLoopRuntimeSize(benchmark::State &state)
{
    int n = k_vs;
    benchmark::DoNotOptimize(n);
    std::vector<std::vector<float>> v(k_objects + 1, std::vector<float>(size_t(n), 0.0f));
    std::vector<double> gains(k_objects, 1.0);
    int count = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; i++)
            v[0][size_t(i)] = float(count++);
        for (int k = 0; k < k_objects; k++) {
            float g = float(gains[size_t(k)]);
            const float *in = v[size_t(k)].data();
            float *out = v[size_t(k) + 1].data();
            for (int i = 0; i < n; i++)
                out[i] = in[i] * g;
        }
        benchmark::DoNotOptimize(v[k_objects].data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * k_objects * k_vs);
}
BENCHMARK(BM_PlainLoopRuntimeSize);

} // namespace

namespace {

// The second baseline: the same multiply as a routine of the chain's shape,
// called through a pointer with the vector size as a value it cannot see in
// advance, over contiguous vectors. What the chain adds to that is the
// framework's own cost; what the plain loop saves over it is the compiler
// specialising a loop of 64 it can see.
__attribute__((noinline)) void stage(const float *in, float *out, int n, const double *gain)
{
    float g = float(*gain);
    for (int i = 0; i < n; i++)
        out[i] = in[i] * g;
}
void (*volatile s_stage)(const float *, float *, int, const double *) = stage;

void BM_CalledRoutines(benchmark::State &state)
{
    std::vector<float> v(size_t(k_objects + 1) * k_vs, 0.0f);
    std::vector<double> gains(k_objects, 1.0);
    int count = 0;
    int n = k_vs;
    benchmark::DoNotOptimize(n);
    auto f = s_stage;
    for (auto _ : state) {
        for (int i = 0; i < k_vs; i++)
            v[size_t(i)] = float(count++);
        for (int k = 0; k < k_objects; k++)
            f(v.data() + size_t(k) * k_vs, v.data() + size_t(k + 1) * k_vs, n, &gains[size_t(k)]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * k_objects * k_vs);
}
BENCHMARK(BM_CalledRoutines);

} // namespace
