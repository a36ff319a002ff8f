// The application shell's start for its tests, on the patcher model's.
#include "support/layers.h"
#include "graphics/text/fontinfo_internal.h"
#include "shell/console/sink_internal.h"
#include "shell/defaults/defaults_internal.h"
#include "shell/menus/interface_internal.h"
#include "shell/menus/sysmenu_internal.h"
#include "shell/options_internal.h"
#include "shell/palettes/objectpalette_internal.h"
#include "shell/prefs/prefs_internal.h"
#include "shell/putback.h"
#include "shell/services/boxcolor_internal.h"
#include "shell/services/desktop_internal.h"
#include "shell/services/keystate_internal.h"
#include "shell/services/localize_internal.h"
#include "shell/services/obsolete_internal.h"
#include "shell/windows/jwind_internal.h"
#include "tyx/preferences.h"

// Describes the shell's steps to the runner, which calls them in the application's order, mixed
// with those of the patcher model and the layers under it. One step hands a shell preference down
// to the font code, and the ready hook at the end adjusts the console sink once the whole start is
// over.
extern const tyxtest::layer tyxtest_layer_patcher;

namespace {

// The legacy font tables check the text encoding when the preference asks.
void encoding_preference()
{
    // The font code gets a function, not a value, so the preference is read when that function is
    // called. The drawing layer lies below the shell, and this lets it ask without depending on
    // the shell.
    fontinfo_setcheckencoding([]() -> t_atom_long { return preferences_getchar("checkencoding"); });
}

// The names before a colon are the application's steps that call several layers: "fontinfo_init"
// itself is the drawing layer's, while its encoding preference belongs here and follows it. "sleep
// value" is the last entry of the whole start order.
const tyxtest::layer_step k_start[] = {
    {"m_obj_init", m_obj_init},
    {"m_obj_init: defaults_init", defaults_init},
    {"m_obj_init: keystate_init", tyx::shell::keystate_init},
    {"m_obj_init: obsolete_init", tyx::shell::obsolete_init},
    {"m_obj_init: clipboard_desktop_init", tyx::shell::clipboard_desktop_init},
    {"fontinfo_init: the encoding preference", encoding_preference},
    {"boxcolor_init", tyx::shell::boxcolor_init},
    {"jpatcher_api_init: palettes_init", tyx::shell::palettes_init},
    {"jpatcher_api_init: localize_init", localize_init},
    {"defaults_startup", defaults_startup},
    {"sysmenu_init", sysmenu_init},
    {"sysmenu_init: interface_bind", tyx::shell::interface_bind},
    {"post_init: sink_init", tyx::console::sink_init},
    {"sleep value", [] { options_setsleep(2); }},
};
constexpr size_t k_start_count = sizeof k_start / sizeof k_start[0];

// preferences_shutdown and defaults_shutdown run near the head of the shut-down order;
// options_shutdown comes later, just before the patchers are freed.
const tyxtest::layer_step k_shutdown[] = {
    {"preferences_shutdown", preferences_shutdown},
    {"defaults_shutdown", defaults_shutdown},
    {"jwind_close_temporaries", jwind_close_temporaries},
    {"options_shutdown", options_shutdown},
};
constexpr size_t k_shutdown_count = sizeof k_shutdown / sizeof k_shutdown[0];

const tyxtest::layer *const k_below[] = {&tyxtest_layer_patcher, nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_shell;
const tyxtest::layer tyxtest_layer_shell = {
    "shell", k_below, k_start, k_start_count, k_shutdown, k_shutdown_count, [] {
        // This must be a ready hook and not a start step, so that it follows sink_init whatever
        // else is linked.
        tyx::console::sink_listen(false);
    }};
