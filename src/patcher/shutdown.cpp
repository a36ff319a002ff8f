// The patcher model's shut-down: every part put back (see putback.h).
#include "patcher/putback.h"

#include <initializer_list>

void jpatcher_api_shutdown()
{
    for (void (*putback)() :
         {patcherids_putback, patcherhooks_putback, patchernotify_putback, patcherdict_putback,
          patchernew_putback, patcherclass_putback, patchcord_putback, placeholder_putback,
          apiinit_putback, portboxes_putback, sarnwind_putback})
        putback();
}
