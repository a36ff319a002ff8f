/* Atoms: setting and reading them with conversion, arguments out of arrays,
 * object kinds, result arrays for getters, texts, parsing, comparison and
 * argument replacement.
 *
 * Number texts are those of the C locale. Functions that return a text in a
 * buffer of their own keep one buffer per thread, overwritten by that
 * thread's next call.
 */
#ifndef TYX_ATOMS_H
#define TYX_ATOMS_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The size of the text buffers of atom_string, attostr and the parsers. */
#define TYX_ATOM_TEXTSIZE 32768

/* Setters: 0, or -2 (TYX_ERR_INVALID_PTR) for a null atom. The float is
 * stored as a 32-bit float. */
t_max_err atom_setlong(atom *a, t_atom_long v);
t_max_err atom_setfloat(atom *a, double v);
t_max_err atom_setsym(atom *a, symbol *s);
t_max_err atom_setobj(atom *a, void *o);

/* Getters. */
t_atom_long atom_gettype(const atom *a);      /* 0 for a null atom */
/* long as is; float truncated toward zero (saturated to 32 bits); symbol read
 * as a decimal number, else warn "<name>: bad number" and 0; other types 0. */
t_atom_long atom_getlong(const atom *a);
/* long converted; float as is; symbol read as a float, else the warning and 0. */
t_atom_float atom_getfloat(const atom *a);
symbol *atom_getsym(const atom *a);           /* the empty symbol unless a symbol atom */
void *atom_getobj(const atom *a);             /* null unless an object atom */
/* A colour component 0..255: long as is, float * 255 truncated, clamped. */
t_atom_long atom_getcharfix(const atom *a);
t_atom_long atom_toint(const atom *a);        /* long or float, truncated; else 0 */
double atom_tofloat(const atom *a);           /* long or float; else 0 */

/* The atom at index of an array of count, converted: -1 and the output left
 * alone when the output is null, count is 0, index is not below count or the
 * array is null; else 0. */
t_max_err atom_arg_getlong(t_atom_long *out, t_atom_long index, t_atom_long count, const atom *av);
t_max_err atom_arg_getfloat(float *out, t_atom_long index, t_atom_long count, const atom *av);
t_max_err atom_arg_getdouble(double *out, t_atom_long index, t_atom_long count, const atom *av);
t_max_err atom_arg_getsym(symbol **out, t_atom_long index, t_atom_long count, const atom *av);

/* Object kinds by class name; false for null atoms and other types. */
t_atom_long atomisstring(const atom *a);      /* a valid object of class "string" */
t_atom_long atomisatomarray(const atom *a);   /* class "atomarray" */
t_atom_long atomisdictionary(const atom *a);  /* class "dictionary" */

/* Result arrays of getters. With the caller's count and array both nonzero the
 * caller's array is used (allocated flag 0); otherwise an array is made with
 * sysmem_newptr (allocated flag 1), which the caller frees with sysmem_freeptr. */
t_max_err atom_alloc(t_atom_long *count, atom **av, char *allocated);
/* n atoms: -1 when the caller's array is shorter than n; -4 when out of memory. */
t_max_err atom_alloc_array(t_atom_long n, t_atom_long *count, atom **av, char *allocated);
/* Copies n atoms into the caller's array (at most its count) or a new one. */
t_max_err copyatoms(t_atom_long n, const atom *src, t_atom_long *count, atom **av);
/* The caller's array when needed fits its capacity (or is not positive), else
 * a new block of needed atoms; atom_dynamic_end frees it when it is new. */
atom *atom_dynamic_start(const atom *array, t_atom_long capacity, t_atom_long needed);
void atom_dynamic_end(const atom *array, atom *result);

/* Texts. atom_string: long "%ld", float "%.2f", symbol its name, object its
 * class name ("NULL" for a null object), ";" ",", "$%ld", "$%s", type 0
 * "(end)", other types "?". */
const char *atom_string(const atom *a);
/* Appends the atom and a space ("%ld ", "%f ", "%s ", class name, "$%ld ",
 * "$%s "), nothing for other types. The bounded form never lets the text grow
 * beyond size - 1 characters; appendatom trusts the caller's buffer. */
void appendatom_bounded(const atom *a, char *text, size_t size);
void appendatom(const atom *a, char *text);
/* The atoms' texts joined by single spaces. The bounded form cuts the text to
 * size - 1 characters; atoms_totext trusts the caller's buffer. */
void atoms_totext_bounded(char *text, size_t size, t_atom_long count, const atom *av);
void atoms_totext(char *text, t_atom_long count, const atom *av);
/* One atom as the whole text: type 0 "None", long, float "%f", symbol; other
 * types leave the text alone. The caller's buffer must hold the text. */
void atomprint(const atom *a, char *text);
/* long "%ld", symbol its name, object its class name, ";", ",", "$%ld",
 * "$%s", type 0 "(end)"; every other type (float included) "?". */
const char *attostr(t_atom_long type, word w);

/* Parses the text into atoms with the lexer, at most capacity of them (the
 * rest of the text is ignored); count is the number stored. */
t_max_err text_toatoms_bounded(const char *text, t_atom_long capacity, t_atom_long *count, atom *av);
/* The same without a bound: the caller's array must hold every atom. */
t_max_err text_toatoms(const char *text, t_atom_long *count, atom *av);
t_max_err textToAtoms(const char *text, t_atom_long *count, atom *av);

/* 1 when equal: the same symbol; equal longs; a long and a float when the
 * long as a 32-bit float equals it; equal floats (a NaN equals nothing).
 * Every other pair, objects included, is unequal. */
t_atom_long atom_equal(const atom *a, const atom *b);

/* Replaces an argument reference (marker and a digit N) in the atom by
 * argument N of the array; true when something was replaced. */
t_atom_long atom_replacearg(atom *a, t_atom_long count, const atom *args, char marker,
                            t_atom_long keepunresolved, t_atom_long keepoldstring);

TYX_END_DECLS

#endif
