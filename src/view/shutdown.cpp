// The patcher view's shut-down: every part put back (see putback.h).
#include "view/putback.h"

#include <initializer_list>

#include "view/clue_internal.h"
#include "view/colour/colourselector_internal.h"
#include "view/drag/drop_internal.h"
#include "view/drag/jdrag_internal.h"
#include "view/box/boxcaption.h"
#include "view/canvas/canvas_internal.h"
#include "view/lookandfeel/lookandfeel_internal.h"
#include "view/overlay/view_overlays.h"
#include "view/palettes/palettes_internal.h"
#include "view/patcherview/patcherview_insert.h"
#include "view/patcherview/patcherview_internal.h"
#include "view/textfield_internal.h"

// Calls a fixed list of functions that take and return nothing, one after the other.
void view_shutdown()
{
    // The parts are put back in the order written, from the box captions to the palettes, so
    // moving a name changes the order of the shut-down. A part not named here is not put back by
    // this function.
    for (void (*putback)() :
         {tyx::view::boxcaption_putback, tyx::view::overlay_putback, tyx::view::patcherview_putback,
          tyx::view::canvas_putback, tyx::view::jdrag_putback, tyx::view::drop_putback,
          tyx::view::clue_putback, tyx::view::lookandfeel_uninstall, tyx::view::textfield_putback,
          tyx::view::swatches_putback, tyx::view::insert_putback, tyx::view::palettes_putback})
        putback();
}
