/* Paths, fill and stroke. The current path of a context is kept in device
 * space: each point is carried through the user matrix when it is added, so
 * changing the matrix later does not move it. Fill, stroke and paint draw
 * with the source; the fast functions draw axis-aligned rectangles and lines
 * in the plain colour without a path.
 */
#ifndef TYX_JPATH_H
#define TYX_JPATH_H

#include "tyx/jgeometry.h"
#include "tyx/jgraphics.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* A path held outside a context, in the device space of the context it was
 * copied from. */
typedef struct _jpath t_jpath;

void jgraphics_new_path(t_jgraphics *g);
void jgraphics_close_path(t_jgraphics *g);
void jgraphics_move_to(t_jgraphics *g, double x, double y);
void jgraphics_line_to(t_jgraphics *g, double x, double y);
void jgraphics_curve_to(t_jgraphics *g, double x1, double y1, double x2, double y2, double x3,
                        double y3);
/* Relative to the current point, read once. */
void jgraphics_rel_move_to(t_jgraphics *g, double dx, double dy);
void jgraphics_rel_line_to(t_jgraphics *g, double dx, double dy);
void jgraphics_rel_curve_to(t_jgraphics *g, double dx1, double dy1, double dx2, double dy2,
                            double dx3, double dy3);
/* The current point in user space; either pointer may be null. */
void jgraphics_get_current_point(t_jgraphics *g, double *x, double *y);
/* Circular arcs in increasing or decreasing angle, and an elliptical one; a
 * non-empty path is joined to the arc's start by a line. */
void jgraphics_arc(t_jgraphics *g, double xc, double yc, double radius, double angle1,
                   double angle2);
void jgraphics_arc_negative(t_jgraphics *g, double xc, double yc, double radius, double angle1,
                            double angle2);
void jgraphics_ovalarc(t_jgraphics *g, double xc, double yc, double radiusx, double radiusy,
                       double angle1, double angle2);
void jgraphics_rectangle(t_jgraphics *g, double x, double y, double width, double height);
/* The ellipse inscribed in the rectangle in user space. */
void jgraphics_ellipse(t_jgraphics *g, double x, double y, double width, double height);
/* The same ellipse taken as device coordinates, through no matrix. */
void jgraphics_oval(t_jgraphics *g, double x, double y, double width, double height);
/* Corners of quarter-ellipses of the full width and height given. */
void jgraphics_rectangle_rounded(t_jgraphics *g, double x, double y, double width, double height,
                                 double ovalwidth, double ovalheight);
t_jpath *jgraphics_copy_path(t_jgraphics *g);
void jgraphics_path_destroy(t_jpath *path);
void jgraphics_append_path(t_jgraphics *g, t_jpath *path);
void jgraphics_path_roundcorners(t_jgraphics *g, double cornerradius);

/* 1 when the point lies inside the path under the fill rule, else 0. */
int jgraphics_in_fill(t_jgraphics *g, double x, double y);
/* 1 when the segment crosses the path, else 0. */
int jgraphics_path_intersects_line(t_jgraphics *g, double x1, double y1, double x2, double y2);
/* The bounds of the path, corners carried to user space; null pointers are
 * skipped. */
void jgraphics_fill_extents(t_jgraphics *g, double *x1, double *y1, double *x2, double *y2);
/* Left and top edges inside, right and bottom edges outside. */
int jgraphics_ptinrect(t_pt pt, t_rect rect);
int jgraphics_ptinroundedrect(t_pt pt, t_rect rect, double ovalwidth, double ovalheight);

/* Fill and stroke; the plain forms then empty the path. */
void jgraphics_fill(t_jgraphics *g);
void jgraphics_fill_preserve(t_jgraphics *g);
void jgraphics_stroke(t_jgraphics *g);
void jgraphics_stroke_preserve(t_jgraphics *g);
/* The whole clip area in the source, its opacity times alpha. */
void jgraphics_paint(t_jgraphics *g);
void jgraphics_paint_with_alpha(t_jgraphics *g, double alpha);

/* Pixel-aligned figures in the plain colour, the path left alone. */
void jgraphics_rectangle_fill_fast(t_jgraphics *g, double x, double y, double width, double height);
void jgraphics_rectangle_draw_fast(t_jgraphics *g, double x, double y, double width, double height,
                                   double linewidth);
void jgraphics_line_draw_fast(t_jgraphics *g, double x1, double y1, double x2, double y2,
                              double linewidth);

TYX_END_DECLS

#endif
