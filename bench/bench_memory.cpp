// Small blocks: getbytes and freebytes (and sysmem_newptr and sysmem_freeptr)
// of 24, 200 and 2000 bytes against malloc and free of the same sizes, in the
// same run, on one thread and on four at once. Each iteration takes a batch
// of 64 blocks, writes into each, then frees them in the order they came; the
// pair variant frees each block right after taking it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "bench_support.h"

namespace {

constexpr int kBatch = 64;

struct Ours {
    static void *take(int16_t n) { return getbytes(n); }
    static void give(void *p, int16_t n) { freebytes(p, n); }
};

struct Ptr {
    static void *take(int16_t n) { return sysmem_newptr(n); }
    static void give(void *p, int16_t) { sysmem_freeptr(p); }
};

struct System {
    static void *take(int16_t n) { return std::malloc(size_t(n)); }
    static void give(void *p, int16_t) { std::free(p); }
};

template <class A> void BM_Batch(benchmark::State &state)
{
    bench_start();
    auto n = static_cast<int16_t>(state.range(0));
    void *p[kBatch];
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            p[i] = A::take(n);
            static_cast<char *>(p[i])[0] = char(i);
        }
        benchmark::ClobberMemory();
        for (int i = 0; i < kBatch; ++i)
            A::give(p[i], n);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

template <class A> void BM_Pair(benchmark::State &state)
{
    bench_start();
    auto n = static_cast<int16_t>(state.range(0));
    for (auto _ : state) {
        void *p = A::take(n);
        benchmark::DoNotOptimize(p);
        static_cast<char *>(p)[0] = 1;
        A::give(p, n);
    }
    state.SetItemsProcessed(state.iterations());
}

#define SIZES Arg(24)->Arg(200)->Arg(2000)
BENCHMARK_TEMPLATE(BM_Batch, Ours)->SIZES->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Batch, Ptr)->SIZES->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Batch, System)->SIZES->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Pair, Ours)->SIZES->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Pair, System)->SIZES->Threads(1)->Threads(4)->UseRealTime();

} // namespace
