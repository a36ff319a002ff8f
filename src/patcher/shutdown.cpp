// The patcher model's shut-down: every part put back (see putback.h).
#include "patcher/putback.h"

#include <initializer_list>

#include "patcher/box/boxlayer_internal.h"
#include "patcher/values/nameddefaults_internal.h"
#include "patcher/cords/astar_internal.h"
#include "patcher/cords/display_internal.h"
#include "patcher/cords/geometry_internal.h"

// Puts the patcher model back part by part: a loop walks a list of function pointers and calls
// them in the order written, so the order of the list is the order of the shut-down. The functions
// return nothing, so no result from one can stop the next.
void jpatcher_api_shutdown()
{
    // An entry must be a plain function that takes and returns nothing, or the list does not
    // compile.
    for (void (*putback)() :
         {patcherids_putback,  patcherhooks_putback, patchernotify_putback, patcherdict_putback,
          patchernew_putback,  patcherclass_putback, patchcord_putback,     placeholder_putback,
          apiinit_putback,     portboxes_putback,    sarnwind_putback,      cordgeometry_putback,
          corddisplay_putback, astar_putback,        boxlayer_putback,      controller_putback,
          undo_putback,        clipboard_putback,    bpatcher_putback,      bpatcherholder_putback,
          preset_putback,      vpreset_putback,      nameddefaults_putback})
        putback();
}
