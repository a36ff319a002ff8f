// The two popup menus that help a user who is patching: a box's quick
// reference (the attributes and messages it understands, each choice a new
// box above it that sends one) and the list of classes by category (the
// choice the text of the box being edited). Both come from an unlocked
// view, so only tests reach them for now. Main thread only.
#pragma once

#include "tyx/jpopupmenu.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// The quick reference of the box for the inlet; mode bit 1 lists the box's
// own names even when it holds another object, bit 2 the extended lists.
void jbox_quickref_show(object *box, object *view, t_atom_long mode, t_atom_long inlet);
// The box that sends the name to the box's inlet, made above it and
// connected to it (opened for editing where arguments are wanted).
object *jbox_quickref_makeobject(object *box, object *view, t_atom_long inlet, symbol *name);
// The classes by category; the one chosen goes into the box being edited.
void jbox_objectlist_show(object *box, object *view);

TYX_END_DECLS

namespace tyx::view {

// The look both menus share: bold 11.5 points of the interface typeface,
// their own colours and the grey of the headers.
void popups_setlook(t_jpopupmenu *menu);
// Each category's ids start at a multiple of this; a category lists at
// most one fewer classes.
constexpr t_atom_long kObjectListStride = 200;

} // namespace tyx::view
