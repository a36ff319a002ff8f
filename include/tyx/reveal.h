/* Pointing at an object in its patcher: the view that shows the patcher
 * holding an object, brought up on request, and the object's box flashed in
 * it, or the inspector opened on it.
 */
#ifndef TYX_REVEAL_H
#define TYX_REVEAL_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The patcher view showing the patcher that holds x, or null; with show set
 * the view is made and brought up when there is none. */
object *object_reveal(object *x, t_atom_long show);
/* Reveals objs[0], then flashes the boxes of all n objects (at most 256) in
 * that view. Nothing for a null array or n of 0 or less. */
void object_show(t_atom_long n, object **objs);
/* Opens the inspector on the boxes of the objects in the view that shows
 * objs[0]: 0 when objs[0] cannot be revealed, else 1. */
t_atom_long object_inspect(t_atom_long n, object **objs);

TYX_END_DECLS

#endif
