/* The older key and value store kept for plug-ins.
 *
 * A dict is a linked list of entries, each pairing a key symbol with one
 * atom, in the order they were appended; keys may repeat and the first
 * match wins. The list owns its entries, and an entry owns an object value
 * (a nested dict is a dict held as an object value). A dictarray is a
 * counted vector of atoms held in an object atom; it owns the objects its
 * atoms hold.
 *
 * Getters answer 0, -1 when the key or index is missing, or -2 when the
 * value there has another type. Indexes are 0-based; a negative index is a
 * bad index for the getters and makes a setter do nothing. A dictarray
 * operation on an atom that holds no dictarray does nothing and answers -1
 * (0 for dictarray_gettype).
 */
#ifndef TYX_OLDDICT_H
#define TYX_OLDDICT_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

struct linklist;

/* A new empty dict; when out is given it becomes an object atom holding it. */
struct linklist *dict_new(atom *out);

/* Append an entry holding a copy of the atom, without looking for the key:
 * the list's new count, or -1. The text forms intern the key. */
t_atom_long dict_appendatom2(struct linklist *dict, symbol *key, const atom *value);
t_atom_long dict_appendatom(struct linklist *dict, const char *key, const atom *value);
t_atom_long dict_appendsym(struct linklist *dict, const char *key, symbol *value);
t_atom_long dict_appendlong(struct linklist *dict, const char *key, t_atom_long value);
t_atom_long dict_appendfloat(struct linklist *dict, const char *key, double value);

/* A copy of the first entry's value under the key. */
t_max_err dict_getatom2(struct linklist *dict, symbol *key, atom *value);
t_max_err dict_getatom(struct linklist *dict, const char *key, atom *value);
t_max_err dict_getsym(struct linklist *dict, const char *key, symbol **value);
/* A long as it is, a float truncated toward zero. */
t_max_err dict_getlong(struct linklist *dict, const char *key, t_atom_long *value);
/* A long or a float as a double. */
t_max_err dict_getfloat(struct linklist *dict, const char *key, double *value);

/* 1 when the first entry under the key holds a dictarray (or a nested dict),
 * else 0. */
t_atom_long dict_entryisarray(struct linklist *dict, symbol *key);
t_atom_long dict_entryisdict(struct linklist *dict, symbol *key);
t_atom_long dict_getentrycount(struct linklist *dict);

/* Makes a dictarray of count atoms (copied from atoms when given) into out. */
void dictarray_new(t_atom_long count, const atom *atoms, atom *out);
/* Store at the index; an index at or past the end first grows the array to
 * index + 1 atoms (the atoms between hold nothing). */
void dictarray_setsym(atom *array, t_atom_long index, symbol *value);
void dictarray_setlong(atom *array, t_atom_long index, t_atom_long value);
void dictarray_setatom(atom *array, t_atom_long index, const atom *value);
t_max_err dictarray_getsym(atom *array, t_atom_long index, symbol **value);
/* A long as it is, a float truncated toward zero. */
t_max_err dictarray_getlong(atom *array, t_atom_long index, t_atom_long *value);
t_max_err dictarray_getatom(atom *array, t_atom_long index, atom *value);
/* The atom type at the index, 0 for a bad index. */
t_atom_long dictarray_gettype(atom *array, t_atom_long index);
t_max_err dictarray_getlength(atom *array, t_atom_long *count);

TYX_END_DECLS

#endif
