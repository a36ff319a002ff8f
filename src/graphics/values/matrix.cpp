// The matrix functions. All but the init family compute through the
// toolkit's transform, so their results are rounded to single precision.
#include "graphics/values/matrix_internal.h"

#include <cmath>

juce::AffineTransform juce_matrix_from_matrix(const t_jmatrix *m)
{
    // The toolkit takes the members row by row, while t_jmatrix is filled column by column (xx,
    // yx, xy, yy, x0, y0), so they are passed by name.
    return juce::AffineTransform(float(m->xx), float(m->xy), float(m->x0), float(m->yx),
                                 float(m->yy), float(m->y0));
}

void matrix_from_juce_matrix(t_jmatrix *m, const juce::AffineTransform &t)
{
    m->xx = t.mat00;
    m->xy = t.mat01;
    m->x0 = t.mat02;
    m->yx = t.mat10;
    m->yy = t.mat11;
    m->y0 = t.mat12;
}

extern "C" {

// The arguments follow the order of the struct's members, yx before xy. A point maps to (xx*x +
// xy*y + x0, yx*x + yy*y + y0).
void jgraphics_matrix_init(t_jmatrix *x, double xx, double yx, double xy, double yy, double x0,
                           double y0)
{
    if (x)
        *x = {xx, yx, xy, yy, x0, y0};
}

void jgraphics_matrix_init_identity(t_jmatrix *x) { jgraphics_matrix_init(x, 1, 0, 0, 1, 0, 0); }

void jgraphics_matrix_init_translate(t_jmatrix *x, double tx, double ty)
{
    jgraphics_matrix_init(x, 1, 0, 0, 1, tx, ty);
}

void jgraphics_matrix_init_scale(t_jmatrix *x, double sx, double sy)
{
    jgraphics_matrix_init(x, sx, 0, 0, sy, 0, 0);
}

void jgraphics_matrix_init_rotate(t_jmatrix *x, double radians)
{
    // The point (1, 0) goes to (cos, sin). The members stay in double precision, so a quarter turn
    // leaves a tiny xx rather than an exact 0.
    double c = std::cos(radians), s = std::sin(radians);
    jgraphics_matrix_init(x, c, s, -s, c, 0, 0);
}

// The move is applied after what the matrix already does: a scale by 2 followed by a translate of
// 10 takes x = 1 to 12, not 22.
void jgraphics_matrix_translate(t_jmatrix *x, double tx, double ty)
{
    if (x)
        matrix_from_juce_matrix(x, juce_matrix_from_matrix(x).translated(float(tx), float(ty)));
}

// Also applied last, so it scales the existing offset too: an x0 of 10 scaled by 2 becomes 20.
void jgraphics_matrix_scale(t_jmatrix *x, double sx, double sy)
{
    if (x)
        matrix_from_juce_matrix(x, juce_matrix_from_matrix(x).scaled(float(sx), float(sy)));
}

// Turns about the origin after the existing transform, so x0 and y0 are rotated as well.
void jgraphics_matrix_rotate(t_jmatrix *x, double radians)
{
    if (x)
        matrix_from_juce_matrix(x, juce_matrix_from_matrix(x).rotated(float(radians)));
}

void jgraphics_matrix_invert(t_jmatrix *x)
{
    // The toolkit hands a singular transform back as it is.
    if (x)
        matrix_from_juce_matrix(x, juce_matrix_from_matrix(x).inverted());
}

void jgraphics_matrix_multiply(t_jmatrix *result, const t_jmatrix *a, const t_jmatrix *b)
{
    // a acts first, then b, and swapping them changes the result. Both are converted to
    // temporaries before result is written, so result may be the same matrix as a or b.
    if (result && a && b)
        matrix_from_juce_matrix(result,
                                juce_matrix_from_matrix(a).followedBy(juce_matrix_from_matrix(b)));
}

void jgraphics_matrix_transform_point(const t_jmatrix *matrix, double *x, double *y)
{
    if (!matrix || !x || !y)
        return;
    // Both coordinates are read before either is written back, since each output depends on both
    // inputs.
    juce::Point<float> p = transformed(juce_matrix_from_matrix(matrix), *x, *y);
    *x = p.x;
    *y = p.y;
}

} // extern "C"
