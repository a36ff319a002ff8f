/* Source patterns: what a drawing context fills, strokes and paints with. A
 * solid colour, a linear or radial gradient, or an image surface tiled
 * endlessly. Shared by reference count: the creator holds one reference, and
 * a context holds its own on its source.
 */
#ifndef TYX_JPATTERN_H
#define TYX_JPATTERN_H

#include "tyx/jmatrix.h"
#include "tyx/jsurface.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _jpattern t_jpattern;

typedef enum _jgraphics_pattern_type {
    JGRAPHICS_PATTERN_TYPE_SOLID = 0,
    JGRAPHICS_PATTERN_TYPE_SURFACE = 1,
    JGRAPHICS_PATTERN_TYPE_LINEAR = 2,
    JGRAPHICS_PATTERN_TYPE_RADIAL = 3
} t_jgraphics_pattern_type;

/* Extend codes, kept and reported as given: images always repeat and
 * gradients always extend their end colours. */
enum {
    JGRAPHICS_EXTEND_NONE = 0,
    JGRAPHICS_EXTEND_REPEAT = 1,
    JGRAPHICS_EXTEND_REFLECT = 2,
    JGRAPHICS_EXTEND_PAD = 3
};
typedef int t_jgraphics_extend;

t_jpattern *jgraphics_pattern_create_rgba(double red, double green, double blue, double alpha);
/* Takes its own reference on the surface. */
t_jpattern *jgraphics_pattern_create_for_surface(t_jsurface *surface);
t_jpattern *jgraphics_pattern_create_linear(double x0, double y0, double x1, double y1);
/* Centred on (cx0, cy0), reaching its last stop at (cx1, cy1); the radii are
 * kept, not drawn with. */
t_jpattern *jgraphics_pattern_create_radial(double cx0, double cy0, double radius0, double cx1,
                                            double cy1, double radius1);
/* A colour stop of a gradient at an offset from 0 to 1; other patterns take
 * none. */
void jgraphics_pattern_add_color_stop_rgba(t_jpattern *pattern, double offset, double red,
                                           double green, double blue, double alpha);
t_jpattern *jgraphics_pattern_reference(t_jpattern *pattern);
void jgraphics_pattern_destroy(t_jpattern *pattern);
t_jgraphics_pattern_type jgraphics_pattern_get_type(t_jpattern *pattern);
void jgraphics_pattern_set_extend(t_jpattern *pattern, t_jgraphics_extend extend);
t_jgraphics_extend jgraphics_pattern_get_extend(t_jpattern *pattern);
/* The matrix from user space to pattern space. */
void jgraphics_pattern_set_matrix(t_jpattern *pattern, const t_jmatrix *matrix);
void jgraphics_pattern_get_matrix(t_jpattern *pattern, t_jmatrix *matrix);

TYX_END_DECLS

#endif
