// The drawing layer's shut-down: every part put back (see putback.h).
#include "graphics/putback.h"

#include <initializer_list>

void graphics_shutdown()
{
    for (void (*putback)() : {input_putback, shared_putback, surface_putback, bitwrap_putback,
                              text_putback, live_putback, sketch_putback, frontends_putback})
        putback();
}
