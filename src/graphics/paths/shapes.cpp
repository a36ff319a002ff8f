// Arcs and ready-made shapes added to the current path.
#include <algorithm>
#include <cmath>

#include "graphics/context/context_internal.h"
#include "graphics/paths/path_internal.h"

namespace {

constexpr double k_turn = 6.283185307179586;
constexpr double k_quarter = 1.5707963267948966;
// The toolkit steps round an arc in single precision, a twentieth of a
// radian at a time: angles much beyond a few turns would never be passed.
constexpr double k_far = 16 * k_turn;

// Brings the end angle past the start in the arc's direction, adding or
// taking away whole turns; an arc may sweep more than one turn. Angles far
// from 0 lose whole turns, by pairs where the sweep is long, so that an
// even-odd fill comes out the same. False for angles that are not numbers.
bool arc_angles(double &a1, double &a2, bool increasing)
{
    if (!std::isfinite(a1) || !std::isfinite(a2) || !std::isfinite(a2 - a1))
        return false;
    if (std::abs(a1) <= k_far && std::abs(a2) <= k_far) {
        if (increasing) {
            while (a1 > a2)
                a2 += k_turn;
        } else {
            while (a1 < a2)
                a2 -= k_turn;
        }
        return true;
    }
    double sweep = increasing ? a2 - a1 : a1 - a2;
    if (sweep < 0) {
        sweep = std::fmod(sweep, k_turn);
        if (sweep < 0)
            sweep += k_turn;
    } else if (sweep > k_far) {
        sweep = std::fmod(sweep, 2 * k_turn) + 14 * k_turn;
    }
    a1 = std::fmod(a1, k_turn);
    a2 = increasing ? a1 + sweep : a1 - sweep;
    return true;
}

// The toolkit's arc over the box, from and to angles measured as the
// interface measures them; the toolkit's own angles run clockwise from 12
// o'clock. The arc is built in user space: a path that is not there yet is
// carried into it and back.
void add_arc(t_jgraphics *g, double bx, double by, double bw, double bh, double a1, double a2,
             bool increasing)
{
    if (!g || !arc_angles(a1, a2, increasing) || !finite_box(bx, by, bw, bh))
        return;
    bool was_empty = g->path.isEmpty();
    const t_jgraphics_state *st = g->state;
    bool moved = !st->user.isIdentity();
    if (moved)
        g->path.applyTransform(st->inverse);
    g->path.addArc(float(bx), float(by), float(bw), float(bh), float(a1 + k_quarter),
                   float(a2 + k_quarter), was_empty);
    if (moved)
        g->path.applyTransform(st->user);
}

// A shape built in user space, added through the user matrix.
void add_user_path(t_jgraphics *g, const juce::Path &shape)
{
    juce::Rectangle<float> b = shape.getBoundsTransformed(g->state->user);
    if (!finite_point(b.getTopLeft()) || !finite_point(b.getBottomRight()))
        return;
    if (g->state->user.isIdentity())
        g->path.addPath(shape);
    else
        g->path.addPath(shape, g->state->user);
}

} // namespace

extern "C" {

void jgraphics_arc(t_jgraphics *g, double xc, double yc, double radius, double angle1,
                   double angle2)
{
    add_arc(g, xc - radius, yc - radius, 2 * radius, 2 * radius, angle1, angle2, true);
}

void jgraphics_arc_negative(t_jgraphics *g, double xc, double yc, double radius, double angle1,
                            double angle2)
{
    add_arc(g, xc - radius, yc - radius, 2 * radius, 2 * radius, angle1, angle2, false);
}

void jgraphics_ovalarc(t_jgraphics *g, double xc, double yc, double radiusx, double radiusy,
                       double angle1, double angle2)
{
    add_arc(g, xc - radiusx, yc - radiusy, 2 * radiusx, 2 * radiusy, angle1, angle2, true);
}

void jgraphics_rectangle(t_jgraphics *g, double x, double y, double width, double height)
{
    if (!g)
        return;
    juce::Path shape;
    shape.addRectangle(float(x), float(y), float(width), float(height));
    add_user_path(g, shape);
}

void jgraphics_ellipse(t_jgraphics *g, double x, double y, double width, double height)
{
    if (!g)
        return;
    juce::Path shape;
    shape.addEllipse(float(x), float(y), float(width), float(height));
    add_user_path(g, shape);
}

void jgraphics_oval(t_jgraphics *g, double x, double y, double width, double height)
{
    if (!g || !finite_box(x, y, width, height))
        return;
    g->path.startNewSubPath(float(x + width / 2), float(y));
    g->path.addArc(float(x), float(y), float(width), float(height), 0.0f, float(k_turn), true);
    g->path.closeSubPath();
}

void jgraphics_rectangle_rounded(t_jgraphics *g, double x, double y, double width, double height,
                                 double ovalwidth, double ovalheight)
{
    if (!g)
        return;
    const double ow = std::max(0.0, std::min(width, ovalwidth));
    const double oh = std::max(0.0, std::min(height, ovalheight));
    auto fx = [](double v) { return float(v); };
    juce::Path shape;
    if (ow == 0 || oh == 0) {
        shape.startNewSubPath(fx(x), fx(y));
        if (width > 0)
            shape.lineTo(fx(x + width), fx(y));
        if (height > 0)
            shape.lineTo(fx(x + width), fx(y + height));
        if (width > 0)
            shape.lineTo(fx(x), fx(y + height));
    } else {
        // The corner angles in the toolkit's measure, as single-precision
        // constants.
        shape.startNewSubPath(fx(x), fx(y + oh / 2));
        shape.addArc(fx(x), fx(y), fx(ow), fx(oh), 4.712389f, 6.2831855f, false);
        if (width - ow > 0)
            shape.lineTo(fx(x + width - ow / 2), fx(y));
        shape.addArc(fx(x + width - ow), fx(y), fx(ow), fx(oh), 0.0f, 1.5707964f, false);
        if (height - oh > 0)
            shape.lineTo(fx(x + width), fx(y + height - oh / 2));
        shape.addArc(fx(x + width - ow), fx(y + height - oh), fx(ow), fx(oh), 1.5707964f,
                     3.1415927f, false);
        if (width - ow > 0)
            shape.lineTo(fx(x + ow / 2), fx(y + height));
        shape.addArc(fx(x), fx(y + height - oh), fx(ow), fx(oh), 3.1415927f, 4.712389f, false);
    }
    shape.closeSubPath();
    add_user_path(g, shape);
}

} // extern "C"
