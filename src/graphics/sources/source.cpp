// A context's source and the colour transform of its state.
#include "graphics/context/context_internal.h"
#include "graphics/sources/pattern_internal.h"
#include "graphics/values/colour_internal.h"

namespace {

// The toolkit Graphics keeps a copy of the fill it was last given; letting
// go of a source leaves it on the plain colour, as a Graphics with no fill
// of its own draws in its colour.
void release_source(t_jgraphics *g)
{
    t_jgraphics_state *st = g->state;
    if (!st->source)
        return;
    if (juce::Graphics *target = jgraphics_target(g))
        target->setColour(st->colour);
    jgraphics_pattern_destroy(st->source);
    st->source = nullptr;
}

} // namespace

void jgraphics_apply_color_transform(t_jgraphics *g, double *red, double *green, double *blue,
                                     double *alpha)
{
    if (!g || !red || !green || !blue || !alpha)
        return;
    const t_jcolortransform &ct = g->state->colortransform;
    *red = *red * ct.red_scale + ct.red_offset;
    *green = *green * ct.green_scale + ct.green_offset;
    *blue = *blue * ct.blue_scale + ct.blue_offset;
    *alpha = *alpha * ct.alpha_scale + ct.alpha_offset;
}

extern "C" {

void jgraphics_set_source(t_jgraphics *g, t_jpattern *source)
{
    if (!g || source == g->state->source)
        return;
    release_source(g);
    if (source) {
        g->state->source = jgraphics_pattern_reference(source);
        g->state->source_matrix = g->state->user;
    }
}

void jgraphics_set_source_rgba(t_jgraphics *g, double red, double green, double blue, double alpha)
{
    if (!g)
        return;
    t_jgraphics_state *st = g->state;
    jgraphics_apply_color_transform(g, &red, &green, &blue, &alpha);
    // A solid source that no one else holds takes the new colour itself: no
    // one could tell it from a new pattern, and boxes set a colour for
    // nearly every figure they draw.
    if (st->source && st->source->refcount == 1 &&
        st->source->getType() == JGRAPHICS_PATTERN_TYPE_SOLID) {
        if (juce::Graphics *target = jgraphics_target(g))
            target->setColour(st->colour);
        auto *solid = static_cast<t_jpattern_solid *>(st->source);
        solid->red = red;
        solid->green = green;
        solid->blue = blue;
        solid->alpha = alpha;
        solid->matrix = juce::AffineTransform();
        solid->extend = JGRAPHICS_EXTEND_NONE;
        solid->clearBrush();
    } else {
        release_source(g);
        st->source = jgraphics_pattern_create_rgba(red, green, blue, alpha);
    }
    st->colour = juce_color_from_doubles(red, green, blue, alpha);
}

void jgraphics_set_source_rgb(t_jgraphics *g, double red, double green, double blue)
{
    jgraphics_set_source_rgba(g, red, green, blue, 1.0);
}

void jgraphics_set_source_jrgba(t_jgraphics *g, const t_jrgba *rgba)
{
    if (rgba)
        jgraphics_set_source_rgba(g, rgba->red, rgba->green, rgba->blue, rgba->alpha);
}

void jgraphics_set_source_surface(t_jgraphics *g, t_jsurface *surface)
{
    if (!g)
        return;
    t_jpattern *p = jgraphics_pattern_create_for_surface(surface);
    jgraphics_set_source(g, p);
    jgraphics_pattern_destroy(p);
}

void jgraphics_scale_source_rgba(t_jgraphics *g, double redscale, double greenscale,
                                 double bluescale, double alphascale)
{
    if (!g)
        return;
    t_jcolortransform &ct = g->state->colortransform;
    ct.red_scale *= redscale;
    ct.green_scale *= greenscale;
    ct.blue_scale *= bluescale;
    ct.alpha_scale *= alphascale;
}

void jgraphics_translate_source_rgba(t_jgraphics *g, double redoffset, double greenoffset,
                                     double blueoffset, double alphaoffset)
{
    if (!g)
        return;
    t_jcolortransform &ct = g->state->colortransform;
    ct.red_offset += redoffset;
    ct.green_offset += greenoffset;
    ct.blue_offset += blueoffset;
    ct.alpha_offset += alphaoffset;
}

} // extern "C"
