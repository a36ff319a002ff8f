// The parameters' windows' start for their tests, on the parameters', the
// table windows' whose pattern they follow and the data views' (and the
// patcher view's the table builds on): their class set-ups registered before
// the model makes its classes.
#include "parameter/windows/paramwindows_internal.h"
#include "support/layers.h"

extern const tyxtest::layer tyxtest_layer_parameter;
extern const tyxtest::layer tyxtest_layer_dataview;
extern const tyxtest::layer tyxtest_layer_view;
extern const tyxtest::layer tyxtest_layer_tablewindows;

namespace {

const tyxtest::layer_step k_start[] = {
    {"jpatcher_api_init: paramwindows_init", tyx::parameter::paramwindows_init},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

const tyxtest::layer_step k_shutdown[] = {
    {"paramwindows_shutdown", tyx::parameter::paramwindows_shutdown},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

const tyxtest::layer *const k_below[] = {&tyxtest_layer_parameter, &tyxtest_layer_view,
                                         &tyxtest_layer_dataview, &tyxtest_layer_tablewindows,
                                         nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_paramwindows;
const tyxtest::layer tyxtest_layer_paramwindows = {
    "paramwindows", k_below, k_start, k_start_count, k_shutdown, k_shutdown_count, nullptr};
