// The system brought up one layer at a time, for the test programs of the
// layers below the start-up library: a program links the start of its own
// layer (support/start/<layer>.cpp, library tyxtest_start_<layer>), which
// links the starts of the layers below it, and runs the calls of those
// layers only, in the order the application's chain makes them
// (support/start/order.cpp). The layers above are not there at all, so
// every hook they would register stays unregistered.
//
// A new layer plugs in with one file support/start/<layer>.cpp defining
// tyxtest_layer_<layer> (its calls by name, and the layers right below it),
// its calls placed in order.cpp where the application's chain makes them,
// and one line in support/CMakeLists.txt; its test folder then names it:
// tyx_test_folder(NAME <folder> START <layer>). The application's own tests
// check the tables against the chain (tests/app/test_layerstarts.cpp).
#pragma once

#include <cstddef>

namespace tyxtest {

// One call of a layer's start or shut-down, by the name the order gives it.
struct layer_step {
    const char *name;
    void (*run)();
};

struct layer {
    const char *name;
    const layer *const *below; // the layers right below, null-ended
    const layer_step *start;
    size_t nstart;
    const layer_step *shutdown;
    size_t nshutdown;
    // What the tests of this layer and those above expect of a freshly
    // started system (support/start.h runs it after a test's start).
    void (*ready)();
};

// A place in the application's chain: the call's name and the layer it is
// of ("startup" for the start-up library's own, which no layer start makes).
struct order_entry {
    const char *name;
    const char *layer;
};

struct order_table {
    const order_entry *entries;
    size_t count;
};

order_table start_order();
order_table shutdown_order();

// The layer and every layer below it, lowest first, each once.
size_t layers_below(const layer *top, const layer **out, size_t capacity);

// Runs the start or the shut-down of the layer and those below it, in order.
// A step a table names that the order does not hold (or the order names and
// its layer's table does not) stops the program with a message: the tables
// and the order must agree.
void layers_start(const layer *top);
void layers_shutdown(const layer *top);
// Runs the "ready" of each of those layers, lowest first.
void layers_ready(const layer *top);

} // namespace tyxtest

// The starts of the layers, by name: tyxtest_layer_kernel and the others.
#define TYXTEST_LAYER(name) tyxtest_layer_##name
