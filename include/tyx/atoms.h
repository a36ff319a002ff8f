/* Atoms: setting and reading them with conversion, arguments out of arrays,
 * object kinds, result arrays for getters, texts and comparison.
 *
 * Number texts are those of the C locale. Functions that return a text in a
 * buffer of their own keep one buffer per thread, overwritten by that
 * thread's next call.
 */
#ifndef TYX_ATOMS_H
#define TYX_ATOMS_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The size of the text buffer of atom_string. */
#define TYX_ATOM_TEXTSIZE 32768

/* Setters: 0, or -2 (TYX_ERR_INVALID_PTR) for a null atom. The float is
 * stored as a 32-bit float. */
t_max_err atom_setlong(atom *a, t_atom_long v);
t_max_err atom_setfloat(atom *a, double v);
t_max_err atom_setsym(atom *a, symbol *s);
t_max_err atom_setobj(atom *a, void *o);

/* Getters. */
t_atom_long atom_gettype(const atom *a); /* 0 for a null atom */
/* long as is; float truncated toward zero (saturated to 32 bits); symbol read
 * as a decimal number, else warn "<name>: bad number" and 0; other types 0. */
t_atom_long atom_getlong(const atom *a);
/* long converted; float as is; symbol read as a float, else the warning and 0. */
t_atom_float atom_getfloat(const atom *a);
symbol *atom_getsym(const atom *a); /* the empty symbol unless a symbol atom */
void *atom_getobj(const atom *a);   /* null unless an object atom */
/* A colour component 0..255: long as is, float * 255 truncated, clamped. */
t_atom_long atom_getcharfix(const atom *a);

/* The atom at index of an array of count, converted: -1 and the output left
 * alone when the output is null, count is 0, index is not below count or the
 * array is null; else 0. */
t_max_err atom_arg_getlong(t_atom_long *out, t_atom_long index, t_atom_long count, const atom *av);
t_max_err atom_arg_getfloat(float *out, t_atom_long index, t_atom_long count, const atom *av);
t_max_err atom_arg_getdouble(double *out, t_atom_long index, t_atom_long count, const atom *av);
t_max_err atom_arg_getsym(symbol **out, t_atom_long index, t_atom_long count, const atom *av);

/* Object kinds by class name; false for null atoms and other types. */
t_atom_long atomisstring(const atom *a);     /* a valid object of class "string" */
t_atom_long atomisatomarray(const atom *a);  /* class "atomarray" */
t_atom_long atomisdictionary(const atom *a); /* class "dictionary" */

/* Result arrays of getters. With the caller's count and array both nonzero the
 * caller's array is used (allocated flag 0); otherwise an array is made with
 * sysmem_newptr (allocated flag 1), which the caller frees with sysmem_freeptr. */
t_max_err atom_alloc(t_atom_long *count, atom **av, char *allocated);
/* n atoms: -1 when the caller's array is shorter than n; -4 when out of memory. */
t_max_err atom_alloc_array(t_atom_long n, t_atom_long *count, atom **av, char *allocated);
/* The caller's array when needed fits its capacity (or is not positive), else
 * a new block of needed atoms; atom_dynamic_end frees it when it is new. */
atom *atom_dynamic_start(const atom *array, t_atom_long capacity, t_atom_long needed);
void atom_dynamic_end(const atom *array, atom *result);

/* Texts. atom_string: long "%ld", float "%.2f", symbol its name, object its
 * class name ("NULL" for a null object), ";" ",", "$%ld", "$%s", type 0
 * "(end)", other types "?". */
const char *atom_string(const atom *a);
/* The atoms' texts joined by single spaces; the caller's buffer must hold
 * them all. */
void atoms_totext(char *text, t_atom_long count, const atom *av);

/* 1 when equal: the same symbol; equal longs; a long and a float when the
 * long as a 32-bit float equals it; equal floats (a NaN equals nothing).
 * Every other pair, objects included, is unequal. */
t_atom_long atom_equal(const atom *a, const atom *b);

TYX_END_DECLS

#endif
