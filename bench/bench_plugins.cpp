// The shipped signal classes cycle~ and pink~, loaded from their bundles
// through the loader, each alone in a chain rendered offline a vector of 64
// at a time, in ns a sample, against a plain loop doing the same table read
// (a biased double phase, the index and fraction from its bit pattern, one
// multiply-add from a 512-entry table of values and slopes) or the same
// filter (twelve rows drawn at halving rates plus a white draw) over 64
// samples.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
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

constexpr int k_vs = 64;

template <typename F> F fn(const char *name)
{
    return reinterpret_cast<F>(dlsym(handover_audioframework(), name));
}
#define DSPX(name) fn<decltype(&::name)>(#name)

bool started()
{
    static bool ok = [] {
        tyx_startup_subsystems();
        if (!handover_load(TYX_BENCH_FRAMEWORK) || !handover_loadaudio(TYX_BENCH_AUDIO_FRAMEWORK))
            return false;
        path_addpath(tyx::files::path_registerposix(TYX_BENCH_PLUGINS), 0, 0);
        return true;
    }();
    return ok;
}

// A compiled graph of one object of the class, or null.
dspx_graph *alone(const char *cls, int argc, atom *argv)
{
    if (!started())
        return nullptr;
    void *x = object_new_typed(gensym("box"), gensym(cls), argc, argv);
    if (!x)
        return nullptr;
    dspx_graph *g = DSPX(dspx_graph_new)(44100, k_vs);
    DSPX(dspx_graph_add)(g, x);
    return DSPX(dspx_compile)(g) == 0 ? g : nullptr;
}

void render(benchmark::State &state, dspx_graph *g)
{
    if (!g) {
        state.SkipWithError("the chain did not build");
        return;
    }
    auto run = DSPX(dspx_run);
    for (auto _ : state)
        run(g, 1);
    state.SetItemsProcessed(int64_t(state.iterations()) * k_vs);
}

void BM_Cycle(benchmark::State &state)
{
    static dspx_graph *g = [] {
        atom freq;
        atom_setfloat(&freq, 440.0);
        return alone("cycle~", 1, &freq);
    }();
    render(state, g);
}
BENCHMARK(BM_Cycle);

void BM_Pink(benchmark::State &state)
{
    static dspx_graph *g = alone("pink~", 0, nullptr);
    render(state, g);
}
BENCHMARK(BM_Pink);

// ---- the plain loops

struct entry {
    float value, slope;
};

void BM_PlainTableRead(benchmark::State &state)
{
    std::vector<entry> table(512);
    for (int i = 0; i < 512; i++) {
        float a = float(std::cos(i * 0.01227184630308513)),
              b = float(std::cos((i + 1) * 0.01227184630308513));
        table[size_t(i)] = {a, float(double(b - a) * (1.0 / 8388607.0))};
    }
    std::vector<float> out(k_vs);
    double phase = 0, d = 440.0 / 44100.0;
    for (auto _ : state) {
        double s = 1572864.0 + phase;
        for (int k = 0; k < k_vs; k++) {
            uint64_t u;
            std::memcpy(&u, &s, 8);
            auto b = uint32_t(u);
            const entry &e = table[b >> 23];
            out[size_t(k)] = e.value + float(b & 0x7fffff) * e.slope;
            s += d;
        }
        uint64_t u;
        std::memcpy(&u, &s, 8);
        phase = double(uint32_t(u)) * (1.0 / 4294967296.0);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * k_vs);
}
BENCHMARK(BM_PlainTableRead);

void BM_PlainPinkFilter(benchmark::State &state)
{
    uint32_t seed = 1974;
    int32_t rows[12] = {};
    int32_t sum = 0;
    uint32_t index = 0;
    std::vector<float> out(k_vs);
    const float scale = float(1.0 / (13.0 * 8388608.0));
    for (auto _ : state) {
        for (int k = 0; k < k_vs; k++) {
            index = (index + 1) & 4095;
            if (index) {
                int z = __builtin_ctz(index);
                seed = seed * 196314165u + 907633515u;
                int32_t v = int32_t(seed) >> 8;
                sum = int32_t(uint32_t(sum) + uint32_t(v) - uint32_t(rows[z]));
                rows[z] = v;
            }
            seed = seed * 196314165u + 907633515u;
            out[size_t(k)] = float(int32_t(uint32_t(sum) + uint32_t(int32_t(seed) >> 8))) * scale;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * k_vs);
}
BENCHMARK(BM_PlainPinkFilter);

} // namespace
