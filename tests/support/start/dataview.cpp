// The data views' start for their tests, on the patcher view's: their class set-ups registered before the model makes its classes.
#include "support/layers.h"
#include "dataview/dataview_internal.h"
#include "dataview/putback.h"

extern const tyxtest::layer tyxtest_layer_view;

namespace {

const tyxtest::layer_step k_start[] = {
    {"jpatcher_api_init: dataview_init", dataview_init},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

const tyxtest::layer_step k_shutdown[] = {
    {"dataview_shutdown", dataview_shutdown},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

const tyxtest::layer *const k_below[] = {&tyxtest_layer_view, nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_dataview;
const tyxtest::layer tyxtest_layer_dataview = {"dataview", k_below,          k_start, k_start_count,
                                               k_shutdown, k_shutdown_count, nullptr};
