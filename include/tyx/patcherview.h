/* A view of a patcher (class "patcherview" in "nobox"), as far as the
 * patcher model reaches it: the accessors below each read or write the view
 * attribute of its name (a missing one reads as 0 or null). Flags set their
 * low byte and read back sign-extended; rectangles travel in single
 * precision and return 0, -1 for a null argument or a value of another
 * shape, or the kernel's error. In this edition every view is locked: the
 * "locked" setter changes nothing.
 */
#ifndef TYX_PATCHERVIEW_H
#define TYX_PATCHERVIEW_H

#include "tyx/jgeometry.h"
#include "tyx/jgraphics.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

char patcherview_get_presentation(object *v);
char patcherview_get_visible(object *v);
void patcherview_set_visible(object *v, char c);
t_max_err patcherview_get_rect(object *v, t_rect *r);
t_max_err patcherview_set_rect(object *v, const t_rect *r);
char patcherview_get_locked(object *v);
void patcherview_set_locked(object *v, char c);
double patcherview_get_zoomfactor(object *v);
void patcherview_set_zoomfactor(object *v, double z);
/* The next view of the same patcher, or null. */
object *patcherview_get_nextview(object *v);
object *patcherview_get_patcher(object *v);

/* The view whose patcher component lies under the screen point, or null. */
object *patcherview_findpatcherview(int x, int y);
/* The drawing context of the box or cord now painting in the view: set just
 * before its paint method runs and null again after it; null outside a
 * paint and for a null view. The setter answers 0, or -1 for a null view. */
t_jgraphics *patcherview_get_jgraphics(object *v);
t_atom_long patcherview_set_jgraphics(object *v, t_jgraphics *g);

TYX_END_DECLS

#endif
