// The binding object of a name: kept in the thing of the name's symbol while
// boxes of that name use it, it counts them, holds the value they share and
// has one outlet through which whatever is sent to the name leaves unchanged.
#pragma once

#include "tyx/types.h"

struct through {
    object ob;
    symbol *name;
    t_atom_long members; // the boxes that use the binding
    t_atom_long count;   // atoms of the shared value
    atom *atoms;         // owned; null when count is 0
    outlet *out;
};

TYX_BEGIN_DECLS

// A binding of the name with no members and no value, bound as the name's
// thing; null out of memory.
through *through_new(symbol *name);
// Replaces the value by room for n atoms (the old ones freed), which the
// caller fills; 0, or -1 out of memory (the value is then empty).
t_max_err through_newdata(through *x, t_atom_long n);
// The class of binding objects, null before the first one.
mclass *through_getclass(void);
// Shows the boxes that use the binding in a popup menu; needs the system
// menus, which come with the shell's menus: does nothing until then.
void through_dblclick(through *x);

TYX_END_DECLS

namespace tyx::boxes {

// The binding of the name for one more member: the name's binding object,
// made when the thing is empty; null (reported by the caller) when the thing
// is an object of another class or out of memory.
through *through_join(symbol *name);
// True when the name is bound to an object of another class, which these
// boxes may not use.
bool through_refuses(symbol *name);
// One member fewer; the binding is freed with the last.
void through_leave(through *x);

} // namespace tyx::boxes
