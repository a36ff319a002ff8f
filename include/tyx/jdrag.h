/* A drag inside the application (class "jdrag"): the items it carries and
 * the drop actions a receiver offers while the pointer is over it. A box's
 * "acceptsdrag" adds actions; the chosen action's message reaches the box
 * with the drag, the item's index, the view and the action's datum. Each
 * function takes the drag first; one that is no live drag does nothing and
 * answers 0, -1 or null as said; item indexes out of range give null objects
 * and empty texts.
 */
#ifndef TYX_JDRAG_H
#define TYX_JDRAG_H

#include "tyx/dictionary.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Appends a drop action (a copy of the description is kept): the new number
 * of actions, or -1. */
t_atom_long jdrag_add(object *drag, object *receiver, symbol *selector, const char *description,
                      void *datum);
/* The action reading item 0 into the box with the selector, and with an
 * unlocked patcher the one connecting a message box. */
t_atom_long jdrag_box_add(object *drag, object *box, symbol *selector);
/* The action reading item 0 into the object, and, when it sits in a box of an
 * unlocked patcher, the one connecting a message box. */
t_atom_long jdrag_object_add(object *drag, object *obj, symbol *selector);
/* The name of item index, in one buffer of 2048 bytes the next call reuses;
 * quoted when quote is nonzero and it needs quotes, the quotes escaped when
 * escape is nonzero. */
const char *jdrag_getitemstring(object *drag, t_atom_long index, t_atom_long quote,
                                t_atom_long escape);
object *jdrag_getobject(object *drag, t_atom_long index);
/* The drop location (one for the whole drag: the index is not used). */
void jdrag_getlocation(object *drag, t_atom_long index, double *x, double *y);
/* The next box jdrag_createobject makes is placed 40 above this one. */
void jdrag_setboxlocation(object *drag, object *box);
/* 1 when the items' "dragrole" is the role (every item; any item with bit 1
 * of the flags), else 0. */
t_atom_long jdrag_matchdragrole(object *drag, symbol *role, t_atom_long flags);
/* A box made in the view's patcher from the box dictionary, which stays the
 * caller's; null when none was made. */
object *jdrag_createobject(object *drag, object *view, dictionary *d);
/* An object box of the class with the arguments text. */
object *jdrag_createnewobj(object *drag, object *view, const char *classname, const char *args);
/* A message box of the selector and the atoms (floats with two decimals). */
object *jdrag_createmessage(object *drag, object *view, symbol *selector, t_atom_long argc,
                            atom *argv);

TYX_END_DECLS

#endif
