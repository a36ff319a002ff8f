// Internals of the file kinds: the kind object and the calls of the file
// layer and the options object ("definekind", "dumpkinds").
#pragma once

#include "tyx/filekind.h"
#include "tyx/linklist.h"

// A suffix and type pair of a kind.
typedef struct _exttype {
    symbol *suffix;
    symbol *type;
} t_exttype;

// A kind (class "filekind").
typedef struct _filekind {
    object ob;
    symbol *name;
    struct _filekind *parent;
    char showextension;        // names of this kind show their suffix
    symbol *definedfoldername; // the folder that holds files of this kind
    linklist *children;        // kinds whose parent this is
    linklist *types;           // t_exttype pairs, in order of addition
} t_filekind;

TYX_BEGIN_DECLS

void filekind_initclass(void);
t_filekind *filekind_new(symbol *name);
t_max_err filekind_namelookup(symbol *name, t_filekind **kind);
t_max_err filekind_add(symbol *kind, symbol *suffix, symbol *type, symbol *description);
t_max_err filekind_define(void *x, symbol *s, t_atom_long argc, atom *argv);
void filekind_dump(void);
t_max_err filekind_getproperty(symbol *kind, symbol *attr, t_atom_long *count, atom **atoms);
t_max_err filekind_gettypeandsuffix(const char *name, int16_t path, symbol **type, symbol **suffix);
t_max_err filekind_getobj(const char *name, int16_t path, t_filekind **kind);

TYX_END_DECLS
