// The parameters' start for their tests, on the built-in boxes' and the shell's.
#include "support/layers.h"
#include "parameter/parameter_internal.h"
#include "parameter/putback.h"

// Gives the runner the parameters' steps and the two layers they stand on. Although this layer is
// above both, parameter_init runs soon after obex_init, before any step of the boxes or the shell.
extern const tyxtest::layer tyxtest_layer_boxes;
extern const tyxtest::layer tyxtest_layer_shell;

namespace {

const tyxtest::layer_step k_start[] = {
    {"obex_init: parameter_init", parameter_init},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

const tyxtest::layer_step k_shutdown[] = {
    {"obex_shutdown: parameter_free", parameter_free},
    {"parameter_shutdown", parameter_shutdown},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

// Both are listed because neither leads to the other; the patcher layer below each of them is
// collected once.
const tyxtest::layer *const k_below[] = {&tyxtest_layer_boxes, &tyxtest_layer_shell, nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_parameter;
const tyxtest::layer tyxtest_layer_parameter = {
    "parameter", k_below, k_start, k_start_count, k_shutdown, k_shutdown_count, nullptr};
