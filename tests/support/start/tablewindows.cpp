// The table windows' start for their tests, on the data views': the console's class set-up registered before the model makes its classes.
#include "support/layers.h"
#include "tablewindows/tablewindows_internal.h"

extern const tyxtest::layer tyxtest_layer_dataview;

namespace {

const tyxtest::layer_step k_start[] = {
    {"jpatcher_api_init: tablewindows_init", tyx::tablewindows::tablewindows_init},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

const tyxtest::layer_step k_shutdown[] = {
    {"tablewindows_shutdown", tyx::tablewindows::tablewindows_putback},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

const tyxtest::layer *const k_below[] = {&tyxtest_layer_dataview, nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_tablewindows;
const tyxtest::layer tyxtest_layer_tablewindows = {
    "tablewindows", k_below, k_start, k_start_count, k_shutdown, k_shutdown_count, nullptr};
