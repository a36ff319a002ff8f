// The binding object of a name: kept in the thing of the name's symbol while
// boxes of that name use it, it counts them, holds the value they share and
// has one outlet through which whatever is sent to the name leaves unchanged.
#pragma once

#include <string>
#include <vector>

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
// Shows the send, receive and value boxes of every patcher that use the
// binding (at most 256) in a popup menu at the mouse, one item each, "class
// name (patcher's full title)"; choosing one shows that box.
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

// Every member box (send, receive, value) begins with this head.
struct through_member {
    object ob;
    through *binding;
};

// The application shell's popup menu of texts at a screen point (the
// chosen index, -1 for none) and the showing of a box in its patcher's
// window; the start-up chain registers the shell's (the shell is of the
// boxes' rank). Unregistered: the double-click shows nothing.
struct through_menu {
    t_atom_long (*popup)(const std::vector<std::string> &texts, int16_t top, int16_t left);
    void (*show)(object *box);
};
through_menu set_through_menu(through_menu fns);

} // namespace tyx::boxes
