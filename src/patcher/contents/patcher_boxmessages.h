// The patcher's small operations on its boxes: moving and sizing by a
// rectangle's name, grid snapping, messages made of atoms, matching a box's
// text, checking scripting arguments, scripting names.
#pragma once

#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/jbox.h"
#include "tyx/types.h"

struct t_jpatcher;

TYX_BEGIN_DECLS

// which: "patching_rect" or "presentation_rect", read and set back moved or
// grown (the rectangle's attribute setter's result).
t_max_err jpatcher_movebox(t_jpatcher *x, t_jbox *b, symbol *which, double dx, double dy);
t_max_err jpatcher_sizebox(t_jpatcher *x, t_jbox *b, symbol *which, double dw, double dh);
// Each coordinate given goes to the nearest multiple of the grid size in its
// direction, halves away from 0; a grid of 0 or less leaves it.
void jpatcher_snappointtogrid(t_jpatcher *x, double *px, double *py);
// A message made of the atoms, to the box, or to the object it holds.
void jpatcher_sendbox(t_jpatcher *x, t_jbox *b, t_atom_long argc, atom *argv);
void jpatcher_sendobj(t_jpatcher *x, t_jbox *b, t_atom_long argc, atom *argv);
// 1 when the text has as many atoms, each of the same kind and word.
t_atom_long jpatcher_atombuf_match(t_atombuf *text, t_atom_long argc, atom *argv);
// 1 when at least n atoms are given and the first n have the types (ints,
// A_LONG and the others) in order.
t_atom_long jpatcher_script_validate_args(t_atom_long argc, atom *argv, t_atom_long n, ...);
// Takes the name from the box that has it, then gives it to this one.
void jpatcher_forceboxname(t_jpatcher *x, t_jbox *b, symbol *name);
void jpatcher_deleteboxname(t_jpatcher *x, t_jbox *b);

TYX_END_DECLS
