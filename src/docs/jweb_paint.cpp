// The web-page box's placeholder painting.
#include "docs/jweb_paint.h"

#include "tyx/jfont.h"
#include "tyx/jpath.h"
#include "tyx/jrgba.h"
#include "tyx/jvalues.h"
#include "tyx/jtextlayout.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"

namespace tyx::docs {

namespace {

// The layout lives only for this call. When none can be made, this text is skipped and the caller
// carries on.
void line(t_jgraphics *g, const t_jrgba &bg, t_jfont *font, const char *text, double y,
          double width, double height)
{
    t_jtextlayout *layout = jtextlayout_withbgcolor(g, &bg);
    if (!layout)
        return;
    // Centred both ways, on one line cut with an ellipsis when too long.
    jtextlayout_set(layout, text, font, 0, y, width, height,
                    static_cast<t_jgraphics_text_justification>(0x24),
                    static_cast<t_jgraphics_textlayout_flags>(3));
    jtextlayout_draw(layout, g);
    jtextlayout_destroy(layout);
}

} // namespace

void jweb_paint_placeholder(t_jweb *x, t_jgraphics *g, double width, double height)
{
    if (!x || !g)
        return;
    t_jrgba colour = {0, 0, 0, 1};
    // Opaque black is set first, in case the palette call leaves the colour alone. Alpha is forced
    // back to 1 afterwards, whatever the palette put there.
    set_jrgba_from_palette_index(21, &colour);
    colour.alpha = 1;
    jgraphics_set_source_jrgba(g, &colour);
    // A box 100 by 60 is filled from (1, 1) over 98 by 58, which leaves one unit free on each
    // side.
    jgraphics_rectangle(g, 1, 1, width - 2, height - 2);
    jgraphics_fill(g);
    symbol *family = preferences_getsym("system_fontname");
    t_jfont *font = jfont_create(family && family->s_name[0] ? family->s_name : "Arial",
                                 JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 10);
    if (!font)
        return;
    // The bands run from y 10 to 30 and from 20 to 50. They overlap, but the centred texts sit
    // around 20 and 35.
    line(g, colour, font, x->url && x->url->s_name[0] ? x->url->s_name : "jweb", 10, width, 20);
    line(g, colour, font, x->title ? x->title->s_name : "", 20, width, 30);
    jfont_destroy(font);
}

} // namespace tyx::docs
