// Hit tests and extents of the current path, and the point tests that need
// no context.
#include "graphics/context/context_internal.h"
#include "graphics/paths/path_internal.h"
#include "graphics/values/matrix_internal.h"

extern "C" {

// The path is held after the user matrix, so the point goes through the same matrix before the
// test. The winding flag is written to the path itself and stays set after the call.
int jgraphics_in_fill(t_jgraphics *g, double x, double y)
{
    if (!g)
        return 0;
    g->path.setUsingNonZeroWinding(g->state->fill_rule == 0);
    return g->path.contains(transformed(g->state->user, x, y)) ? 1 : 0;
}

int jgraphics_path_intersects_line(t_jgraphics *g, double x1, double y1, double x2, double y2)
{
    if (!g)
        return 0;
    // Both ends are carried to the path's space; the line is a segment, not endless.
    juce::Line<float> line(transformed(g->state->user, x1, y1),
                           transformed(g->state->user, x2, y2));
    return g->path.intersectsLine(line) ? 1 : 0;
}

void jgraphics_fill_extents(t_jgraphics *g, double *x1, double *y1, double *x2, double *y2)
{
    // Without a context the outputs are left untouched.
    if (!g)
        return;
    juce::Rectangle<float> b = g->path.getBounds();
    // The bounds are the path's own, so two opposite corners go back through the inverse matrix.
    juce::Point<float> a = transformed(g->state->inverse, b.getX(), b.getY());
    juce::Point<float> c = transformed(g->state->inverse, b.getRight(), b.getBottom());
    if (x1)
        *x1 = a.x;
    if (y1)
        *y1 = a.y;
    if (x2)
        *x2 = c.x;
    if (y2)
        *y2 = c.y;
}

// Half-open on both axes: with x 10 and width 5, 10 is inside and 15 is not. A zero or negative
// size holds no point.
int jgraphics_ptinrect(t_pt pt, t_rect rect)
{
    return rect.x <= pt.x && pt.x < rect.x + rect.width && rect.y <= pt.y &&
           pt.y < rect.y + rect.height;
}

int jgraphics_ptinroundedrect(t_pt pt, t_rect rect, double ovalwidth, double ovalheight)
{
    if (!jgraphics_ptinrect(pt, rect))
        return 0;
    // The straight bands first: only the corners need the curve.
    if (rect.width >= 2 * ovalwidth &&
        jgraphics_ptinrect(pt,
                           {rect.x + ovalwidth, rect.y, rect.width - 2 * ovalwidth, rect.height}))
        return 1;
    // For a 100 by 50 rect with corners of 10, this band is y 10 to 40.
    if (rect.height >= 2 * ovalheight &&
        jgraphics_ptinrect(pt,
                           {rect.x, rect.y + ovalheight, rect.width, rect.height - 2 * ovalheight}))
        return 1;
    juce::Path shape;
    shape.addRoundedRectangle(float(rect.x), float(rect.y), float(rect.width), float(rect.height),
                              float(ovalwidth), float(ovalheight));
    return shape.contains(float(pt.x), float(pt.y)) ? 1 : 0;
}

} // extern "C"
