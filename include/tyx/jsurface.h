/* Surfaces: what a drawing context draws into. An image surface holds the
 * pixels of one image; a surface is shared by reference count: its creator
 * holds one reference, jgraphics_surface_reference adds one and
 * jgraphics_surface_destroy drops one, freeing the surface at zero. Every
 * context and image pattern holds its own references on the surfaces it uses.
 */
#ifndef TYX_JSURFACE_H
#define TYX_JSURFACE_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _jsurface t_jsurface;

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

TYX_END_DECLS

#endif
