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

/* A colour of the older interface: three 16-bit components, 0 to 65535. */
typedef struct _rgbcolor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
} t_rgbcolor;

/* A rectangle of the older interface: four 16-bit integers, edges in this
 * order. */
typedef struct _qdrect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
} t_qdrect;

TYX_END_DECLS

#endif
