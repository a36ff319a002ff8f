// The fast figures, drawn straight through the toolkit in the plain colour
// with no path, fill or stroke outline, and the diagonal hatching of a
// rectangle.
#include <algorithm>
#include <cmath>

#include "graphics/context/context_internal.h"
#include "graphics/paths/path_internal.h"
#include "graphics/values/matrix_internal.h"

namespace {

// The target set to the plain colour, or null.
juce::Graphics *plain_target(t_jgraphics *g)
{
    juce::Graphics *target = jgraphics_target(g);
    if (target)
        target->setColour(g->state->colour);
    return target;
}

// Hatching never draws more strokes than this. The strokes that can reach
// the rectangle number (width + height) / (2.5 spacing), so for rectangles
// of up to 250,000 units hatched at a spacing of 1 or more the bound only
// drops strokes that lie wholly to the rectangle's right.
constexpr int k_most_hatches = 100000;

} // namespace

void jgraphics_diagonal_line_fill(t_jgraphics *g, double spacing, const t_rect *rect)
{
    if (!g || !rect)
        return;
    const double w = rect->width, h = rect->height;
    // Not above 0 (NaN too): the strokes would never reach the limit.
    if (!(w > 0) || !(h > 0) || !(spacing > 0) || !std::isfinite(w) || !std::isfinite(h) ||
        !std::isfinite(spacing))
        return;
    jgraphics_save(g);
    jgraphics_scale(g, w, w);
    jgraphics_set_line_width(g, spacing / w);
    const double e = h / w;
    const double limit = std::max(2 * w / h, 2 * e);
    const double step = 2.5 * spacing / w;
    int n = 0;
    for (double pos = 0; pos < limit && n < k_most_hatches; pos = ++n * step) {
        jgraphics_move_to(g, pos, rect->y);
        jgraphics_rel_line_to(g, -e, e);
        jgraphics_stroke(g);
    }
    jgraphics_restore(g);
}

extern "C" {

void jgraphics_rectangle_fill_fast(t_jgraphics *g, double x, double y, double width, double height)
{
    juce::Graphics *target = plain_target(g);
    if (!target)
        return;
    juce::AffineTransform t = jgraphics_get_user_to_screen_transform(g);
    juce::Point<float> p1 = transformed(t, x, y), p2 = transformed(t, x + width, y + height);
    if (!within_reach(juce::Rectangle<float>(p1, p2)))
        return;
    target->fillRect(jgraphics_round(p1.x), jgraphics_round(p1.y), jgraphics_round(p2.x - p1.x),
                     jgraphics_round(p2.y - p1.y));
}

void jgraphics_rectangle_draw_fast(t_jgraphics *g, double x, double y, double width, double height,
                                   double linewidth)
{
    juce::Graphics *target = plain_target(g);
    if (!target)
        return;
    juce::AffineTransform t = jgraphics_get_user_to_screen_transform(g);
    juce::Point<float> p1 = transformed(t, x, y), p2 = transformed(t, x + width, y + height);
    juce::Point<float> p3 = transformed(t, x + linewidth, y + linewidth);
    if (!within_reach(juce::Rectangle<float>(p1, p2)) || !within_reach({p1.x, p1.y, 0, 0}) ||
        !(std::abs(p3.x - p1.x) < k_reach))
        return;
    target->drawRect(jgraphics_round(p1.x), jgraphics_round(p1.y), jgraphics_round(p2.x - p1.x),
                     jgraphics_round(p2.y - p1.y), jgraphics_round(p3.x - p1.x));
}

void jgraphics_line_draw_fast(t_jgraphics *g, double x1, double y1, double x2, double y2,
                              double linewidth)
{
    juce::Graphics *target = plain_target(g);
    if (!target)
        return;
    juce::AffineTransform t = jgraphics_get_user_to_screen_transform(g);
    juce::Point<float> p1 = transformed(t, x1, y1), p2 = transformed(t, x2, y2);
    juce::Point<float> p3 = transformed(t, x1 + linewidth, y1 + linewidth);
    float width = p3.x - p1.x;
    if (!(std::abs(width) < k_reach) ||
        !within_reach(juce::Rectangle<float>(p1, p2).expanded(std::abs(width) + 1)))
        return;
    target->drawLine(p1.x, p1.y, p2.x, p2.y, width);
}

} // extern "C"
