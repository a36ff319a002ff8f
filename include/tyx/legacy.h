/* Calls of older interfaces that plug-ins may still make: a box made by an
 * old constructor, and stubs that only report that they are gone (as
 * internal-error lines, each time they are called) or do nothing.
 */
#ifndef TYX_LEGACY_H
#define TYX_LEGACY_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* An old box constructor: fn(patcher, v1 ... v8) with eight 16-bit values
 * read from the atoms: the first two when both are longs (else 50 and 50),
 * the third (else def), the fourth to eighth (else 0); an atom that is not a
 * long takes its default. Answers the constructor's result. */
typedef void *(*patchbox_constructor)(void *patcher, int16_t, int16_t, int16_t, int16_t, int16_t,
                                      int16_t, int16_t, int16_t);
void *patchbox(void *patcher, method fn, int16_t argc, atom *argv, int16_t def);

/* The old text editor: each posts that it is no longer supported. */
void *ed_new(void *owner);
void ed_settext(void *editor, char **text, t_atom_long size);
void ed_vis(void *editor);
/* The old offscreen: posts an internal error. */
void off_tooff(void *offscreen);
/* Do nothing. */
void collective_load(const char *name, int16_t path, t_atom_long flags);

/* Cursors: the patcher view sets each box's cursor itself. Type 1 arrow, 2
 * wait, 3 edit, 4 hand, 5 cross, 6 pencil, 7 blank, 8 four-way grow, 9 two-way
 * grow, 10 diagonal grow: each reports that it is not supported; any other
 * type does nothing. */
void wind_setcursor(int16_t type);
/* Moves the mouse pointer to the global screen position whose x is the high
 * 16 bits and y the low 16 bits of point, both signed. */
void movecursor(t_atom_long point);
/* Report that they are no longer supported. */
void plug_setloopfun(void *fn);
void drawstr(const char *s);
/* No offscreen worlds: the pixel map of none, null. */
void *CopyFromGWorld(void *world, void *port);
/* Do nothing. */
void GWorldFromPict(void);
void hilite_clearall(void);
void hilite_settarget(void);
void notify_free(void);
/* Posts that the old inspector is gone, tagged with x. */
void inspector_open(void *x, ...);

TYX_END_DECLS

#endif
