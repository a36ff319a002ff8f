// How the files of the patcher view object meet: its attributes, its
// methods, showing and hiding, the pieces of boxes and cords.
#pragma once

#include "tyx/classes.h"
#include "tyx/types.h"
#include "view/patcherview/patcherview_internal.h"

namespace tyx::view {

// The class's attributes (patcherview_attrs.cpp) and methods
// (patcherview_window.cpp, patcherview_notify.cpp), in their order.
void patcherview_addattributes(mclass *c);
void patcherview_addmethods(mclass *c);
void patcherview_addboxmethods(mclass *c);
void patcherview_addnotifymethods(mclass *c);
void patcherview_addimagemethods(mclass *c);
// The editing of a box's text for others, "dropfiles", the prototype
// messages (patcherview_editbox.cpp).
void patcherview_addeditboxmethods(mclass *c);
// "findmaster" and the find bar's messages (patcherview_find.cpp).
void patcherview_addfindmethods(mclass *c);
// The find bar opened for the view (or its find master), and the query the
// find queue element runs.
void patcherview_find(t_patcherview *x);
void patcherview_findqfn(t_patcherview *x);

// Shown (to the front or not) and hidden (patcherview_window.cpp).
void patcherview_dovisible(t_patcherview *x, t_atom_long front);
void patcherview_invis(t_patcherview *x);
// The scroll bars the viewport shows.
void patcherview_setscrollbars(t_patcherview *x, t_atom_long h, t_atom_long v);
// The view's clients hear that its title may have changed.
void patcherview_updatetitle(t_patcherview *x);
// The view's "rect" and "windowrect" (patcherview_attrs.cpp).
void patcherview_getrect(t_patcherview *x, t_rect *r);
void patcherview_setrect(t_patcherview *x, const t_rect *r);

// A new box's or cord's piece in the view (patcherview_notify.cpp).
void patcherview_boxnewobject(t_patcherview *x, object *box);
void patcherview_linenewobject(t_patcherview *x, object *cord);

// The owner's method for the selector when its class has one, else null.
method patcherview_ownermethod(t_patcherview *x, symbol *selector);

} // namespace tyx::view
