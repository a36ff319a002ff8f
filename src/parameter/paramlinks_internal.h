// What the parameter system asks of the patcher model about an object that
// takes part in it: the patcher and box its extension names, the top-level
// patcher, the box that holds a patcher, whether a patcher is going, and
// scripting names. Everything here runs on the main thread.
#pragma once

#include "tyx/jbox.h"
#include "tyx/types.h"

namespace tyx::parameter {

// The patcher that contains the object (its extension's "#P"), or null.
object *owner_patcher(void *owner);
// The box that holds the object (its extension's "#B"), or null.
t_jbox *owner_box(void *owner);
// The outermost patcher that contains the patcher.
object *top_patcher(object *patcher);
// The box that holds the patcher, or null for a top-level patcher.
t_jbox *patcher_box(object *patcher);
// True while the patcher, or a patcher that contains it, is being freed.
bool patcher_going(object *patcher);
// The first of classname, classname[1], classname[2], ... that no box of the
// patcher has as its scripting name; classname itself without a patcher.
symbol *unique_boxname(object *patcher, symbol *classname);
// The box's scripting name (the empty symbol when it has none), and setting
// it through the box's "varname" attribute, which may make it unique.
symbol *box_varname(t_jbox *b);
void box_set_varname(t_jbox *b, symbol *name);
// The class name of the box's object ("tyxclass"), and its id in its patcher.
symbol *box_class(t_jbox *b);
symbol *box_id(t_jbox *b);

} // namespace tyx::parameter
