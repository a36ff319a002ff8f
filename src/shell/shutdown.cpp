// The shell's shut-down: every part put back (see putback.h).
#include "shell/putback.h"

#include <initializer_list>

#include "shell/console/sink_internal.h"
#include "shell/defaults/defaults_internal.h"
#include "shell/prefs/prefs_internal.h"

void options_shutdown()
{
    for (void (*putback)() :
         {defaults_putback, optionsfiles_putback, optionscommands_putback, optionsinterface_putback,
          optionssched_putback, options_putback, tyx::prefs::define_putback,
          tyx::prefs::builtin_putback, tyx::prefs::file_putback, tyx::console::sink_putback})
        putback();
}
