// The text engine's part of the drawing layer's shut-down.
#include "graphics/putback.h"

#include "graphics/text/faces_internal.h"
#include "graphics/text/fontinfo_internal.h"
#include "graphics/text/fontfiles_internal.h"
#include "graphics/text/fonts_internal.h"
#include "graphics/text/switches_internal.h"
#include "graphics/text/typeface_internal.h"

// Hands the shut-down to each part in a fixed order. The switches go first, so text_generation()
// has already moved on when the later parts run.
void text_putback()
{
    using namespace tyx::graphics::text;
    switches_putback();
    fonts_putback();
    fontinfo_putback();
    faces_putback();
    typeface_putback();
    fontfiles_putback();
}
