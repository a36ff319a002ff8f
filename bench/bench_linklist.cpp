// Linked list speed: a linklist_next loop over 100000 items (the cursor makes
// each step one comparison) against std::list iteration, and sorting 100000
// items by relinking against std::list::sort, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <algorithm>
#include <list>
#include <random>
#include <vector>

#include "bench_support.h"
#include "kernel/containers/linklist_internal.h"
#include "tyx/linklist.h"

namespace {

// Every benchmark here takes its items from one shared, seeded shuffle of pointer-sized integers,
// so both kinds of list walk or sort the same sequence. make_list builds the linklist side and its
// caller must release it with object_free. The walking benchmarks build one list and reuse it for
// all iterations, while the sorting ones build a new list for each iteration with the timer
// paused.
constexpr int kItems = 100000;

// Items are small distinct pointers in shuffled order.
std::vector<intptr_t> &values()
{
    static std::vector<intptr_t> v = [] {
        std::vector<intptr_t> out(kItems);
        // Values run from 16 to 1,600,000. None is zero, since a null item would end the loop in
        // sum_by_next early, and none repeats, since linklist_next is given the item itself rather
        // than its position.
        for (int i = 0; i < kItems; ++i)
            out[i] = (i + 1) * 16;
        std::mt19937 rng(12345);
        std::shuffle(out.begin(), out.end(), rng);
        return out;
    }();
    return v;
}

linklist *make_list()
{
    bench_start();
    linklist *l = linklist_new();
    // The items are integers cast to pointers, so the list must hold them as plain data; using one
    // as an object would dereference an invalid address.
    linklist_flags(l, OBJ_FLAG_DATA);
    for (intptr_t v : values())
        linklist_append(l, reinterpret_cast<void *>(v));
    return l;
}

// One pass over the list by linklist_next.
intptr_t sum_by_next(linklist *l)
{
    intptr_t sum = 0;
    void *item = linklist_getindex(l, 0);
    while (item) {
        sum += reinterpret_cast<intptr_t>(item);
        // One variable supplies the current item and receives the next, so the loop relies on it
        // turning null after the last item.
        linklist_next(l, item, &item);
    }
    return sum;
}

void BM_LinklistNextLoop(benchmark::State &state)
{
    linklist *l = make_list();
    for (auto _ : state)
        benchmark::DoNotOptimize(sum_by_next(l));
    state.SetItemsProcessed(state.iterations() * kItems);
    object_free(l);
}
BENCHMARK(BM_LinklistNextLoop)->Unit(benchmark::kMicrosecond);

// The same loop on a read-only list, which takes no lock per step.
void BM_LinklistNextLoopReadOnly(benchmark::State &state)
{
    linklist *l = make_list();
    // Set only once make_list has done its appends, because those change the list.
    linklist_readonly(l, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(sum_by_next(l));
    state.SetItemsProcessed(state.iterations() * kItems);
    linklist_readonly(l, 0);
    object_free(l);
}
BENCHMARK(BM_LinklistNextLoopReadOnly)->Unit(benchmark::kMicrosecond);

void BM_StdListLoop(benchmark::State &state)
{
    std::list<void *> l;
    for (intptr_t v : values())
        l.push_back(reinterpret_cast<void *>(v));
    for (auto _ : state) {
        intptr_t sum = 0;
        for (void *item : l)
            sum += reinterpret_cast<intptr_t>(item);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StdListLoop)->Unit(benchmark::kMicrosecond);

// Equal items count as in order here, while std::list::sort needs a strict comparison and so gets
// < below. The values are distinct, so both give the same order.
t_atom_long less_equal(void *a, void *b)
{
    return reinterpret_cast<intptr_t>(a) <= reinterpret_cast<intptr_t>(b);
}

void BM_LinklistSort(benchmark::State &state)
{
    for (auto _ : state) {
        // Sorting leaves the list in order, so reusing it would time already sorted input from the
        // second iteration on.
        state.PauseTiming();
        linklist *l = make_list();
        state.ResumeTiming();
        linklist_sort(l, less_equal);
        state.PauseTiming();
        object_free(l);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_LinklistSort)->Unit(benchmark::kMillisecond);

void BM_StdListSort(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::list<void *> l;
        for (intptr_t v : values())
            l.push_back(reinterpret_cast<void *>(v));
        state.ResumeTiming();
        l.sort([](void *a, void *b) {
            return reinterpret_cast<intptr_t>(a) < reinterpret_cast<intptr_t>(b);
        });
        benchmark::DoNotOptimize(l.front());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StdListSort)->Unit(benchmark::kMillisecond);

} // namespace
