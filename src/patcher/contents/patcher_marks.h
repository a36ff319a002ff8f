// Temporary marks: the patcher's current mark bit, a stack of them so that
// nested operations each mark boxes without disturbing their caller's marks,
// the marks of boxes and of cords, and the references that name what is
// marked (box ids, boxes and cords, and monikers).
#pragma once

#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/types.h"

struct t_jpatcher;

TYX_BEGIN_DECLS

// The mark bit becomes 1 when none is pushed, else the next bit up; popping
// goes back down. With no bit pushed nothing is marked.
void jpatcher_box_pushtemp(t_jpatcher *x);
void jpatcher_box_poptemp(t_jpatcher *x);
// Clears the current bit on every box.
void jpatcher_box_cleartemp(t_jpatcher *x);
// Sets the current bit on every box the references name; without a pushed
// bit an internal error, and nothing is marked.
void jpatcher_box_marktemp(t_jpatcher *x, t_atom_long argc, atom *argv);
// The current bit of one box, set or cleared, and read (0 for a null box).
void jpatcher_box_settemp(t_jpatcher *x, t_jbox *b, t_atom_long on);
t_atom_long jpatcher_box_checktemp(t_jpatcher *x, t_jbox *b);
// Every cord's mark cleared; the cords the references name marked.
void jpatcher_patchline_cleartemp(t_jpatcher *x);
void jpatcher_patchline_marktemp(t_jpatcher *x, t_atom_long argc, atom *argv);

// A reference: a symbol is a box id; an object is itself, or the box, the
// box's object or the cord a moniker dictionary names. Null for anything
// else and for what names nothing.
void *jpatcher_boxfromatom(t_jpatcher *x, const atom *a);
void *jpatcher_objectformoniker(t_jpatcher *x, void *o);
// A new moniker dictionary for a cord, a box, or the object a box holds
// (which names its box under "#B"); null for anything else or a null
// argument.
dictionary *jpatcher_monikerforobject(t_jpatcher *x, void *o);

// The cords with both ends among the referenced boxes (fully), or at least
// one (semi), in cord-list order, as a new array (null when there are none);
// 0, or -1 when an output is null.
t_max_err jpatcher_getfullyconnectedlines(t_jpatcher *x, t_atom_long count, atom *refs,
                                          t_atom_long *outcount, atom **outatoms);
t_max_err jpatcher_getsemiconnectedlines(t_jpatcher *x, t_atom_long count, atom *refs,
                                         t_atom_long *outcount, atom **outatoms);
// Pushes a mark bit, clears it on every box and marks the referenced boxes;
// the caller pops the bit when done.
void jpatcher_box_markrefs(t_jpatcher *x, t_atom_long count, atom *refs);

TYX_END_DECLS
