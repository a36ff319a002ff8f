// The shell's shut-down: every part put back (see putback.h).
#include "shell/putback.h"

#include <initializer_list>

#include "shell/console/sink_internal.h"
#include "shell/defaults/defaults_internal.h"
#include "shell/menus/command_internal.h"
#include "shell/menus/custombar_internal.h"
#include "shell/menus/interface_internal.h"
#include "shell/menus/jmenu_internal.h"
#include "shell/menus/menubar_internal.h"
#include "shell/menus/sysmenu_internal.h"
#include "shell/menus/toolbar_internal.h"
#include "shell/prefs/prefs_internal.h"
#include "shell/services/boxcolor_internal.h"
#include "shell/services/dateformat_internal.h"
#include "shell/services/jargon_internal.h"
#include "shell/services/keystate_internal.h"
#include "shell/services/launcher_internal.h"
#include "shell/services/localize_internal.h"
#include "shell/services/obsolete_internal.h"
#include "shell/services/shortcut_internal.h"
#include "shell/services/sysiac_internal.h"
#include "shell/services/trace_internal.h"
#include "shell/clue/clue_internal.h"
#include "shell/fontpanel/fontpanel_internal.h"
#include "shell/palettes/objectpalette_internal.h"
#include "shell/windows/jwind_internal.h"

void options_shutdown()
{
    using namespace tyx::shell;
    // The object palette, the clue window and the font panel let go of
    // their objects first.
    for (void (*putback)() : {palettes_putback,
                              clue_putback,
                              fontpanel_putback,
                              menubar_putback,
                              custombar_putback,
                              interface_putback,
                              jtoolbars_putback,
                              jmenu_watchers_putback,
                              jmenus_putback,
                              commands_putback,
                              sysmenu_putback,
                              tyx::prefs::editors_putback,
                              defaults_putback,
                              optionsfiles_putback,
                              optionscommands_putback,
                              optionsinterface_putback,
                              optionssched_putback,
                              jargon_putback,
                              shortcut_putback,
                              localize_putback,
                              boxcolor_putback,
                              keystate_putback,
                              obsolete_putback,
                              launcher_putback,
                              dateformat_putback,
                              trace_putback,
                              sysiac_putback,
                              windows_putback,
                              options_putback,
                              tyx::prefs::define_putback,
                              tyx::prefs::builtin_putback,
                              tyx::prefs::file_putback,
                              tyx::console::sink_putback})
        putback();
}
