// The built-in boxes' start for their tests, on the patcher model's.
#include "support/layers.h"
#include "boxes/classregistry_internal.h"
#include "boxes/debugvalues_internal.h"
#include "boxes/keyboxes_internal.h"
#include "boxes/menubar_internal.h"
#include "boxes/midi/sysmidi_internal.h"
#include "boxes/operators_internal.h"
#include "boxes/putback.h"
#include "kernel/dictionaries/dictionary_internal.h"

extern const tyxtest::layer tyxtest_layer_patcher;

namespace {

// The kernel's dictionaries publish their count on the built-in classes'
// debug-value registry, as the application's start-up has them.
void debugpublish_init() { dictionary_setdebugpublish(tyxdebug_setformat); }

const tyxtest::layer_step k_start[] = {
    {"m_obj_init: qnew_init", qnew_init},
    {"m_obj_init: dictionary_setdebugpublish", debugpublish_init},
    {"obj2_init", obj2_init},
    {"sched_init: sysmidi_bindscheduler", sysmidi_bindscheduler},
    {"key_initclass", key_initclass},
    {"keyup_initclass", keyup_initclass},
    {"internals_initclass", menubar_initclass},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

const tyxtest::layer_step k_shutdown[] = {
    {"boxes_shutdown", boxes_shutdown},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

const tyxtest::layer *const k_below[] = {&tyxtest_layer_patcher, nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_boxes;
const tyxtest::layer tyxtest_layer_boxes = {"boxes",    k_below,          k_start, k_start_count,
                                            k_shutdown, k_shutdown_count, nullptr};
