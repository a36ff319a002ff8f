// The patcher view's start for its tests, on the built-in boxes' and the shell's: its class set-ups registered before the model makes its classes.
#include "support/layers.h"
#include "view/putback.h"
#include "view/colour/colourselector_internal.h"
#include "view/view_internal.h"

extern const tyxtest::layer tyxtest_layer_boxes;
extern const tyxtest::layer tyxtest_layer_shell;

namespace {

const tyxtest::layer_step k_start[] = {
    {"jpatcher_api_init: view_init", view_init},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

const tyxtest::layer_step k_shutdown[] = {
    {"swatches_shutdown", tyx::view::swatches_shutdown},
    {"view_shutdown", view_shutdown},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

const tyxtest::layer *const k_below[] = {&tyxtest_layer_boxes, &tyxtest_layer_shell, nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_view;
const tyxtest::layer tyxtest_layer_view = {"view",     k_below,          k_start, k_start_count,
                                           k_shutdown, k_shutdown_count, nullptr};
