// Fill, stroke and paint: the path is handed to the toolkit with the base
// transform, which carries it from device space to the target, and the
// source's fill is made for the source matrix followed by the base
// transform.
#include <cmath>

#include "graphics/context/context_internal.h"
#include "graphics/paths/path_internal.h"
#include "graphics/sources/pattern_internal.h"

namespace {

// Gives the target the source's fill for this use; false when the source
// has nothing to draw. Without a source the target keeps what it has.
bool set_fill(t_jgraphics *g, juce::Graphics &target, float alpha)
{
    t_jgraphics_state *st = g->state;
    if (!st->source)
        return true;
    const juce::FillType *fill =
        st->source->getBrush(st->source_matrix.followedBy(st->base), alpha);
    if (!fill)
        return false;
    target.setFillType(*fill);
    return true;
}

juce::PathStrokeType stroke_type(const t_jgraphics_state *st, float width)
{
    auto join = st->line_join == 0   ? juce::PathStrokeType::mitered
                : st->line_join == 1 ? juce::PathStrokeType::curved
                                     : juce::PathStrokeType::beveled;
    auto cap = st->line_cap == 0   ? juce::PathStrokeType::butt
               : st->line_cap == 1 ? juce::PathStrokeType::rounded
                                   : juce::PathStrokeType::square;
    return juce::PathStrokeType(width, join, cap);
}

// The dash lengths scaled to device space, or none when they could not be
// walked: the toolkit steps along the path dash by dash and would never
// finish with no length above 0, nor with dashes too short for single
// precision to advance along a path this long. Such a line is drawn solid.
std::vector<float> device_dashes(const std::vector<float> &dashes, float scale,
                                 const juce::Path &path)
{
    std::vector<float> out;
    float shortest = 0;
    for (float d : dashes) {
        float v = d * scale;
        if (!(v > 0) || !std::isfinite(v))
            v = 0; // the toolkit passes over empty dashes
        else if (shortest == 0 || v < shortest)
            shortest = v;
        out.push_back(v);
    }
    if (shortest == 0)
        return {};
    float length = path.getLength();
    if (!std::isfinite(length) || length / shortest > float(1 << 20))
        return {};
    return out;
}

void fill(t_jgraphics *g)
{
    juce::Graphics *target = jgraphics_target(g);
    if (!target)
        return;
    if (!within_reach(g->path.getBoundsTransformed(g->state->base)))
        return;
    g->path.setUsingNonZeroWinding(g->state->fill_rule == 0);
    if (set_fill(g, *target, 1.0f))
        target->fillPath(g->path, g->state->base);
}

void stroke(t_jgraphics *g)
{
    juce::Graphics *target = jgraphics_target(g);
    if (!target)
        return;
    const t_jgraphics_state *st = g->state;
    if (!st->dashes.empty()) {
        float s = float(jgraphics_scale_factor_from_transform(st->user));
        std::vector<float> dashes = device_dashes(st->dashes, s, g->path);
        if (!dashes.empty() && std::isfinite(st->line_width * s) &&
            within_reach(g->path.getBounds().expanded(float(3 * st->line_width * s + 1)))) {
            juce::Path outline;
            stroke_type(st, float(st->line_width * s))
                .createDashedStroke(outline, g->path, dashes.data(), int(dashes.size()),
                                    juce::AffineTransform(), 1.0f);
            if (within_reach(outline.getBoundsTransformed(st->base)) && set_fill(g, *target, 1.0f))
                target->fillPath(outline, st->base);
            return;
        }
    }
    // The toolkit strokes in target space, so the width is in target pixels.
    float width = float(st->line_width *
                        jgraphics_scale_factor_from_transform(st->user.followedBy(st->base)));
    // Mitred joins reach out up to three widths.
    if (!(width < k_reach) ||
        !within_reach(g->path.getBoundsTransformed(st->base).expanded(3 * width + 1)))
        return;
    g->path.setUsingNonZeroWinding(st->fill_rule == 0);
    if (set_fill(g, *target, 1.0f))
        target->strokePath(g->path, stroke_type(st, width), st->base);
}

} // namespace

double jgraphics_scale_factor_from_transform(const juce::AffineTransform &t)
{
    if (t.isIdentity())
        return 1.0;
    float ax = 0, ay = 0, bx = 0.70710677f, by = 0.70710677f;
    t.transformPoint(ax, ay);
    t.transformPoint(bx, by);
    float dx = bx - ax, dy = by - ay;
    return std::sqrt(double(dx * dx + dy * dy));
}

extern "C" {

void jgraphics_fill_preserve(t_jgraphics *g) { fill(g); }

void jgraphics_fill(t_jgraphics *g)
{
    fill(g);
    if (g)
        g->path.clear();
}

void jgraphics_stroke_preserve(t_jgraphics *g) { stroke(g); }

void jgraphics_stroke(t_jgraphics *g)
{
    stroke(g);
    if (g)
        g->path.clear();
}

void jgraphics_paint_with_alpha(t_jgraphics *g, double alpha)
{
    juce::Graphics *target = jgraphics_target(g);
    if (!target)
        return;
    // NaN too paints nothing.
    float a = alpha > 0 ? (alpha < 1 ? float(alpha) : 1.0f) : 0.0f;
    if (set_fill(g, *target, a))
        target->fillAll();
}

void jgraphics_paint(t_jgraphics *g) { jgraphics_paint_with_alpha(g, 1.0); }

} // extern "C"
