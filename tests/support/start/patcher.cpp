// The patcher model's start for its tests, on the scheduler's and the drawing layer's.
#include "support/layers.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "patcher/putback.h"
#include "tyx/fontinfo.h"

extern const tyxtest::layer tyxtest_layer_sched;
extern const tyxtest::layer tyxtest_layer_graphics;

namespace {

// The legacy font tables of the drawing layer, which the model's old font
// messages read.
void legacy_fonts()
{
    tyx::patcher::set_legacy_fonts(
        {[](t_atom_long n) { return fontinfo_getname(static_cast<short>(n)); },
         [](double size) { return fontinfo_getsize(static_cast<short>(size)); }});
}

const tyxtest::layer_step k_start[] = {
    {"fontinfo_init: the legacy fonts", legacy_fonts},
    {"jpatcher_api_init", jpatcher_api_init},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

const tyxtest::layer_step k_shutdown[] = {
    {"jpatcher_freeall", jpatcher_freeall},
    {"jpatcher_api_shutdown", jpatcher_api_shutdown},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

const tyxtest::layer *const k_below[] = {&tyxtest_layer_sched, &tyxtest_layer_graphics, nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_patcher;
const tyxtest::layer tyxtest_layer_patcher = {"patcher",  k_below,          k_start, k_start_count,
                                              k_shutdown, k_shutdown_count, nullptr};
