/* The drawing context: everything boxes, cords, views and plug-ins draw goes
 * through one. A context draws into a surface (tyx/jsurface.h) with a
 * current path (tyx/jpath.h), a current drawing state and a stack of saved
 * states. The state holds the user matrix, the source (tyx/jpattern.h) and
 * the colour transform applied to colours set by value, the line and fill
 * settings and the font; jgraphics_save pushes a copy of all of it and
 * jgraphics_restore brings it back. The path is not part of the state.
 *
 * Coordinates are doubles in user space; the user matrix carries them to the
 * device space the path is kept in. Angles are radians, growing from the
 * positive x axis towards positive y. Transforms are held in single
 * precision. A null context is ignored by every function (getters answer 0).
 * Contexts are reference counted like surfaces, and used by one thread at a
 * time.
 */
#ifndef TYX_JGRAPHICS_H
#define TYX_JGRAPHICS_H

#include "tyx/jfont.h"
#include "tyx/jgeometry.h"
#include "tyx/jmatrix.h"
#include "tyx/jpattern.h"
#include "tyx/jrgba.h"
#include "tyx/jsurface.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _jgraphics t_jgraphics;

/* The settings below are kept as given, so their types are ints, which hold
 * any value, rather than the enumerations. */

/* Fill rules: any value but 0 fills even-odd. */
enum { JGRAPHICS_FILL_RULE_WINDING = 0, JGRAPHICS_FILL_RULE_EVEN_ODD = 1 };
typedef int t_jgraphics_fill_rule;

/* Line caps: other values draw as square. */
enum { JGRAPHICS_LINE_CAP_BUTT = 0, JGRAPHICS_LINE_CAP_ROUND = 1, JGRAPHICS_LINE_CAP_SQUARE = 2 };
typedef int t_jgraphics_line_cap;

/* Line joins: other values draw as bevel. */
enum {
    JGRAPHICS_LINE_JOIN_MITER = 0,
    JGRAPHICS_LINE_JOIN_ROUND = 1,
    JGRAPHICS_LINE_JOIN_BEVEL = 2
};
typedef int t_jgraphics_line_join;

/* A context over the surface (one reference taken); without a surface, over
 * a private 1x1 ARGB32 surface freed with the context. */
t_jgraphics *jgraphics_create(t_jsurface *target);
t_jgraphics *jgraphics_reference(t_jgraphics *g);
/* Drops a reference; the last frees the context, its current and saved
 * states and what they hold. */
void jgraphics_destroy(t_jgraphics *g);

/* Pushes a copy of the current state; restore with nothing saved does
 * nothing. */
void jgraphics_save(t_jgraphics *g);
void jgraphics_restore(t_jgraphics *g);

/* Each applies to user coordinates before the user matrix. */
void jgraphics_translate(t_jgraphics *g, double tx, double ty);
void jgraphics_scale(t_jgraphics *g, double sx, double sy);
void jgraphics_rotate(t_jgraphics *g, double angle);
void jgraphics_transform(t_jgraphics *g, const t_jmatrix *matrix);
void jgraphics_set_matrix(t_jgraphics *g, const t_jmatrix *matrix);
void jgraphics_get_matrix(t_jgraphics *g, t_jmatrix *matrix);
void jgraphics_identity_matrix(t_jgraphics *g);
/* Carry the point in place through the user matrix or its inverse. */
void jgraphics_user_to_device(t_jgraphics *g, double *x, double *y);
void jgraphics_device_to_user(t_jgraphics *g, double *x, double *y);

/* The source. set_source takes its own reference on the pattern (null: no
 * source) and fixes it in the user space of the moment; the colour setters
 * make a solid source through the colour transform and set the plain colour
 * the fast functions draw with. */
void jgraphics_set_source(t_jgraphics *g, t_jpattern *source);
void jgraphics_set_source_rgba(t_jgraphics *g, double red, double green, double blue, double alpha);
void jgraphics_set_source_rgb(t_jgraphics *g, double red, double green, double blue);
void jgraphics_set_source_jrgba(t_jgraphics *g, const t_jrgba *rgba);
/* The surface tiled with its top-left pixel at the user origin. */
void jgraphics_set_source_surface(t_jgraphics *g, t_jsurface *surface);
/* The colour transform: each channel becomes value * scale + offset. These
 * multiply the scales and add to the offsets. */
void jgraphics_scale_source_rgba(t_jgraphics *g, double redscale, double greenscale,
                                 double bluescale, double alphascale);
void jgraphics_translate_source_rgba(t_jgraphics *g, double redoffset, double greenoffset,
                                     double blueoffset, double alphaoffset);

/* Line and fill settings, kept unchanged. */
void jgraphics_set_line_width(t_jgraphics *g, double width);
double jgraphics_get_line_width(t_jgraphics *g);
void jgraphics_set_line_cap(t_jgraphics *g, t_jgraphics_line_cap cap);
t_jgraphics_line_cap jgraphics_get_line_cap(t_jgraphics *g);
void jgraphics_set_line_join(t_jgraphics *g, t_jgraphics_line_join join);
t_jgraphics_line_join jgraphics_get_line_join(t_jgraphics *g);
void jgraphics_set_fill_rule(t_jgraphics *g, t_jgraphics_fill_rule rule);
t_jgraphics_fill_rule jgraphics_get_fill_rule(t_jgraphics *g);
/* Dash and gap lengths in user units, alternating, from a dash; a count below
 * 1 makes lines solid. Every stroke starts the pattern afresh: the offset is
 * kept, not drawn with. */
void jgraphics_set_dash(t_jgraphics *g, const double *dashes, int numdashes, double offset);

/* The nearest integer, halves upwards (x + 1.5e-8 rounded, ties to even);
 * beyond the range of an int, the nearest end of it, and 0 for NaN. */
int jgraphics_round(double x);
/* 1: text may be drawn antialiased onto a transparent background. */
int jgraphics_system_canantialiastexttotransparentbg(void);

/* Text of the current state's font. Selecting a font copies it; a face
 * selected by name keeps the current character height. */
void jgraphics_select_jfont(t_jgraphics *g, t_jfont *font);
void jgraphics_select_font_face(t_jgraphics *g, const char *family, t_jgraphics_font_slant slant,
                                t_jgraphics_font_weight weight);
void jgraphics_set_font_size(t_jgraphics *g, double size);
void jgraphics_set_underline(t_jgraphics *g, char underline);
void jgraphics_font_extents(t_jgraphics *g, t_jfont_extents *extents);
void jgraphics_text_measure(t_jgraphics *g, const char *utf8, double *width, double *height);
void jgraphics_text_measure_wrapped(t_jgraphics *g, const char *utf8, double wrapwidth,
                                    t_atom_long includewhitespace, double *width, double *height,
                                    t_atom_long *numlines);
/* One line of UTF-8 text, its baseline starting at the current point, in
 * the toolkit's glyphs and the source; the path stays as it was. */
void jgraphics_show_text(t_jgraphics *g, const char *utf8);

TYX_END_DECLS

#endif
