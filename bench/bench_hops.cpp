// The cost of one hop of message passing: a chain of 800 boxes, allocated as a
// loaded patcher allocates them, each adding its input to a running value and
// sending the value plus one on, against a direct call chain over the same
// boxes doing the same work, in the same run. Typed "int" and "float" outlets
// (the cached-method path) and untyped ones (the method-list walk). Then one
// outlet fanning out to 100 receivers against 100 direct calls.
//
// Items are boxes: ns per item is ns per hop. bench/ratios.py prints each
// against its baseline.
#include <benchmark/benchmark.h>

#include "chain_world.h"

namespace {

using chain::Box;
using chain::World;

constexpr int kBoxes = 800;

World &world(const char *type)
{
    static World *typed_int = nullptr, *typed_float = nullptr, *untyped = nullptr;
    World *&w = !type ? untyped : type[0] == 'i' ? typed_int : typed_float;
    if (!w)
        w = new World(kBoxes, type);
    return *w;
}

void BM_HopInt(benchmark::State &state)
{
    Box *first = world(state.range(0) ? "int" : nullptr).first();
    for (auto _ : state)
        chain::box_int(first, 1);
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_HopInt)->ArgName("typed")->Arg(1)->Arg(0);

void BM_HopIntDirect(benchmark::State &state)
{
    Box *first = world("int").first();
    for (auto _ : state)
        chain::direct_int(first, 1);
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_HopIntDirect);

void BM_HopIntNested(benchmark::State &state)
{
    Box *first = world("int").first();
    for (auto _ : state)
        chain::nested_int(first, 1);
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_HopIntNested);

// The same work as a flat loop of calls, without nesting: the floor that no
// depth-first chain reaches (its returns are all predicted).
[[gnu::noinline]] void work_int(Box *x, t_atom_long n) { x->acc += n; }

void BM_HopIntLoop(benchmark::State &state)
{
    World &w = world("int");
    for (auto _ : state) {
        t_atom_long n = 1;
        for (Box *b : w.boxes)
            work_int(b, n++);
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_HopIntLoop);

void BM_HopFloat(benchmark::State &state)
{
    Box *first = world(state.range(0) ? "float" : nullptr).first();
    for (auto _ : state)
        chain::box_float(first, 1.0);
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_HopFloat)->ArgName("typed")->Arg(1)->Arg(0);

void BM_HopFloatDirect(benchmark::State &state)
{
    Box *first = world("float").first();
    for (auto _ : state)
        chain::direct_float(first, 1.0);
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_HopFloatDirect);

// ---- fan-out

struct Leaf {
    object ob;
    t_atom_long acc;
    void *pad[6];
};

void leaf_int(Leaf *x, t_atom_long n) { x->acc += n; }

[[gnu::noinline]] void leaf_direct(Leaf *x, t_atom_long n) { x->acc += n; }

struct Fan {
    Box *source = nullptr;
    std::vector<Leaf *> leaves;
    std::vector<void (*)(Leaf *, t_atom_long)> fns;
    std::vector<void *> blocks;
};

Fan &fan(const char *type)
{
    static Fan *typed = nullptr, *untyped = nullptr;
    Fan *&f = type ? typed : untyped;
    if (f)
        return *f;
    f = new Fan;
    static mclass *c = [] {
        bench_start();
        mclass *k = class_new("bench_leaf", nullptr, nullptr, sizeof(Leaf), nullptr, 0);
        class_addmethod(k, reinterpret_cast<method>(leaf_int), "int", A_LONG, 0);
        return k;
    }();
    f->source = static_cast<Box *>(object_alloc(chain::box_class()));
    f->source->out = outlet_new(f->source, type);
    for (int i = 0; i < 100; ++i) {
        f->blocks.push_back(sysmem_newptrclear(320));
        f->leaves.push_back(static_cast<Leaf *>(object_alloc(c)));
        f->blocks.push_back(getbytes(40));
        f->fns.push_back(leaf_direct);
    }
    for (Leaf *l : f->leaves)
        outlet_add(f->source->out, l);
    return *f;
}

void BM_FanOut(benchmark::State &state)
{
    outlet *out = fan(state.range(0) ? "int" : nullptr).source->out;
    for (auto _ : state)
        outlet_int(out, 1);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_FanOut)->ArgName("typed")->Arg(1)->Arg(0);

// Newest connection first, as the outlet serves them.
void BM_FanOutDirect(benchmark::State &state)
{
    Fan &f = fan("int");
    for (auto _ : state)
        for (size_t i = f.leaves.size(); i-- > 0;)
            f.fns[i](f.leaves[i], 1);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_FanOutDirect);

} // namespace
