// The patcher dictionary written from a patcher: the patcher's keys, its
// boxes front-most first and its cords newest first; the partial forms that
// copy a selection; and the cords of one box kept while its patcher is
// replaced.
#pragma once

#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/types.h"

struct t_jpatcher;

TYX_BEGIN_DECLS

// Appends "patcher" to the dictionary: 0, or -1 for a null dictionary.
t_max_err jpatcher_appendtodictionary(t_jpatcher *x, dictionary *d);

// References are box ids, box monikers ({"type": "jbox", "id": ...}) and
// cord monikers ({"type": "jpatchline", "box1", "outletnum", "box2",
// "inletnum"}). Each 0, or -1 for a missing argument.
t_max_err jpatcher_appendboxestodictionary(t_jpatcher *x, dictionary *d, t_atom_long count,
                                           atom *refs);
t_max_err jpatcher_appendlinestodictionary(t_jpatcher *x, dictionary *d, t_atom_long count,
                                           atom *refs);
// A new array of count atoms (freed by the caller with sysmem_freeptr; the
// entries it holds are the caller's): a cord entry {"patchline": ...} where
// a reference names a cord, nothing elsewhere.
t_max_err jpatcher_linestodictionaries(t_jpatcher *x, t_atom_long count, atom *refs, atom **out);
// The cord entries of every cord with an end at the box, as a new array of
// entries the caller frees; making them again.
t_max_err jpatcher_baglines(t_jpatcher *x, t_jbox *b, t_atom_long *count, atom **entries);
t_max_err jpatcher_restorelines(t_jpatcher *x, t_atom_long count, atom *entries);

TYX_END_DECLS
