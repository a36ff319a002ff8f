/* Filtered resampling of 4-plane bitmaps of one byte a plane: a bitmap
 * descriptor over pixels someone else owns, seven filter kernels and the
 * resampler.
 */
#ifndef TYX_BITWRAP_H
#define TYX_BITWRAP_H

#include "tyx/jgeometry.h"
#include "tyx/qtimage.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _bitwrap {
    unsigned char *data; /* the first byte of the top-left pixel */
    int32_t width;
    int32_t height;
    int32_t rowbytes;   /* bytes from one row to the next */
    int32_t planecount; /* bytes a pixel */
    int32_t bitdepth;   /* bits a plane */
    int32_t reserved[2];
} t_bitwrap;

/* A kernel: the weight at a distance from the sample's centre, in source
 * pixels. */
typedef double (*t_bitwrap_filter)(double x);

double bitwrap_filter_filter(double x);   /* 2|x|^3 - 3|x|^2 + 1, support 1 */
double bitwrap_box_filter(double x);      /* support 0.5 */
double bitwrap_triangle_filter(double x); /* support 1 */
double bitwrap_bell_filter(double x);     /* support 1.5 */
double bitwrap_bspline_filter(double x);  /* support 2 */
double bitwrap_mitchell_filter(double x); /* B = C = 1/3, support 2 */
double bitwrap_lanczos3_filter(double x); /* support 3 */
/* The Mitchell kernel. */
t_bitwrap_filter bitwrap_filter_default(void);

/* Fills the descriptor from the offscreen, its origin the rectangle's
 * top-left corner: 0, or 1 for a null argument or a rectangle that is not
 * inside the offscreen. */
long bitwrap_wrap_gworld(t_bitwrap *b, t_qtoffscreen *gw, const t_qdrect *r);
/* Resamples src into dst with the kernel (a built-in kernel has its own
 * support; another takes the one given): 0, or -1 when the two differ in
 * planes or depth, are not 4-plane, or the kernel is null. */
long bitwrap_interp(const t_bitwrap *src, t_bitwrap *dst, t_bitwrap_filter filter, double support);

TYX_END_DECLS

#endif
