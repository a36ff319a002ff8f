// The global symbols' record, class and table, which the start-up makes.
#pragma once

#include "tyx/globalsymbol.h"

TYX_BEGIN_DECLS

typedef struct globalsymbol {
    object g_ob;
    symbol *name;
    symbol *classname; // the class of the objects that may bind to the name
    int32_t refcount;  // references not yet dropped
    void *bound;       // the object bound to the name, or null
} globalsymbol;

// Makes the class "globalsymbol" and the table of names; once.
void globalsymbol_initclass(void);
// A record of the name, registered under a fresh unique name in "nobox" and
// entered in the table. The fourth argument is not used.
globalsymbol *globalsymbol_new(symbol *name, symbol *classname, void *bound, t_atom_long unused);
void globalsymbol_free(globalsymbol *x);
symbol *globalsymbol_getname(globalsymbol *x);
// The record of a name, or null.
globalsymbol *globalsymbol_find(symbol *name);

TYX_END_DECLS
