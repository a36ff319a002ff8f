// Finding boxes, help names, descriptions and "setrock" (patcher_find.cpp).
#pragma once

#include "patcher/jpatcher_internal.h"

// The search flags of jpatcher_find.
enum : t_atom_long {
    JPATCHER_FIND_CLASS = 1,      // the class name of the box's object
    JPATCHER_FIND_TEXT = 2,       // the box's text
    JPATCHER_FIND_VARNAME = 4,    // the box's scripting name
    JPATCHER_FIND_CASE = 0x10000, // case-sensitive
    JPATCHER_FIND_WHOLE = 0x20000 // the whole candidate, not a part of it
};

TYX_BEGIN_DECLS

// The boxes that match text (candidates cut to 2047 characters), through
// the patcher and, depth first, its subpatchers: the ids ("obj-N") of those
// directly in this patcher, in list order, and pairs of the patcher id and
// the count of matches for every other patcher holding some, in the order
// met. Both arrays are new (sysmem_freeptr) or null when empty. 0, or -1 for
// a null pointer; an empty text finds nothing.
t_max_err jpatcher_find(t_jpatcher *x, const char *text, t_atom_long flags, t_atom_long *boxcount,
                        atom **boxids, t_atom_long *patchercount, atom **patchercounts);
// The name help is looked up under (out holds 512 characters): the name
// less its suffix, else the title, else "patcher"; for a patcher in a box
// without a help file of that name, "patcher" in an object box, else the
// box's class name.
void jpatcher_helpname(t_jpatcher *x, char *out);
// "abstraction NAME", "subpatcher TEXT", "CLASS NAME" for a patcher in a box;
// the empty text at top level; cut to size.
void jpatcher_getdescription(t_jpatcher *x, char *out, t_atom_long size);
// "setrock" state [recurse]: "enable" with the state to every box's object.
void jpatcher_setrock(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv);

TYX_END_DECLS
