// The user matrix of the current state and its inverse, kept in step: each
// step a context adds applies to user coordinates before the matrix.
#include "graphics/context/context_internal.h"
#include "graphics/values/matrix_internal.h"

namespace {

// Works the inverse out afresh, for matrices given whole. The translate, scale and rotate calls
// below update it step by step instead.
void set_user(t_jgraphics_state *st, const juce::AffineTransform &m)
{
    st->user = m;
    st->inverse = m.inverted(); // a singular matrix comes back as it is
}

} // namespace

juce::AffineTransform jgraphics_get_user_to_screen_transform(t_jgraphics *g)
{
    // User space goes to device space first and then through the base to the target. A null
    // context gives the identity.
    return g ? g->state->user.followedBy(g->state->base) : juce::AffineTransform();
}

extern "C" {

void jgraphics_translate(t_jgraphics *g, double tx, double ty)
{
    if (!g)
        return;
    t_jgraphics_state *st = g->state;
    float x = float(tx), y = float(ty);
    // The new step comes before the existing matrix: after a scale of 2, a translation by 10 sends
    // user x 0 to 10 and then to device x 20.
    st->user = juce::AffineTransform::translation(x, y).followedBy(st->user);
    // Undoing runs in the opposite order, so the opposite step goes after the existing inverse:
    // device x 20 goes to 10 and then back to 0.
    st->inverse = st->inverse.followedBy(juce::AffineTransform::translation(-x, -y));
}

void jgraphics_scale(t_jgraphics *g, double sx, double sy)
{
    if (!g)
        return;
    t_jgraphics_state *st = g->state;
    st->user = juce::AffineTransform::scale(float(sx), float(sy)).followedBy(st->user);
    st->inverse =
        st->inverse.followedBy(juce::AffineTransform::scale(float(1 / sx), float(1 / sy)));
}

void jgraphics_rotate(t_jgraphics *g, double angle)
{
    if (!g)
        return;
    t_jgraphics_state *st = g->state;
    // The angle is in radians.
    st->user = juce::AffineTransform::rotation(float(angle)).followedBy(st->user);
    st->inverse = st->inverse.followedBy(juce::AffineTransform::rotation(float(-angle)));
}

void jgraphics_transform(t_jgraphics *g, const t_jmatrix *matrix)
{
    // The given matrix applies to user coordinates before the current one.
    if (g && matrix)
        set_user(g->state, juce_matrix_from_matrix(matrix).followedBy(g->state->user));
}

void jgraphics_set_matrix(t_jgraphics *g, const t_jmatrix *matrix)
{
    // Replaces the user matrix outright; the base transform, such as a zoom, stays.
    if (g && matrix)
        set_user(g->state, juce_matrix_from_matrix(matrix));
}

void jgraphics_get_matrix(t_jgraphics *g, t_jmatrix *matrix)
{
    if (g && matrix)
        matrix_from_juce_matrix(matrix, g->state->user);
}

void jgraphics_identity_matrix(t_jgraphics *g)
{
    if (g)
        set_user(g->state, juce::AffineTransform());
}

void jgraphics_user_to_device(t_jgraphics *g, double *x, double *y)
{
    if (!g || !x || !y)
        return;
    // The base is left out, so on a zoomed context the answer is in device units before the zoom.
    // The point passes through float and loses precision beyond about seven digits.
    juce::Point<float> p = transformed(g->state->user, *x, *y);
    *x = p.x;
    *y = p.y;
}

void jgraphics_device_to_user(t_jgraphics *g, double *x, double *y)
{
    if (!g || !x || !y)
        return;
    // Relies on the inverse that each change of the user matrix above keeps up to date.
    juce::Point<float> p = transformed(g->state->inverse, *x, *y);
    *x = p.x;
    *y = p.y;
}

} // extern "C"
