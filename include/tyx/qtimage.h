/* The image importer: image files read into offscreens of 32-bit pixels.
 * PNG, JPEG and GIF files are read; other types answer -1. An offscreen is
 * one kernel pointer (sysmem_freeptr frees it, pixels and all); the options
 * record says where the picture goes and in which pixel format a new
 * offscreen is made.
 */
#ifndef TYX_QTIMAGE_H
#define TYX_QTIMAGE_H

#include "tyx/jgeometry.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Pixel formats of an offscreen: 32 alpha, red, green, blue in memory order;
 * 'BGRA' blue, green, red, alpha. */
enum { QTI_PIXELFORMAT_ARGB = 32, QTI_PIXELFORMAT_BGRA = 0x42475241 };

/* Scale modes: 0 the picture's own size, 1 through the matrix, 2 into the
 * rectangle, 3 into the bounds of the offscreen given. */
enum {
    QTI_SCALEMODE_NONE = 0,
    QTI_SCALEMODE_MATRIX = 1,
    QTI_SCALEMODE_RECT = 2,
    QTI_SCALEMODE_BOUNDS = 3
};

/* An offscreen: its bounds (top and left 0), the bytes from one row to the
 * next, its pixel format and its first pixel. */
typedef struct _qtoffscreen {
    t_qdrect bounds;
    long rowbytes;
    long pixelformat;
    unsigned char *baseaddr;
} t_qtoffscreen;

/* A 3 x 3 matrix: a, b, u, c, d, v, tx, ty, w; u, v and w in 2.30 fixed
 * point, the others in 16.16. */
typedef struct _qtmatrix {
    int32_t matrix[3][3];
} t_qtmatrix;

typedef struct _qti_extra t_qti_extra;

t_qti_extra *qti_extra_new(void);
void qti_extra_free(t_qti_extra *extra);
long qti_extra_pixelformat_get(t_qti_extra *extra, long *format);
long qti_extra_pixelformat_set(t_qti_extra *extra, long format);
long qti_extra_matrix_get(t_qti_extra *extra, t_qtmatrix *matrix);
long qti_extra_matrix_set(t_qti_extra *extra, const t_qtmatrix *matrix);
long qti_extra_rect_get(t_qti_extra *extra, t_qdrect *rect);
long qti_extra_rect_set(t_qti_extra *extra, const t_qdrect *rect);
long qti_extra_scalemode_get(t_qti_extra *extra, long *mode);
long qti_extra_scalemode_set(t_qti_extra *extra, long mode);
long qti_extra_time_get(t_qti_extra *extra, double *ms);
long qti_extra_time_set(t_qti_extra *extra, double ms);

/* Draws the picture of the file into *gw, making the offscreen when *gw is
 * null (at the picture's size, at least 1 by 1). A picture without alpha, or
 * whose alpha is 0 everywhere, is opaque. 0, or -1. */
long qtimage_open(const char *filename, int16_t path, t_qtoffscreen **gw, t_qti_extra *extra);
/* The picture's own rectangle: 0, or -1. */
long qtimage_getrect(const char *filename, int16_t path, t_qdrect *rect);
/* Writes the handle's bytes to a new file of the private temporary folder
 * (its name "ttf_<n>-tmp" and the suffix of the name given) and fills the
 * file record. 0, or -1. */
long handle2tempfile(t_fsspec *spec, t_fourcc type, t_handle h, const char *name);

TYX_END_DECLS

#endif
