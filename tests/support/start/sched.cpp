// The scheduler's start for its tests, on the kernel's.
#include "support/layers.h"
#include "sched/clocks_internal.h"
#include "sched/defer_internal.h"
#include "sched/itm_internal.h"
#include "sched/putback.h"
#include "sched/quittasks_internal.h"
#include "tyx/recovery.h"

// Lists the scheduler's steps for the runner in order.cpp, which finds them by name and fits them
// among those of the other linked layers, with the kernel directly below.
extern const tyxtest::layer tyxtest_layer_kernel;

namespace {

// A step is called with no arguments, so sysexception_set gets its value from a lambda.
const tyxtest::layer_step k_start[] = {
    {"sched_init", sched_init},
    {"itm_initclass", itm_initclass},
    {"defer_init", defer_init},
    {"sysexception_set", [] { sysexception_set(1); }},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

// sched_close and quittask_exec come before the patchers are freed, while sched_shutdown waits
// until files_shutdown is done and runs just before kernel_shutdown.
const tyxtest::layer_step k_shutdown[] = {
    {"sched_close", sched_close},
    {"quittask_exec", quittask_exec},
    {"sched_shutdown", sched_shutdown},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

const tyxtest::layer *const k_below[] = {&tyxtest_layer_kernel, nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_sched;
const tyxtest::layer tyxtest_layer_sched = {"sched",    k_below,          k_start, k_start_count,
                                            k_shutdown, k_shutdown_count, nullptr};
