/* Rectangles, points, sizes and colours as the drawing interface and the
 * patcher model hand them around: doubles in patcher coordinates (pixels,
 * origin at the top left), colour components from 0 to 1.
 */
#ifndef TYX_JGEOMETRY_H
#define TYX_JGEOMETRY_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _rect {
    double x;
    double y;
    double width;
    double height;
} t_rect;

typedef struct _pt {
    double x;
    double y;
} t_pt;

typedef struct _size {
    double width;
    double height;
} t_size;

typedef struct _jrgba {
    double red;
    double green;
    double blue;
    double alpha;
} t_jrgba;

TYX_END_DECLS

#endif
