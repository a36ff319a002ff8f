// Name paths: texts of names joined by the application's separator, split
// into arrays of symbols and resolved from a patcher one element at a time,
// through subpatchers, "parent", the global patcher names and the numbered
// instances of boxes that hold several patchers ("poly~"). The resolvers
// that plug-ins reach are in tyx/jpatcher.h.
#pragma once

#include "tyx/jbox.h"
#include "tyx/types.h"

struct t_jpatcher;

TYX_BEGIN_DECLS

// The name split at every run of separator characters into a new array of
// symbols ending with null (a leading separator puts "global" first; empty
// elements are dropped; at most 255 elements of 511 characters); the element
// count. The array is freed with jpatcher_namepath_symarray_free.
t_atom_long jpatcher_namepath_symarray_new(symbol *name, symbol ***out);
void jpatcher_namepath_symarray_free(symbol **path);
// The box of that scripting name; failing that, for "name.N" (N above 0),
// the box named by the part before the full stop, and, when its object is a
// "poly~", its instance N into *instance (else null).
t_jbox *jpatcher_getnamedbox_ex(t_jpatcher *x, symbol *name, t_jpatcher **instance);
// The patcher the box's object is, the first instance of a "poly~", or null.
t_jpatcher *jpatcher_subpatcherfrombox(t_jbox *b);
// The box the path names (or null), the attribute a last element names when
// the box before it holds no patcher, and the patcher the box was found in
// (or that a path ending in "parent", or of "global" and a name, reached).
t_jbox *jpatcher_resolvebox_symarray_ex(t_jpatcher *x, symbol **path, symbol **attr,
                                        t_jpatcher **out);
t_jbox *jpatcher_resolvebox_symarray(t_jpatcher *x, symbol **path, symbol **attr);

TYX_END_DECLS
