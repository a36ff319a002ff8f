// Everyday boxes against direct calls doing the same work, in the same run:
// 800 "+ 1" boxes in 8 chains of 100, fed by a tree of seven "t i i" boxes,
// built from the real classes and connected as cords would connect them (the
// topology bench/make_chain_patcher.py writes as a patcher file); and the
// same 800 additions as plain C++ calls through the same kind of records.
// Messages per second count the 800 additions of one pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/startup_internal.h"
#include "boxes/databoxes_internal.h"
#include "boxes/listboxes_internal.h"
#include "boxes/operators_internal.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

constexpr int kDepth = 3;            // levels of "t i i"
constexpr int kChains = 1 << kDepth; // leaves of the tree
constexpr int kPerChain = 100;       // "+ 1" boxes in each chain
constexpr int kAdders = kChains * kPerChain;

atom long_atom(t_atom_long v)
{
    atom a{};
    a.a_type = A_LONG;
    a.a_w.w_long = v;
    return a;
}

void *make(void *(*ctor)(symbol *, t_atom_long, atom *), std::vector<atom> args)
{
    return ctor(gensym("bench"), t_atom_long(args.size()), args.data());
}

struct Patch {
    outlet *entry = nullptr;     // the cord into the root of the tree
    std::vector<void *> ends;    // an "i" box at the end of each chain
    std::vector<void *> objects; // everything made, kept for the run
};

// Connects outlet k of a box to the left inlet of the next.
void cord(void *from, int k, void *to) { outlet_add(outlet_nth(from, k), to); }

Patch &patch()
{
    static Patch p = [] {
        tyx_startup_subsystems();
        Patch q;
        std::vector<void *> level;
        atom i = {};
        i.a_type = A_SYM;
        i.a_w.w_sym = gensym("i");
        void *root = make(trigger_new, {i, i});
        q.objects.push_back(root);
        level.push_back(root);
        for (int d = 1; d < kDepth; ++d) {
            std::vector<void *> next;
            for (void *t : level)
                for (int k = 0; k < 2; ++k) {
                    void *child = make(trigger_new, {i, i});
                    q.objects.push_back(child);
                    cord(t, k, child);
                    next.push_back(child);
                }
            level.swap(next);
        }
        for (void *t : level)
            for (int k = 0; k < 2; ++k) {
                void *prev = t;
                int out = k;
                for (int n = 0; n < kPerChain; ++n) {
                    void *add = make(plus_new, {long_atom(1)});
                    q.objects.push_back(add);
                    cord(prev, out, add);
                    prev = add;
                    out = 0;
                }
                void *end = integer_new(0);
                q.objects.push_back(end);
                cord(prev, 0, end);
                q.ends.push_back(end);
            }
        q.entry = c_outlet_new(nullptr, ps_int);
        outlet_add(q.entry, root);
        return q;
    }();
    return p;
}

// The value an "i" box at the end of a chain holds.
t_atom_long held(void *intbox)
{
    struct view {
        object ob;
        t_atom_long value;
    };
    return static_cast<view *>(intbox)->value;
}

void BM_boxes_chain(benchmark::State &state)
{
    Patch &p = patch();
    outlet_int(p.entry, 5);
    for (void *e : p.ends)
        if (held(e) != 5 + kPerChain) {
            state.SkipWithError("the chain does not add up");
            return;
        }
    for (auto _ : state)
        outlet_int(p.entry, 1);
    state.SetItemsProcessed(state.iterations() * kAdders);
}
BENCHMARK(BM_boxes_chain);

// The same additions without boxes: each record keeps its two operands, as
// an adder does, and a call per record passes the sum on.
struct adder {
    t_atom_long left;
    t_atom_long right;
};

[[gnu::noinline]] t_atom_long add(adder *x, t_atom_long n)
{
    x->left = n;
    return t_atom_long(uint32_t(n) + uint32_t(x->right));
}

void BM_direct_chain(benchmark::State &state)
{
    std::vector<adder> adders(kAdders, adder{0, 1});
    std::vector<t_atom_long> ends(kChains);
    for (auto _ : state) {
        for (int c = 0; c < kChains; ++c) {
            t_atom_long v = 1;
            adder *a = &adders[size_t(c * kPerChain)];
            for (int n = 0; n < kPerChain; ++n)
                v = add(a + n, v);
            ends[size_t(c)] = v;
        }
        benchmark::DoNotOptimize(ends.data());
    }
    state.SetItemsProcessed(state.iterations() * kAdders);
}
BENCHMARK(BM_direct_chain);

} // namespace
