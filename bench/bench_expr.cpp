// A chain of sixteen "expr $i1 + 1" stages and, beside it in the same patcher
// file, a chain of sixteen "+ 1" boxes: each message to the first stage makes
// sixteen evaluations and sends. Messages per second of both, the "+ 1" chain
// being the baseline (bench/ratios.py prints the ratio).
//
// Until the operators and the "#N" registry are in the tree, "+ 1" here is a
// box of this file that adds its argument and sends the sum, as the operator
// does.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.h"
#include "boxes/expr_internal.h"
#include "boxes/expr_patchfile.h"
#include "tyx/classes.h"
#include "tyx/inout.h"

namespace {

constexpr int kStages = 16;

struct plus_box {
    object ob;
    outlet *out;
    t_atom_long addend;
};

void plus_int(plus_box *x, t_atom_long n) { outlet_int(x->out, n + x->addend); }

mclass *plus_class()
{
    static mclass *c = [] {
        mclass *k = class_new("bench_plus", nullptr, nullptr, sizeof(plus_box), nullptr, 0);
        class_addmethod(k, TYX_METHOD(plus_int), "int", A_LONG, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

void *plus_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<plus_box *>(object_alloc(plus_class()));
    if (!x)
        return nullptr;
    x->addend = argc > 0 ? atom_getlong(argv) : 0;
    x->out = outlet_new(x, nullptr);
    return x;
}

struct sink_box {
    object ob;
    t_atom_long last;
};

void sink_int(sink_box *x, t_atom_long n) { x->last = n; }

mclass *sink_class()
{
    static mclass *c = [] {
        mclass *k = class_new("bench_exprsink", nullptr, nullptr, sizeof(sink_box), nullptr, 0);
        class_addmethod(k, TYX_METHOD(sink_int), "int", A_LONG, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// The patcher file loaded once, with a sink after each chain's last stage and
// an outlet before its first.
struct World {
    std::unique_ptr<tyxtest::PatchFile> patch;
    outlet *into_expr = nullptr, *into_plus = nullptr;
    sink_box *sink_expr = nullptr, *sink_plus = nullptr;

    World()
    {
        bench_start();
        int n = 0;
        const tyx::boxes::registry_entry *e = expr_registry_entries(&n);
        std::vector<tyx::boxes::registry_entry> entries(e, e + n);
        entries.push_back({"+", TYX_METHOD(plus_new), {A_GIMME, 0}});
        patch = std::make_unique<tyxtest::PatchFile>(TYX_SOURCE_DIR "/bench/data/expr_chain.tyxpat",
                                                     entries);
        into_expr = join(1, kStages, &sink_expr);
        into_plus = join(kStages + 1, 2 * kStages, &sink_plus);
    }

    outlet *join(int first, int last, sink_box **sink)
    {
        void *head = patch->box(("obj-" + std::to_string(first)).c_str());
        void *tail = patch->box(("obj-" + std::to_string(last)).c_str());
        if (!head || !tail)
            return nullptr;
        *sink = static_cast<sink_box *>(object_alloc(sink_class()));
        outlet_add(outlet_nth(tail, 0), *sink);
        outlet *o = outlet_new(nullptr, nullptr);
        outlet_add(o, head);
        return o;
    }
};

World &world()
{
    static World w;
    return w;
}

void BM_ExprChain(benchmark::State &state)
{
    World &w = world();
    if (!w.into_expr) {
        state.SkipWithError("the patcher file did not load");
        return;
    }
    t_atom_long n = 0;
    for (auto _ : state)
        outlet_int(w.into_expr, n++ & 0xFFFF);
    if (w.sink_expr->last != ((n - 1) & 0xFFFF) + kStages)
        state.SkipWithError("wrong result");
    state.SetItemsProcessed(state.iterations() * kStages);
}
BENCHMARK(BM_ExprChain);

void BM_PlusChain(benchmark::State &state)
{
    World &w = world();
    if (!w.into_plus) {
        state.SkipWithError("the patcher file did not load");
        return;
    }
    t_atom_long n = 0;
    for (auto _ : state)
        outlet_int(w.into_plus, n++ & 0xFFFF);
    if (w.sink_plus->last != ((n - 1) & 0xFFFF) + kStages)
        state.SkipWithError("wrong result");
    state.SetItemsProcessed(state.iterations() * kStages);
}
BENCHMARK(BM_PlusChain);

} // namespace
