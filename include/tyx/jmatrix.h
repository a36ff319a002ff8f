/* Affine transforms as the drawing interface passes them: six doubles. A
 * point (x, y) becomes (xx*x + xy*y + x0, yx*x + yy*y + y0).
 *
 * The init functions store their values exactly; every other function works
 * through the toolkit's single-precision transform, so its results (and a
 * transformed point) come back rounded to single precision. The translate,
 * scale and rotate functions here apply the new step after the matrix (in
 * its output space); a drawing context's own translate, scale and rotate
 * apply it before the context's matrix (tyx/jgraphics.h).
 */
#ifndef TYX_JMATRIX_H
#define TYX_JMATRIX_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _jmatrix {
    double xx; /* factor of x in the new x */
    double yx; /* factor of x in the new y */
    double xy; /* factor of y in the new x */
    double yy; /* factor of y in the new y */
    double x0; /* added to the new x */
    double y0; /* added to the new y */
} t_jmatrix;

void jgraphics_matrix_init(t_jmatrix *x, double xx, double yx, double xy, double yy, double x0,
                           double y0);
void jgraphics_matrix_init_identity(t_jmatrix *x);
void jgraphics_matrix_init_translate(t_jmatrix *x, double tx, double ty);
void jgraphics_matrix_init_scale(t_jmatrix *x, double sx, double sy);
/* (cos, sin, -sin, cos, 0, 0) of the angle in radians, in double precision. */
void jgraphics_matrix_init_rotate(t_jmatrix *x, double radians);
/* The matrix, then the translation, scale or rotation. */
void jgraphics_matrix_translate(t_jmatrix *x, double tx, double ty);
void jgraphics_matrix_scale(t_jmatrix *x, double sx, double sy);
void jgraphics_matrix_rotate(t_jmatrix *x, double radians);
/* A singular matrix is left as it is. */
void jgraphics_matrix_invert(t_jmatrix *x);
/* result = a then b (a applies first); result may be a or b. */
void jgraphics_matrix_multiply(t_jmatrix *result, const t_jmatrix *a, const t_jmatrix *b);
/* Carries the point through the matrix, in place. */
void jgraphics_matrix_transform_point(const t_jmatrix *matrix, double *x, double *y);

TYX_END_DECLS

#endif
