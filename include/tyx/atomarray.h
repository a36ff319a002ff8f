/* Atom arrays: a counted, growable vector of atoms held as one object, so that
 * a list of values can stand in a dictionary entry or in another array.
 *
 * An array owns its block of atoms but never the objects its atoms point to:
 * freeing, clearing, replacing or removing atoms frees no object. Arrays take
 * no lock. The operations are also methods of the class "atomarray" (argument
 * type cant): "setatoms" and "setvalueof", "getatoms", "copyatoms" and
 * "getvalueof", "getindex", "duplicate", "getsize", "object_clone", "append",
 * "appendatoms", "chuckindex", "clear" and "funall".
 */
#ifndef TYX_ATOMARRAY_H
#define TYX_ATOMARRAY_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct atomarray atomarray;

/* Called with each atom in turn; the result is not used. */
typedef t_atom_long (*atomarray_fun)(atom *a, void *data);

/* A new array holding a copy of count atoms; an empty array when the block
 * cannot be had; null when the object cannot be made. */
atomarray *atomarray_new(t_atom_long count, const atom *atoms);
/* Replaces the atoms by a copy of count atoms: 0; -1 for a null array, and
 * when the block cannot be had (the array is then empty). */
t_max_err atomarray_setatoms(atomarray *x, t_atom_long count, const atom *atoms);
/* The count and the array's own block (valid until the array changes): 0, or
 * -1 when an argument is null. */
t_max_err atomarray_getatoms(atomarray *x, t_atom_long *count, atom **atoms);
/* copyatoms of the array's atoms: into the caller's array when it gives a
 * count and an array (at most that many), else into a new block freed with
 * sysmem_freeptr. -1 for a null array. */
t_max_err atomarray_copyatoms(atomarray *x, t_atom_long *count, atom **atoms);
t_atom_long atomarray_getsize(atomarray *x);
/* A copy of the atom at index: 0, or -1 for a null array or output or an
 * index outside 0 to count - 1. */
t_max_err atomarray_getindex(atomarray *x, t_atom_long index, atom *out);
/* A new array with a copy of the atoms; objects are shared, not cloned. */
atomarray *atomarray_duplicate(atomarray *x);
/* Releases the block: the array is empty. */
void atomarray_clear(atomarray *x);
/* Appending keeps the array unchanged when its block cannot grow. */
void atomarray_appendatom(atomarray *x, const atom *a);
void atomarray_appendatoms(atomarray *x, t_atom_long count, const atom *atoms);
/* Removes the atom at index (its object is not freed); an index outside the
 * array changes nothing. */
void atomarray_chuckindex(atomarray *x, t_atom_long index);
/* Calls fun with each atom from index 0 up. */
void atomarray_funall(atomarray *x, atomarray_fun fun, void *data);

TYX_END_DECLS

#endif
