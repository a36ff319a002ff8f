/* Expressions for plug-ins: the language of the expr box, compiled once from
 * atoms and evaluated on atoms, without a box.
 *
 * Inputs are named in the text $i1 ... $i9 (integers), $f1 ... $f9 (floats)
 * and $s1 ... $s9 (symbols used as table names). Values are 32-bit integers
 * and 32-bit floats.
 */
#ifndef TYX_EXPR_H
#define TYX_EXPR_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* An expression object made from the atoms, freed with freeobject; null after
 * posting "bad expression ..." when the text does not parse. The type field
 * of each of the nine atoms of types (only that field) receives the input's
 * type: 0 unused, A_LONG, A_FLOAT, A_SYM, or A_OBJ for a signal vector. */
void *expr_new(t_atom_long argc, atom *argv, atom *types);

/* Evaluates the expression with the atoms as inputs 1, 2, ...: an atom that
 * does not fit its input's type leaves the input as it was, inputs beyond
 * argc are 0. 1 with the value in result, or 0 when the evaluation failed. */
t_atom_long expr_eval(void *x, t_atom_long argc, atom *argv, atom *result);

TYX_END_DECLS

#endif
