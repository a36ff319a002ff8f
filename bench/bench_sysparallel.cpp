// What a worker pool costs: executing a task of 8 workers on the pool against
// calling the same worker function 8 times on one thread (the baseline); a
// task of 4 workers (as many as the cores the ratios pin to); and a task of
// one worker, which never leaves the calling thread. Each worker
// sums a small block so that the figures are per task of real, if short, work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "tyx/sysparallel.h"

namespace {

constexpr int k_block = 2048;

struct Work {
    std::vector<uint32_t> data = std::vector<uint32_t>(k_block * 8, 3);
    uint64_t sums[8] = {};
};

void sum_block(t_sysparallel_worker *w)
{
    auto *work = static_cast<Work *>(w->data);
    const uint32_t *p = work->data.data() + w->id * k_block;
    uint64_t s = 0;
    for (int i = 0; i < k_block; i++)
        s += p[i];
    work->sums[w->id] = s;
}

void BM_DirectCalls(benchmark::State &state)
{
    bench_start();
    Work work;
    t_sysparallel_task *task = sysparallel_task_new(&work, (method)sum_block, 8);
    for (auto _ : state) {
        for (int i = 0; i < 8; i++)
            sum_block(task->workers[i]);
        benchmark::DoNotOptimize(work.sums);
    }
    state.SetItemsProcessed(state.iterations());
    object_free(task);
}
BENCHMARK(BM_DirectCalls);

void BM_PoolExecute(benchmark::State &state)
{
    bench_start();
    Work work;
    t_sysparallel_task *task =
        sysparallel_task_new(&work, (method)sum_block, static_cast<t_atom_long>(state.range(0)));
    sysparallel_task_execute(task); // the slot threads start here, once
    for (auto _ : state) {
        sysparallel_task_execute(task);
        benchmark::DoNotOptimize(work.sums);
    }
    state.SetItemsProcessed(state.iterations());
    object_free(task);
}
BENCHMARK(BM_PoolExecute)->Arg(8)->Arg(4)->Arg(1)->UseRealTime();

} // namespace
