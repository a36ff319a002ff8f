// The preset box's saved forms: slots written into the box dictionary and
// read back from it ("preset_data", by box ids), preset files ("read",
// "write"), and the old text's slot list "vpreset" that the next preset box
// takes over. Shared with preset.cpp.
#pragma once

#include "patcher/modelboxes/preset_internal.h"
#include "tyx/classes.h"
#include "tyx/linklist.h"

struct t_preobj;

t_preobj *jpreset_slot(t_jpreset *x, t_atom_long n);
void jpreset_expandto(t_jpreset *x, t_atom_long n);
void jpreset_cleardata(t_preobj *s);
// The "preset_data" attribute, "jsave", "read", "write", "stdargs".
void jpreset_addfileattrs(mclass *c);
// The slot list of a "vpreset" the old text made, taken over (the vpreset
// freed, "#X" cleared), or null.
linklist *jpreset_takevpreset();
void vpreset_initclass();
