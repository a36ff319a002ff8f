// Symbol lookup against a standard hash map, and heap blocks against the
// system allocator, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/memory/memory_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

// Times gensym on names that already have a symbol against std::unordered_map, and
// getbytes/freebytes pairs against malloc/free at equal sizes. One shared table, built on the
// first call of names(), runs mess_init and utils_init before it interns its 4,096 names, so both
// lookups walk the same strings in the same order. The getbytes benchmark calls names() just for
// that initialisation.
struct Names {
    std::vector<std::string> text;
    std::unordered_map<std::string, symbol *> map;
    Names()
    {
        mess_init();
        utils_init();
        // Selector-like names of mixed lengths, most sharing a prefix.
        for (int i = 0; i < 4096; ++i) {
            // Multiplying by 7919 modulo the prime 100003 scatters the numbers without repeating
            // one: i = 1 gives attr_7919, 5 gives attr_39595_changed, and 13 wraps to attr_2944.
            std::string n = (i % 3 ? "attr_" : "m") + std::to_string(i * 7919 % 100003);
            if (i % 5 == 0)
                n += "_changed";
            text.push_back(n);
            map.emplace(n, gensym(n.c_str()));
        }
    }
};

Names &names()
{
    static Names n;
    return n;
}

void BM_gensym_existing(benchmark::State &state)
{
    auto &n = names();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gensym(n.text[i].c_str()));
        // The mask takes 4095 back to 0; it works because the table's length, 4096, is a power of
        // two.
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_gensym_existing);

void BM_unordered_map_lookup(benchmark::State &state)
{
    auto &n = names();
    size_t i = 0;
    for (auto _ : state) {
        // Looked up from a C string, as gensym is.
        auto it = n.map.find(n.text[i].c_str());
        benchmark::DoNotOptimize(it->second);
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_unordered_map_lookup);

void BM_getbytes_freebytes(benchmark::State &state)
{
    names();
    // The size is narrowed to int16_t, so an argument must not exceed 32767.
    auto size = static_cast<int16_t>(state.range(0));
    for (auto _ : state) {
        void *p = getbytes(size);
        benchmark::DoNotOptimize(p);
        freebytes(p, size);
    }
}
BENCHMARK(BM_getbytes_freebytes)->Arg(24)->Arg(200)->Arg(4000);

void BM_malloc_free(benchmark::State &state)
{
    auto size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void *p = std::malloc(size);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_malloc_free)->Arg(24)->Arg(200)->Arg(4000);

} // namespace
