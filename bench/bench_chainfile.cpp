// The 800-box chain of bench/make_chain_patcher.py as a patcher file, loaded
// as the application loads one: a message into its entry makes 800 additions
// in 8 chains fed by a tree of "t i i" boxes. The same file with an
// "expr $i1 + 1" box in place of each "+ 1" beside it. Items are the 800
// boxes of the chains: bench/ratios.py prints the "+ 1" chain's time a box
// against bench_hops' typed hop (the same chain of kernel boxes, built here
// in the same run), and the expression chain's against the "+ 1" chain's.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "app/startup_internal.h"
#include "boxes/expr_patchfile.h"
#include "chain_world.h"
#include "tyx/inout.h"

namespace {

constexpr int kAdders = 800;

struct FileChain {
    std::unique_ptr<tyxtest::PatchFile> patch;
    outlet *entry = nullptr;

    explicit FileChain(const char *file)
    {
        tyx_startup_subsystems();
        patch = std::make_unique<tyxtest::PatchFile>(file);
        if (void *root = patch->box("obj-1")) {
            entry = outlet_new(nullptr, nullptr);
            outlet_add(entry, root);
        }
    }
};

void run_chain(benchmark::State &state, const char *file)
{
    static std::map<std::string, std::unique_ptr<FileChain>> loaded;
    std::unique_ptr<FileChain> &c = loaded[file];
    if (!c)
        c = std::make_unique<FileChain>(file);
    if (!c->entry) {
        state.SkipWithError("the patcher file did not load");
        return;
    }
    if (c->patch->boxcount() != size_t(kAdders + 15)) {
        state.SkipWithError("the patcher file did not load whole");
        return;
    }
    t_atom_long n = 0;
    for (auto _ : state)
        outlet_int(c->entry, n++ & 0xFFFF);
    state.SetItemsProcessed(state.iterations() * kAdders);
}

void BM_FileChainPlus(benchmark::State &state) { run_chain(state, TYX_CHAIN_FILE); }
BENCHMARK(BM_FileChainPlus);

void BM_FileChainExpr(benchmark::State &state) { run_chain(state, TYX_EXPR_CHAIN_FILE); }
BENCHMARK(BM_FileChainExpr);

// bench_hops' typed hop: 800 kernel boxes in one chain, each adding and
// sending on through a typed outlet.
void BM_HopIntTyped(benchmark::State &state)
{
    tyx_startup_subsystems();
    static chain::World *w = new chain::World(kAdders, "int");
    for (auto _ : state)
        chain::box_int(w->first(), 1);
    state.SetItemsProcessed(state.iterations() * kAdders);
}
BENCHMARK(BM_HopIntTyped);

} // namespace
