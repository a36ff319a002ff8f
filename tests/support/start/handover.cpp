// The plug-in interface hand-over's start for the tests above it, on the kernel's: the audio framework's "dsp" object.
#include "support/layers.h"
#include "handover/handover_internal.h"

extern const tyxtest::layer tyxtest_layer_kernel;

namespace {

const tyxtest::layer_step k_start[] = {
    {"dsp_init", handover_dspinit},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

const tyxtest::layer_step k_shutdown[] = {
    {"dsp_shutdown", handover_dspshutdown},
    {"machoglue_close", machoglue_close},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

const tyxtest::layer *const k_below[] = {&tyxtest_layer_kernel, nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_handover;
const tyxtest::layer tyxtest_layer_handover = {"handover", k_below,          k_start, k_start_count,
                                               k_shutdown, k_shutdown_count, nullptr};
