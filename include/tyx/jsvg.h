/* SVG documents drawn into contexts, and the resource files of a plug-in's
 * bundle. A document refers to nothing outside itself: linked files are not
 * read, and documents that define entities are refused.
 */
#ifndef TYX_JSVG_H
#define TYX_JSVG_H

#include "tyx/atoms.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _jsvg t_jsvg;
struct _jgraphics;

t_jsvg *jsvg_create_from_file(const char *filename, int16_t path);
/* A document from UTF-8 text. */
t_jsvg *jsvg_create_from_xmlstring(const char *svgstring);
/* The "svg" resource of the bundle. */
t_jsvg *jsvg_create_from_resource(const void *bundle, const char *resource_name);
/* The extent from the document's origin to the right and bottom edges of
 * what it draws; 0 by 0 for none. */
void jsvg_get_size(t_jsvg *svg, double *width, double *height);
/* Draws the document under the context's transform, in its own colours. */
void jsvg_render(t_jsvg *svg, struct _jgraphics *g);
long jsvg_destroy(t_jsvg *svg);

/* Reads the resource `name` of the bundle (the handle its "main" was given):
 * <bundle>/Contents/Resources/<name>.<extension>, each extension in turn,
 * then the bare name. On success *data is a new pointer (sysmem_freeptr)
 * holding the file and *datasize its length; otherwise both are left as they
 * were. Answers 0. */
long jgraphics_get_resource_data(const void *bundle, const char *name, long nextensions,
                                 atom *extensions, void **data, unsigned long *datasize);

TYX_END_DECLS

#endif
