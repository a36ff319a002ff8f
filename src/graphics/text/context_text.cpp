// The font of a context's state, its measuring, and one line of text shown
// at the current point in the toolkit's glyphs.
#include "graphics/context/context_internal.h"
#include "graphics/paths/path_internal.h"
#include "graphics/objects/font_internal.h"
#include "graphics/sources/pattern_internal.h"
#include "graphics/text/engine_internal.h"
#include "graphics/text/faces_internal.h"
#include "tyx/jpath.h"

extern "C" {

void jgraphics_select_jfont(t_jgraphics *g, t_jfont *font)
{
    if (g && font)
        g->state->font.font = font->font;
}

void jgraphics_select_font_face(t_jgraphics *g, const char *family, t_jgraphics_font_slant slant,
                                t_jgraphics_font_weight weight)
{
    if (!g)
        return;
    // The new face keeps the current character height: taking the full
    // height instead would grow the font at every change of face.
    t_jfont *f =
        jfont_create(family, slant, weight, tyx::graphics::text::font_points(g->state->font.font));
    g->state->font.font = f->font;
    jfont_destroy(f);
}

void jgraphics_set_font_size(t_jgraphics *g, double size)
{
    if (g)
        jfont_set_font_size(&g->state->font, size);
}

void jgraphics_set_underline(t_jgraphics *g, char underline)
{
    if (g)
        jfont_set_underline(&g->state->font, underline);
}

void jgraphics_font_extents(t_jgraphics *g, t_jfont_extents *extents)
{
    if (g)
        jfont_extents(&g->state->font, extents);
}

void jgraphics_text_measure(t_jgraphics *g, const char *utf8, double *width, double *height)
{
    if (g)
        jfont_text_measure(&g->state->font, utf8, width, height);
}

void jgraphics_text_measure_wrapped(t_jgraphics *g, const char *utf8, double wrapwidth,
                                    t_atom_long includewhitespace, double *width, double *height,
                                    t_atom_long *numlines)
{
    if (g)
        jfont_text_measure_wrapped(&g->state->font, utf8, wrapwidth, includewhitespace, width,
                                   height, numlines);
}

void jgraphics_show_text(t_jgraphics *g, const char *utf8)
{
    juce::Graphics *target = jgraphics_target(g);
    if (!target || !utf8)
        return;
    double x = 0, y = 0;
    jgraphics_get_current_point(g, &x, &y);
    t_jgraphics_state *st = g->state;
    juce::GlyphArrangement ga;
    ga.addLineOfText(st->font.font, tyx::graphics::text::from_utf8(utf8), static_cast<float>(x),
                     static_cast<float>(y));
    // A line that would land beyond the rasteriser's reach (or at a point
    // that is no number) lands on no surface: nothing is drawn.
    const juce::AffineTransform m = jgraphics_get_user_to_screen_transform(g);
    if (!finite_point({static_cast<float>(x), static_cast<float>(y)}) ||
        !within_reach(ga.getBoundingBox(0, -1, true).transformedBy(m)))
        return;
    target->saveState();
    if (st->source) {
        const juce::FillType *fill =
            st->source->getBrush(st->source_matrix.followedBy(st->base), 1.0f);
        if (!fill) {
            target->restoreState();
            return;
        }
        target->setFillType(*fill);
    }
    ga.draw(*target, m);
    target->restoreState();
}

} // extern "C"
