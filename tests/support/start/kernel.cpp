// The kernel's start for its tests, on the platform's.
#include "support/layers.h"
#include "kernel/console/post_internal.h"
#include "kernel/memory/memory_internal.h"
#include "kernel/messages/msgstack_internal.h"
#include "kernel/messages/proxy_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/objects/putback.h"
#include "kernel/symbols/globalsymbol_internal.h"
#include "kernel/symbols/symbols_internal.h"

// Ties the kernel's start and shut-down functions to the names they have in the application's
// order, with the platform as the one layer directly below. The runner in order.cpp looks the rows
// up by name, so in a test of a higher layer other layers' steps fall between these.
extern const tyxtest::layer tyxtest_layer_platform;

namespace {

const tyxtest::layer_step k_start[] = {
    {"mess_init", mess_init},
    {"utils_init", utils_init},
    {"obex_init", obex_init},
    {"msg_stack_init", msg_stack_init},
    {"proxy_init", proxy_init},
    {"post_init", post_init},
    {"globalsymbol_initclass", globalsymbol_initclass},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

// These two lie far apart in the shut-down order: obex_shutdown is its first entry, while
// kernel_shutdown comes after the other layers have put their state back, with just the
// hand-over's machoglue_close behind it.
const tyxtest::layer_step k_shutdown[] = {
    {"obex_shutdown", obex_shutdown},
    {"kernel_shutdown", kernel_shutdown},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

const tyxtest::layer *const k_below[] = {&tyxtest_layer_platform, nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_kernel;
const tyxtest::layer tyxtest_layer_kernel = {"kernel",   k_below,          k_start, k_start_count,
                                             k_shutdown, k_shutdown_count, nullptr};
