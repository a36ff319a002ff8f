// A message by name against the same message by cords, in the same run: a
// cord into a "send" box whose name ten "receive" boxes share, against a
// cord into an outlet with ten cords to ten "int" boxes. Messages per second
// count the ten deliveries of one send. A third figure has an "int" box
// behind each receive, so that the message goes on from each: one more hop
// a delivery (the receive's outlet) than by cords.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/startup_internal.h"
#include "boxes/bindingboxes_internal.h"
#include "boxes/databoxes_internal.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "tyx/classes.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

constexpr int kReceivers = 10;

struct World {
    outlet *byname = nullptr;  // the cord into the send of the bare receives
    outlet *onwards = nullptr; // the cord into the send of the receives with ints
    outlet *bycords = nullptr; // the cord into the outlet with ten cords
    outlet *fan = nullptr;     // the outlet with ten cords
    std::vector<void *> bare;  // the ten receives with nothing behind them
    std::vector<void *> ints;  // the ten int boxes behind receives, then by cords
    std::vector<void *> objects;
};

// The value an "int" box holds.
t_atom_long held(void *intbox)
{
    struct view {
        object ob;
        t_atom_long value;
    };
    return static_cast<view *>(intbox)->value;
}

World &world()
{
    static World w = [] {
        tyx_startup_subsystems();
        World q;
        void *send = send_new(gensym("bench_bindings"));
        q.objects.push_back(send);
        q.byname = c_outlet_new(nullptr, ps_int);
        outlet_add(q.byname, send);
        for (int i = 0; i < kReceivers; ++i)
            q.bare.push_back(receive_new(gensym("bench_bindings")));
        void *onwards = send_new(gensym("bench_bindings_onwards"));
        q.objects.push_back(onwards);
        q.onwards = c_outlet_new(nullptr, ps_int);
        outlet_add(q.onwards, onwards);
        for (int i = 0; i < kReceivers; ++i) {
            void *r = receive_new(gensym("bench_bindings_onwards"));
            void *n = integer_new(0);
            outlet_add(outlet_nth(r, 0), n);
            q.objects.push_back(r);
            q.ints.push_back(n);
        }
        // The same fan-out through one outlet of no box, untyped as the
        // binding's outlet is.
        q.fan = c_outlet_new(nullptr, nullptr);
        q.bycords = c_outlet_new(nullptr, ps_int);
        outlet_add(q.bycords, q.fan);
        for (int i = 0; i < kReceivers; ++i) {
            void *n = integer_new(0);
            outlet_add(q.fan, n);
            q.ints.push_back(n);
        }
        return q;
    }();
    return w;
}

bool all_hold(const World &w, size_t from, t_atom_long v)
{
    for (size_t i = from; i < from + kReceivers; ++i)
        if (held(w.ints[i]) != v)
            return false;
    return true;
}

void BM_SendToTenReceives(benchmark::State &state)
{
    World &w = world();
    // Each receive hears it once: an int box behind each, for the check only.
    std::vector<void *> checks;
    for (void *r : w.bare) {
        checks.push_back(integer_new(0));
        outlet_add(outlet_nth(r, 0), checks.back());
    }
    outlet_int(w.byname, 3);
    bool heard = true;
    for (size_t i = 0; i < checks.size(); ++i) {
        heard = heard && held(checks[i]) == 3;
        outlet_rm(outlet_nth(w.bare[i], 0), checks[i]);
        freeobject(checks[i]);
    }
    if (!heard) {
        state.SkipWithError("the receives do not all hear");
        return;
    }
    t_atom_long v = 0;
    for (auto _ : state)
        outlet_int(w.byname, ++v);
    state.SetItemsProcessed(state.iterations() * kReceivers);
}
BENCHMARK(BM_SendToTenReceives);

void BM_SendToTenReceivesOnwards(benchmark::State &state)
{
    World &w = world();
    outlet_int(w.onwards, 3);
    if (!all_hold(w, 0, 3)) {
        state.SkipWithError("the receives do not all pass it on");
        return;
    }
    t_atom_long v = 0;
    for (auto _ : state)
        outlet_int(w.onwards, ++v);
    state.SetItemsProcessed(state.iterations() * kReceivers);
}
BENCHMARK(BM_SendToTenReceivesOnwards);

void BM_OutletWithTenCords(benchmark::State &state)
{
    World &w = world();
    outlet_int(w.bycords, 3);
    if (!all_hold(w, kReceivers, 3)) {
        state.SkipWithError("the cords do not all carry");
        return;
    }
    t_atom_long v = 0;
    for (auto _ : state)
        outlet_int(w.bycords, ++v);
    state.SetItemsProcessed(state.iterations() * kReceivers);
}
BENCHMARK(BM_OutletWithTenCords);

} // namespace
