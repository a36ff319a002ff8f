// The platform's start for its tests: the main thread and the critical regions.
#include "support/layers.h"
#include "platform/critical_internal.h"
#include "platform/threads_internal.h"


namespace {

const tyxtest::layer_step k_start[] = {
    {"systhread_init", systhread_init},
    {"critical_new", critical_init},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

const tyxtest::layer_step *const k_shutdown = nullptr;
constexpr size_t k_shutdown_count = 0;

const tyxtest::layer *const k_below[] = {nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_platform;
const tyxtest::layer tyxtest_layer_platform = {"platform", k_below,          k_start, k_start_count,
                                               k_shutdown, k_shutdown_count, nullptr};
