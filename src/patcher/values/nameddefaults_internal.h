// Values stored under a name for one patcher and found from the patchers
// inside it (patcher -1: the value for no patcher).
#pragma once

#include "tyx/atoms.h"
#include "tyx/types.h"

struct t_jpatcher;

TYX_BEGIN_DECLS
t_max_err patcher_setdefault(t_jpatcher *p, symbol *name, t_atom_long count, atom *atoms);
// atoms must hold as many as were stored (the plug-ins' form).
t_max_err patcher_getdefault(t_jpatcher *p, symbol *name, t_atom_long *count, atom *atoms);
t_max_err patcher_removedefault(t_jpatcher *p, symbol *name);
TYX_END_DECLS

// At most capacity atoms copied; -1 also when the value holds more.
t_max_err patcher_getdefault_capacity(t_jpatcher *p, symbol *name, t_atom_long capacity,
                                      t_atom_long *count, atom *atoms);
// A freed patcher's values go: a patcher made later in its place must not
// find them.
void patcher_forgetdefaults(t_jpatcher *p);
void nameddefaults_putback();
