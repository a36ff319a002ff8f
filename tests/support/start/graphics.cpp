// The drawing layer's start for its tests, on the file layer's and the hand-over's.
#include "support/layers.h"
#include "graphics/bitwrap/bitwrap_internal.h"
#include "graphics/frontends/mgraphics_internal.h"
#include "graphics/frontends/qd_internal.h"
#include "graphics/images/images_internal.h"
#include "graphics/putback.h"
#include "graphics/sketch/sketch_internal.h"
#include "graphics/text/fontinfo_internal.h"

extern const tyxtest::layer tyxtest_layer_files;
extern const tyxtest::layer tyxtest_layer_handover;

namespace {

// The drawing front ends' classes and the shared patterns, which the
// application makes in the patcher model's order of classes; here, without
// the model, after where it would (with it, they are made already).
void front_ends()
{
    mgraphics_initclass();
    jgraphics_init();
    qd_initclass();
}

const tyxtest::layer_step k_start[] = {
    {"obex_init: sketch_init", sketch_init},
    {"fontinfo_init", fontinfo_init},
    {"jpatcher_api_init: the drawing front ends", front_ends},
    {"bitwrap_init", bitwrap_init},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

const tyxtest::layer_step k_shutdown[] = {
    {"bitwrap_quit", bitwrap_quit},
    {"graphics_shutdown", graphics_shutdown},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

const tyxtest::layer *const k_below[] = {&tyxtest_layer_files, &tyxtest_layer_handover, nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_graphics;
const tyxtest::layer tyxtest_layer_graphics = {"graphics", k_below,          k_start, k_start_count,
                                               k_shutdown, k_shutdown_count, nullptr};
