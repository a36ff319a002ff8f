// The seventeen two-operand boxes "+" to ">>": their constructors (the
// new-object receiver's entries), the start-up step that makes their 34
// classes, and what the assistance of every operator shares.
#pragma once

#include <cstddef>

#include "boxes/registry_entries_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// Start-up: makes the integer and float classes of every operator, each
// named like its operator and registered among the boxes. Runs once; a
// constructor called before it runs it.
void obj2_init(void);

void *plus_new(symbol *s, t_atom_long argc, atom *argv);
void *minus_new(symbol *s, t_atom_long argc, atom *argv);
void *thymes_new(symbol *s, t_atom_long argc, atom *argv);
void *div_new(symbol *s, t_atom_long argc, atom *argv);
void *gt_new(symbol *s, t_atom_long argc, atom *argv);
void *ge_new(symbol *s, t_atom_long argc, atom *argv);
void *lt_new(symbol *s, t_atom_long argc, atom *argv);
void *le_new(symbol *s, t_atom_long argc, atom *argv);
void *ee_new(symbol *s, t_atom_long argc, atom *argv);
void *ne_new(symbol *s, t_atom_long argc, atom *argv);
void *ba_new(symbol *s, t_atom_long argc, atom *argv);
void *bo_new(symbol *s, t_atom_long argc, atom *argv);
void *la_new(symbol *s, t_atom_long argc, atom *argv);
void *lo_new(symbol *s, t_atom_long argc, atom *argv);
void *pc_new(symbol *s, t_atom_long argc, atom *argv);
void *ls_new(symbol *s, t_atom_long argc, atom *argv);
void *rs_new(symbol *s, t_atom_long argc, atom *argv);

// The first word of the box text of the box holding the object, at most
// kOpnameSize bytes with the null: 0, or -1 when the object is in no box or
// its box has no text.
t_max_err binop_opname(void *x, char *text);
// Inlet 0 "Set Left Operand, Trigger the Calculation", inlet 1 "Set Right
// Operand", the outlet "Result = Left <name> Right" ("Result" without a name).
void binop_assist(void *x, void *box, t_atom_long io, t_atom_long index, char *text);

TYX_END_DECLS

namespace tyx::boxes {

// The registry entries of the operators, in registry order; count set.
const registry_entry *operators_registry_entries(size_t *count);

// The operator's file name, which is also its help name ("+": "plus"), or
// null for a name that is no operator.
const char *operator_filename(const char *name);

} // namespace tyx::boxes
