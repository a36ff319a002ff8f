/* The mouse, its cursor over boxes, and the displays. Screen coordinates are
 * integer pixels from the top-left of the main display, y downward; canvas
 * coordinates are the doubles of a patcher view's box rectangles. Display 0
 * is the main display; its work area is its full area less the desktop's
 * panels. Without a display the mouse stands at (0, 0) and there are no
 * displays.
 */
#ifndef TYX_JMOUSE_H
#define TYX_JMOUSE_H

#include "tyx/jgeometry.h"
#include "tyx/jsurface.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The standard cursors. Any other value, negative ones included, is the
 * normal arrow (so the type is an int). */
enum _jmouse_cursortype {
    JMOUSE_CURSOR_NONE = 0, /* invisible */
    JMOUSE_CURSOR_ARROW = 1,
    JMOUSE_CURSOR_WAIT = 2,
    JMOUSE_CURSOR_IBEAM = 3,
    JMOUSE_CURSOR_CROSSHAIR = 4,
    JMOUSE_CURSOR_COPYING = 5,
    JMOUSE_CURSOR_POINTINGHAND = 6,
    JMOUSE_CURSOR_DRAGGINGHAND = 7,
    JMOUSE_CURSOR_RESIZE_LEFTRIGHT = 8,
    JMOUSE_CURSOR_RESIZE_UPDOWN = 9,
    JMOUSE_CURSOR_RESIZE_FOURWAY = 10,
    JMOUSE_CURSOR_RESIZE_TOPEDGE = 11,
    JMOUSE_CURSOR_RESIZE_BOTTOMEDGE = 12,
    JMOUSE_CURSOR_RESIZE_LEFTEDGE = 13,
    JMOUSE_CURSOR_RESIZE_RIGHTEDGE = 14,
    JMOUSE_CURSOR_RESIZE_TOPLEFTCORNER = 15,
    JMOUSE_CURSOR_RESIZE_TOPRIGHTCORNER = 16,
    JMOUSE_CURSOR_RESIZE_BOTTOMLEFTCORNER = 17,
    JMOUSE_CURSOR_RESIZE_BOTTOMRIGHTCORNER = 18
};
typedef int t_jmouse_cursortype;

/* The mouse position in screen coordinates; a null pointer is skipped. */
void jmouse_getposition_global(t_atom_long *x, t_atom_long *y);
/* Moves the mouse to the screen point. */
void jmouse_setposition_global(t_atom_long x, t_atom_long y);
/* Moves the mouse to the canvas point of the view (a null view does
 * nothing; a view that cannot convert sends it to (0, 0)). */
void jmouse_setposition_view(object *view, double x, double y);
/* Moves the mouse to the point relative to the box's top-left corner in the
 * view (the presentation rectangle when the view shows the presentation). */
void jmouse_setposition_box(object *view, object *box, double x, double y);
/* Sets the cursor the box shows in the view, or in every view of its
 * patcher when the view is null. A null box does nothing. */
void jmouse_setcursor(object *view, object *box, t_jmouse_cursortype type);
/* The same with a cursor made from the surface's image, the hot spot in
 * pixels from its top-left corner; the caller keeps the surface. */
void jmouse_setcursor_surface(object *view, object *box, t_jsurface *surface, int x, int y);

/* The work-area flag: nonzero asks for work areas, 0 for full areas. */
t_atom_long jmonitor_getnumdisplays(void);
/* The display's area; an index out of range gives (0, 0, 0, 0). */
void jmonitor_getdisplayrect(t_atom_long workarea, t_atom_long index, t_rect *rect);
/* The smallest rectangle holding every display's area. */
void jmonitor_getdisplayrect_foralldisplays(t_atom_long workarea, t_rect *rect);
/* The area of the display holding the point, else of the display whose
 * centre is nearest; the configuration is read again first. */
void jmonitor_getdisplayrect_forpoint(t_atom_long workarea, t_pt pt, t_rect *rect);

TYX_END_DECLS

#endif
