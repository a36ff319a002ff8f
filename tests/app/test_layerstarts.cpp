// The starts of the layers for their test programs (support/layers.h) follow
// the application's own chains: every call of the order names a step of the
// chain, in the chain's order; every step a test process runs has its calls
// in the order; and each layer's table holds exactly the calls the order
// gives it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/startup_internal.h"
#include "support/layers.h"

// Compares tables of names by text. One pair of tests walks the application's start and shut-down
// chains next to the tests' order tables, and the other checks the order tables against each
// layer's own steps in both directions. A last test checks which layers are gathered for a single
// one. The full call name with its layer links an order entry to a layer's table, while only the
// part before the colon links it to a chain step.
extern const tyxtest::layer tyxtest_layer_platform, tyxtest_layer_kernel, tyxtest_layer_sched,
    tyxtest_layer_files, tyxtest_layer_handover, tyxtest_layer_graphics, tyxtest_layer_patcher,
    tyxtest_layer_boxes, tyxtest_layer_shell, tyxtest_layer_parameter, tyxtest_layer_view,
    tyxtest_layer_dataview, tyxtest_layer_docs;

namespace {

// A layer left out of this list has its own table unchecked, and its entries in the order fail as
// being "of no layer".
const tyxtest::layer *const k_layers[] = {
    &tyxtest_layer_platform,  &tyxtest_layer_kernel,   &tyxtest_layer_sched,
    &tyxtest_layer_files,     &tyxtest_layer_handover, &tyxtest_layer_graphics,
    &tyxtest_layer_patcher,   &tyxtest_layer_boxes,    &tyxtest_layer_shell,
    &tyxtest_layer_parameter, &tyxtest_layer_view,     &tyxtest_layer_dataview,
    &tyxtest_layer_docs};

// The step of the chain a call of the order belongs to: its name up to ": ".
std::string step_of(const char *call)
{
    // "files: open" gives "files"; a name without ": " is the step's name as a whole.
    const char *colon = std::strstr(call, ": ");
    return colon ? std::string(call, colon) : std::string(call);
}

void expect_follows(startup_table chain, tyxtest::order_table order, const char *which)
{
    // Steps without the STARTUP_ANY_PROCESS bit are dropped first, so an order entry that names
    // one fails below as unknown.
    std::vector<std::string> steps;
    for (size_t i = 0; i < chain.count; i++)
        if (chain.steps[i].where & STARTUP_ANY_PROCESS)
            steps.push_back(chain.steps[i].name);
    size_t at = 0;
    std::set<std::string> named;
    for (size_t e = 0; e < order.count; e++) {
        std::string step = step_of(order.entries[e].name);
        named.insert(step);
        size_t found = at;
        while (found < steps.size() && steps[found] != step)
            ++found;
        // The assertion returns from this function at the first misplaced call, so the check for
        // steps without a call is then not reached.
        ASSERT_LT(found, steps.size())
            << which << ": \"" << order.entries[e].name
            << "\" names no step of the chain a test process runs, or comes out of its order"
            << (e ? std::string(" (after \"") + order.entries[e - 1].name + "\")" : "");
        // The search resumes at the matched step, not after it, so one step may have several calls
        // in a row. With steps A, B, C, the calls "A: x", "A: y", "C" match at 0, 0, 2; a later
        // "A" would find nothing from 2 on.
        at = found;
    }
    for (const std::string &step : steps)
        EXPECT_TRUE(named.count(step)) << which << ": the chain's step \"" << step
                                       << "\" has no call in support/start/order.cpp";
}

void expect_tables_match(tyxtest::order_table order, bool start, const char *which)
{
    // "startup" is accepted as a layer in the order though no table in k_layers need carry it;
    // such entries then skip the count below.
    std::set<std::string> layer_names = {"startup"};
    for (const tyxtest::layer *l : k_layers) {
        layer_names.insert(l->name);
        const tyxtest::layer_step *steps = start ? l->start : l->shutdown;
        size_t count = start ? l->nstart : l->nshutdown;
        for (size_t k = 0; k < count; k++) {
            bool placed = false;
            for (size_t e = 0; e < order.count && !placed; e++)
                placed = !std::strcmp(order.entries[e].name, steps[k].name) &&
                         !std::strcmp(order.entries[e].layer, l->name);
            EXPECT_TRUE(placed) << which << ": layer " << l->name << "'s step \"" << steps[k].name
                                << "\" has no place of that layer in the order";
        }
    }
    for (size_t e = 0; e < order.count; e++) {
        const tyxtest::order_entry &entry = order.entries[e];
        EXPECT_TRUE(layer_names.count(entry.layer))
            << which << ": \"" << entry.name << "\" is of no layer (" << entry.layer << ")";
        for (const tyxtest::layer *l : k_layers) {
            if (std::strcmp(l->name, entry.layer))
                continue;
            const tyxtest::layer_step *steps = start ? l->start : l->shutdown;
            size_t count = start ? l->nstart : l->nshutdown, n = 0;
            // Counting, rather than stopping at the first match, also catches a step listed twice
            // in a layer's table.
            for (size_t k = 0; k < count; k++)
                n += !std::strcmp(steps[k].name, entry.name);
            EXPECT_EQ(n, 1u) << which << ": layer " << l->name << " should have one step \""
                             << entry.name << "\"";
        }
    }
}

} // namespace

TEST(LayerStarts, TheOrderFollowsTheApplicationsChains)
{
    expect_follows(startup_chain(), tyxtest::start_order(), "start");
    expect_follows(shutdown_chain(), tyxtest::shutdown_order(), "shut-down");
}

TEST(LayerStarts, EachLayersTableHoldsTheCallsTheOrderGivesIt)
{
    expect_tables_match(tyxtest::start_order(), true, "start");
    expect_tables_match(tyxtest::shutdown_order(), false, "shut-down");
}

// Below the whole chain: a layer's start takes the layers right below it and
// each of those once, lowest first.
TEST(LayerStarts, ALayerBringsTheLayersBelowItOnceLowestFirst)
{
    const tyxtest::layer *got[32];
    size_t n = tyxtest::layers_below(&tyxtest_layer_view, got, 32);
    std::vector<std::string> names;
    for (size_t i = 0; i < n; i++)
        names.push_back(got[i]->name);
    // The layer asked for comes last itself. "parameter" stands before "view" in k_layers but is
    // not expected here, so the result is not simply a prefix of that list.
    EXPECT_EQ(names, (std::vector<std::string>{"platform", "kernel", "sched", "files", "handover",
                                               "graphics", "patcher", "boxes", "shell", "view"}));
}
