// The font metrics of the patcher model: the ratio of a font's line height
// to its character height, which converts font sizes of files written by
// older versions. Fonts are the drawing layer's, so a box's font name is
// measured in the installed family it is drawn in.
#include "graphics/objects/font_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/jfont.h"

namespace tyx::patcher {

double toolkit_font_ratio(symbol *fontname, double size)
{
    if (!fontname || !(size > 0))
        return 0;
    t_jfont *f = jfont_create(fontname->s_name, 0, 0, size);
    if (!f)
        return 0;
    double ratio = jfont_get_heighttocharheightratio(f);
    double height = f->font.getHeight();
    jfont_destroy(f);
    return height > 0 ? ratio : 0;
}

} // namespace tyx::patcher
