// Message passing through outlets against direct calls doing the same work,
// in the same run: a chain of 1000 int-passing boxes, and one outlet fanning
// out to 100 receivers. The allocation counters count calls of the system
// allocator per message after warm-up; sending must allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "tyx/classes.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

// ---- counting the system allocator

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
}

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
inline void count()
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void *malloc(size_t n)
{
    count();
    return __libc_malloc(n);
}
void *calloc(size_t n, size_t m)
{
    count();
    return __libc_calloc(n, m);
}
void *realloc(void *p, size_t n)
{
    count();
    return __libc_realloc(p, n);
}
void free(void *p) { __libc_free(p); }
}

namespace {

struct Box {
    object ob;
    outlet *out;
    t_atom_long acc;
};

// The work each box does: keep a running value and pass n + 1 on.
void box_int(Box *x, t_atom_long n)
{
    x->acc += n;
    if (x->out)
        outlet_int(x->out, n + 1);
}

// The same work without outlets.
[[gnu::noinline]] void direct_int(Box *x, t_atom_long n) { x->acc += n; }

mclass *box_class()
{
    static mclass *c = [] {
        bench_start();
        mclass *k = class_new("bench_box", nullptr, nullptr, sizeof(Box), nullptr, 0);
        class_addmethod(k, reinterpret_cast<method>(box_int), "int", A_LONG, 0);
        return k;
    }();
    return c;
}

Box *make_box(bool with_outlet, const char *type)
{
    auto *x = static_cast<Box *>(object_alloc(box_class()));
    x->out = with_outlet ? outlet_new(x, type) : nullptr;
    x->acc = 0;
    return x;
}

// A chain of n boxes, each outlet feeding the next box.
std::vector<Box *> &chain(const char *type)
{
    static std::vector<Box *> typed, untyped;
    std::vector<Box *> &v = type ? typed : untyped;
    if (v.empty()) {
        for (int i = 0; i < 1000; ++i)
            v.push_back(make_box(i < 999, type));
        for (int i = 0; i < 999; ++i)
            outlet_add(v[size_t(i)]->out, v[size_t(i) + 1]);
    }
    return v;
}

// Calls of the system allocator per message, counted over a window of sends
// made after warm-up, outside the timed loop (whose own bookkeeping belongs
// to the benchmark library).
template <class Send> void count_allocations(benchmark::State &state, Send send)
{
    send(); // warm-up
    constexpr int kWindow = 1000;
    g_allocations.store(0);
    g_counting.store(true);
    for (int i = 0; i < kWindow; ++i)
        send();
    g_counting.store(false);
    state.counters["allocs_per_msg"] = double(g_allocations.load()) / kWindow;
}

void BM_chain_outlets(benchmark::State &state)
{
    const char *type = state.range(0) ? "int" : nullptr;
    auto &v = chain(type);
    count_allocations(state, [&] { outlet_int(v[0]->out, 1); });
    for (auto _ : state)
        outlet_int(v[0]->out, 1);
    state.SetItemsProcessed(state.iterations() * 999);
}
BENCHMARK(BM_chain_outlets)->Arg(1)->Arg(0)->ArgName("typed");

void BM_chain_direct(benchmark::State &state)
{
    auto &v = chain("int");
    for (auto _ : state) {
        t_atom_long n = 1;
        for (int i = 1; i < 1000; ++i)
            direct_int(v[size_t(i)], n++);
    }
    state.SetItemsProcessed(state.iterations() * 999);
}
BENCHMARK(BM_chain_direct);

std::pair<Box *, std::vector<Box *>> &fan(const char *type)
{
    static std::pair<Box *, std::vector<Box *>> typed, untyped;
    auto &f = type ? typed : untyped;
    if (!f.first) {
        f.first = make_box(true, type);
        for (int i = 0; i < 100; ++i) {
            f.second.push_back(make_box(false, nullptr));
            outlet_add(f.first->out, f.second.back());
        }
    }
    return f;
}

void BM_fanout_outlets(benchmark::State &state)
{
    const char *type = state.range(0) ? "int" : nullptr;
    auto &f = fan(type);
    count_allocations(state, [&] { outlet_int(f.first->out, 1); });
    for (auto _ : state)
        outlet_int(f.first->out, 1);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_fanout_outlets)->Arg(1)->Arg(0)->ArgName("typed");

void BM_fanout_direct(benchmark::State &state)
{
    auto &f = fan("int");
    for (auto _ : state)
        for (Box *b : f.second)
            direct_int(b, 1);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_fanout_direct);

} // namespace
