// The input room's shut-down part.
#include "graphics/input/boxviews_internal.h"
#include "graphics/input/displays_internal.h"
#include "graphics/input/keys_internal.h"
#include "graphics/menus/popupmenu_internal.h"
#include "graphics/putback.h"
#include "graphics/toolkit/desktop_internal.h"
#include "graphics/toolkit/fade_internal.h"

// Shuts down the popup menus and the input layer's parts by calling the putback of each in a fixed
// order, menus first and box views last.
void input_putback()
{
    using namespace tyx::graphics;
    popupmenu_putback();
    fade_putback();
    desktop_putback();
    keys_putback();
    capslock_putback();
    displays_putback();
    boxviews_putback();
}
