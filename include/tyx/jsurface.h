/* Surfaces: what a drawing context draws into. An image surface holds the
 * pixels of one image; a surface is shared by reference count: its creator
 * holds one reference, jgraphics_surface_reference adds one and
 * jgraphics_surface_destroy drops one, freeing the surface at zero. Every
 * context and image pattern holds its own references on the surfaces it uses.
 */
#ifndef TYX_JSURFACE_H
#define TYX_JSURFACE_H

#include "tyx/jgeometry.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _jsurface t_jsurface;
struct _jgraphics;
struct _jpath;

/* Pixel formats. Any other value is taken as A8 (so the type is an int,
 * which holds any value, rather than the enumeration). */
enum {
    JGRAPHICS_FORMAT_ARGB32 = 0, /* 32 bits, alpha in the top byte, premultiplied */
    JGRAPHICS_FORMAT_RGB24 = 1,  /* opaque colour */
    JGRAPHICS_FORMAT_A8 = 2      /* alpha only */
};
typedef int t_jgraphics_format;

/* A new image surface of the format and size, every pixel cleared; a width
 * or height below 1 becomes 1. */
t_jsurface *jgraphics_image_surface_create(t_jgraphics_format format, int width, int height);
/* Adds a reference; a null surface comes back as it is. */
t_jsurface *jgraphics_surface_reference(t_jsurface *s);
/* Drops a reference and frees the surface with the last one; null is ignored. */
void jgraphics_surface_destroy(t_jsurface *s);

/* A surface over pixels the caller owns, with its own row stride: nothing is
 * copied or cleared, and when the surface dies the release callback (if any)
 * is called once with its argument. */
t_jsurface *jgraphics_image_surface_create_for_data(unsigned char *data, t_jgraphics_format format,
                                                    int width, int height, int stride,
                                                    void (*freefun)(void *), void *freearg);
/* A surface decoded from a PNG, JPEG or GIF image in memory, or null. */
t_jsurface *jgraphics_image_surface_create_from_filedata(const void *data, unsigned long datalen);
/* A surface loaded from an image file (always ARGB32), or null. */
t_jsurface *jgraphics_image_surface_create_from_file(const char *filename, int16_t path);
/* The same file's surface shared by every caller of the same name and path. */
t_jsurface *jgraphics_image_surface_create_referenced(const char *filename, int16_t path);
/* An image resource of a bundle ("png" then "jpg", then the bare name). */
t_jsurface *jgraphics_image_surface_create_from_resource(const void *bundle,
                                                         const char *resource_name);

/* Encodes into a new pointer (sysmem_freeptr): type 0 PNG, 1 JPEG. Any other
 * type gives a null pointer and size 0. */
void jgraphics_write_image_surface_to_filedata(t_jsurface *s, long fmt, void **data, long *size);

int jgraphics_image_surface_get_width(t_jsurface *s);
int jgraphics_image_surface_get_height(t_jsurface *s);
void jgraphics_surface_set_device_offset(t_jsurface *s, double x, double y);
void jgraphics_surface_get_device_offset(t_jsurface *s, double *x, double *y);

/* One pixel, not premultiplied; outside the image (0, 0, 0, 0). */
void jgraphics_image_surface_get_pixel(t_jsurface *s, int x, int y, t_jrgba *color);
void jgraphics_image_surface_set_pixel(t_jsurface *s, int x, int y, t_jrgba color);
/* The first pixel of the rectangle and the strides; give the pointer back to
 * the matching unlock. */
unsigned char *jgraphics_image_surface_lockpixels(t_jsurface *s, int x, int y, int width,
                                                  int height, int *linestride, int *pixelstride);
const unsigned char *jgraphics_image_surface_lockpixels_readonly(t_jsurface *s, int x, int y,
                                                                 int width, int height,
                                                                 int *linestride, int *pixelstride);
void jgraphics_image_surface_unlockpixels(t_jsurface *s, unsigned char *data);
void jgraphics_image_surface_unlockpixels_readonly(t_jsurface *s, const unsigned char *data);
/* Sets the rectangle to transparent black. */
void jgraphics_image_surface_clear(t_jsurface *s, int x, int y, int width, int height);
/* Moves the rectangle by (dx, dy); through the last pointer (when not null)
 * a new path of what the move uncovers, the caller's to destroy. */
void jgraphics_image_surface_scroll(t_jsurface *s, int x, int y, int width, int height, int dx,
                                    int dy, struct _jpath **path);
/* Draws the source rectangle of the surface (in its pixels) into the
 * destination rectangle (user space), axis-aligned between its corners. */
void jgraphics_image_surface_draw(struct _jgraphics *g, t_jsurface *s, t_rect srcRect,
                                  t_rect destRect);

/* The image file types the drawing layer reads; the table is not the caller's
 * to free. */
void jgraphics_getfiletypes(void *dummy, long *count, t_fourcc **filetypes, char *alloc);
/* Limits each component to 0..1. */
void jgraphics_clip_rgba(t_jrgba *rgba);
/* Sets the context's source to a shared pattern: 0 the checkerboard. */
void jgraphics_set_source_shared(struct _jgraphics *g, long index);

TYX_END_DECLS

#endif
