// Building the current path: each point is carried through the user matrix
// as it is added, so the path is kept in device space. Path objects.
#include "graphics/context/context_internal.h"
#include "graphics/objects/live_internal.h"
#include "graphics/paths/path_internal.h"
#include "graphics/values/matrix_internal.h"

using tyx::graphics::kind;

_jpath::_jpath() { tyx::graphics::live_made(kind::path); }

_jpath::_jpath(const juce::Path &p) : path(p) { tyx::graphics::live_made(kind::path); }

_jpath::~_jpath() { tyx::graphics::live_freed(kind::path); }

namespace {

juce::Point<float> device(t_jgraphics *g, double x, double y)
{
    return transformed(g->state->user, x, y);
}

// The toolkit's corner rounding takes a line after a closed subpath for a
// corner of that subpath and writes its rounding over the close, and reads
// past the end of a path that ends with a move: the path it gives is then no
// path its own iterators can walk. It is handed the same figure with a move
// to the closed subpath's start before each segment that follows a close,
// and without a last move, which is added back to what it gives.
juce::Path rounded(const juce::Path &path, float radius)
{
    using element = juce::Path::Iterator;
    juce::Path safe;
    safe.setUsingNonZeroWinding(path.isUsingNonZeroWinding());
    juce::Point<float> start, held;
    bool closed = false, holding = false;
    auto flush = [&] {
        if (holding)
            safe.startNewSubPath(held);
        holding = false;
    };
    element it(path);
    while (it.next()) {
        switch (it.elementType) {
        case element::startNewSubPath:
            flush();
            held = start = {it.x1, it.y1};
            holding = true;
            closed = false;
            continue;
        case element::closePath:
            flush();
            safe.closeSubPath();
            closed = true;
            continue;
        default:
            break;
        }
        flush();
        if (closed)
            safe.startNewSubPath(start);
        closed = false;
        if (it.elementType == element::lineTo)
            safe.lineTo(it.x1, it.y1);
        else if (it.elementType == element::quadraticTo)
            safe.quadraticTo(it.x1, it.y1, it.x2, it.y2);
        else
            safe.cubicTo(it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
    }
    juce::Path out = safe.createPathWithRoundedCorners(radius);
    if (holding)
        out.startNewSubPath(held);
    return out;
}

} // namespace

extern "C" {

void jgraphics_new_path(t_jgraphics *g)
{
    if (g)
        g->path.clear();
}

void jgraphics_close_path(t_jgraphics *g)
{
    if (g)
        g->path.closeSubPath();
}

void jgraphics_move_to(t_jgraphics *g, double x, double y)
{
    if (!g)
        return;
    juce::Point<float> p = device(g, x, y);
    if (finite_point(p))
        g->path.startNewSubPath(p);
}

void jgraphics_line_to(t_jgraphics *g, double x, double y)
{
    if (!g)
        return;
    juce::Point<float> p = device(g, x, y);
    if (finite_point(p))
        g->path.lineTo(p);
}

void jgraphics_curve_to(t_jgraphics *g, double x1, double y1, double x2, double y2, double x3,
                        double y3)
{
    if (!g)
        return;
    juce::Point<float> a = device(g, x1, y1), b = device(g, x2, y2), c = device(g, x3, y3);
    if (finite_point(a) && finite_point(b) && finite_point(c))
        g->path.cubicTo(a, b, c);
}

void jgraphics_get_current_point(t_jgraphics *g, double *x, double *y)
{
    if (!g)
        return;
    juce::Point<float> at = g->path.getCurrentPosition();
    juce::Point<float> p = transformed(g->state->inverse, at.x, at.y);
    if (x)
        *x = p.x;
    if (y)
        *y = p.y;
}

void jgraphics_rel_move_to(t_jgraphics *g, double dx, double dy)
{
    double x = 0, y = 0;
    jgraphics_get_current_point(g, &x, &y);
    jgraphics_move_to(g, x + dx, y + dy);
}

void jgraphics_rel_line_to(t_jgraphics *g, double dx, double dy)
{
    double x = 0, y = 0;
    jgraphics_get_current_point(g, &x, &y);
    jgraphics_line_to(g, x + dx, y + dy);
}

void jgraphics_rel_curve_to(t_jgraphics *g, double dx1, double dy1, double dx2, double dy2,
                            double dx3, double dy3)
{
    double x = 0, y = 0;
    jgraphics_get_current_point(g, &x, &y);
    jgraphics_curve_to(g, x + dx1, y + dy1, x + dx2, y + dy2, x + dx3, y + dy3);
}

t_jpath *jgraphics_copy_path(t_jgraphics *g) { return g ? new t_jpath(g->path) : nullptr; }

void jgraphics_path_destroy(t_jpath *path) { delete path; }

void jgraphics_append_path(t_jgraphics *g, t_jpath *path)
{
    if (!g || !path)
        return;
    juce::Rectangle<float> b = path->path.getBoundsTransformed(g->state->user);
    if (finite_point(b.getTopLeft()) && finite_point(b.getBottomRight()))
        g->path.addPath(path->path, g->state->user);
}

void jgraphics_path_roundcorners(t_jgraphics *g, double cornerradius)
{
    if (g && std::isfinite(cornerradius))
        g->path = rounded(g->path, float(cornerradius));
}

} // extern "C"
