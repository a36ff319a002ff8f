// Drawing an image surface into a context: between two corners carried
// through the context's transform, or unscaled at the user origin.
#include "graphics/images/images_internal.h"

#include <cmath>

#include "graphics/context/context_internal.h"
#include "graphics/paths/path_internal.h"

namespace {

// The target's Graphics with the context's plain colour, or null.
juce::Graphics *target_for_image(t_jgraphics *g)
{
    juce::Graphics *target = jgraphics_target(g);
    if (target)
        target->setColour(g->state->colour);
    return target;
}

} // namespace

extern "C" {

void jgraphics_image_surface_draw(t_jgraphics *g, t_jsurface *s, t_rect src, t_rect dst)
{
    if (!g)
        return;
    const juce::AffineTransform t = jgraphics_get_user_to_screen_transform(g);
    juce::Point<float> a(float(dst.x), float(dst.y));
    juce::Point<float> b(float(dst.x + dst.width), float(dst.y + dst.height));
    a.applyTransform(t);
    b.applyTransform(t);
    if (!s || !s->image.isValid() || !finite_point(a) || !finite_point(b))
        return;
    // Corners beyond what the rasteriser reaches draw nothing.
    if (!within_reach(juce::Rectangle<float>(a, b)))
        return;
    if (juce::Graphics *target = target_for_image(g))
        target->drawImage(s->image, jgraphics_round(a.x), jgraphics_round(a.y),
                          jgraphics_round(b.x - a.x), jgraphics_round(b.y - a.y),
                          jgraphics_round(src.x), jgraphics_round(src.y),
                          jgraphics_round(src.width), jgraphics_round(src.height), false);
}

} // extern "C"

void jgraphics_image_surface_draw_fast(t_jgraphics *g, t_jsurface *s)
{
    if (!g || !s || !s->image.isValid())
        return;
    juce::Point<float> at(0, 0);
    at.applyTransform(jgraphics_get_user_to_screen_transform(g));
    if (!finite_point(at) || std::fabs(at.x) > k_reach || std::fabs(at.y) > k_reach)
        return;
    if (juce::Graphics *target = target_for_image(g))
        target->drawImageAt(s->image, int(at.x), int(at.y), false);
}
