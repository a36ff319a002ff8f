/* Dictionaries: the kernel's ordered key and value store.
 *
 * Keys are symbols; each value is one atom: a long, a float, a symbol, any
 * other atom kind, or an object, most often an atom array (several values),
 * a nested dictionary or a string object (text). Entries keep the order in
 * which they were stored; storing under a key that exists replaces its entry
 * and moves it to the end. Listing the keys (dictionary_getkeys) follows the
 * key table instead, which is not the order of storing.
 *
 * An object value belongs to the dictionary and is freed with its entry,
 * unless it was stored as a reference (flags 1). An owned atom array frees the
 * objects inside it first, so that dictionaries nested in arrays go with it.
 * Storing under a key the very object the key already holds keeps it.
 *
 * Reading a string value (dictionary_getatom, dictionary_getatoms and the
 * calls built on them) turns it into the symbol of its text, in place: the
 * dictionary keeps the symbol from then on. A string stored as a reference is
 * not freed by that.
 *
 * Results are 0, or -1 for a missing key or a failure; a missing key leaves
 * the outputs unwritten unless a call says otherwise. Dictionaries take no
 * lock beyond those of their two lists; a sequence of calls is not atomic.
 */
#ifndef TYX_DICTIONARY_H
#define TYX_DICTIONARY_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct dictionary dictionary;
typedef struct dictionary_entry dictionary_entry;
struct binbuf;

/* Called with each entry, in the order of storing. */
typedef void (*dictionary_fun)(dictionary_entry *entry, void *data);

/* A new empty dictionary; null when it cannot be made. Freed with object_free. */
dictionary *dictionary_new(void);

/* Storing. */
t_max_err dictionary_appendatom(dictionary *d, symbol *key, const atom *value);
t_max_err dictionary_appendlong(dictionary *d, symbol *key, t_atom_long value);
t_max_err dictionary_appendfloat(dictionary *d, symbol *key, double value);
t_max_err dictionary_appendsym(dictionary *d, symbol *key, symbol *value);
/* The object belongs to the dictionary. */
t_max_err dictionary_appendobject(dictionary *d, symbol *key, object *value);
/* flags 1: the object is a reference, neither freed nor cloned. */
t_max_err dictionary_appendobject_flags(dictionary *d, symbol *key, object *value,
                                        t_atom_long flags);
/* -1 unless the object is an atom array / a dictionary. */
t_max_err dictionary_appendatomarray(dictionary *d, symbol *key, object *value);
t_max_err dictionary_appenddictionary(dictionary *d, symbol *key, object *value);
/* A new atom array holding a copy of the atoms. */
t_max_err dictionary_appendatoms(dictionary *d, symbol *key, t_atom_long count, const atom *atoms);
/* A new string object holding a copy of the text. */
t_max_err dictionary_appendstring(dictionary *d, symbol *key, const char *text);
/* The binbuf's atoms as an atom array; -1 when it holds none. */
t_max_err dictionary_appendbinbuf(dictionary *d, symbol *key, struct binbuf *b);
/* The object's value of the attribute (one atom, or an atom array). */
t_max_err dictionary_appendattribute(dictionary *d, symbol *key, symbol *attrname, void *obj);

/* Reading. */
/* A copy of the value; a string value becomes a symbol first. */
t_max_err dictionary_getatom(dictionary *d, symbol *key, atom *value);
t_max_err dictionary_getlong(dictionary *d, symbol *key, t_atom_long *value);
/* Through the atom's single-precision float, widened. */
t_max_err dictionary_getfloat(dictionary *d, symbol *key, double *value);
/* -1, with the empty symbol, when the value is no symbol. */
t_max_err dictionary_getsym(dictionary *d, symbol *key, symbol **value);
/* The value's text without conversion: a string's own text, a symbol's
 * name, ";", ",", "$0" to "$9", "$name"; the empty text for other values.
 * Not a copy. -1 only for a missing key. */
t_max_err dictionary_getstring(dictionary *d, symbol *key, const char **value);
/* -1 when the value is no object (the output still gets the atom's word). */
t_max_err dictionary_getobject(dictionary *d, symbol *key, object **value);
/* -1 when the value is not an atom array / a dictionary (the output keeps
 * whatever object it is). */
t_max_err dictionary_getatomarray(dictionary *d, symbol *key, object **value);
t_max_err dictionary_getdictionary(dictionary *d, symbol *key, object **value);
/* The value's atoms, not copied: an atom array's own atoms, else the entry's
 * own atom (count 1). Strings among them become symbols. */
t_max_err dictionary_getatoms(dictionary *d, symbol *key, t_atom_long *count, atom **atoms);
/* The same atoms copied (copyatoms): into the caller's array when it gives a
 * count and an array, else into a new array freed with sysmem_freeptr. */
t_max_err dictionary_copyatoms(dictionary *d, symbol *key, t_atom_long *count, atom **atoms);
/* As the plain getters; when they fail the output is set to the default and
 * their error is returned. getdefatoms sets only the atom pointer. */
t_max_err dictionary_getdeflong(dictionary *d, symbol *key, t_atom_long *value, t_atom_long def);
t_max_err dictionary_getdeffloat(dictionary *d, symbol *key, double *value, double def);
t_max_err dictionary_getdefsym(dictionary *d, symbol *key, symbol **value, symbol *def);
t_max_err dictionary_getdefatom(dictionary *d, symbol *key, atom *value, atom *def);
t_max_err dictionary_getdefstring(dictionary *d, symbol *key, const char **value, char *def);
t_max_err dictionary_getdefatoms(dictionary *d, symbol *key, t_atom_long *count, atom **atoms,
                                 atom *def);
t_max_err dictionary_copydefatoms(dictionary *d, symbol *key, t_atom_long *count, atom **atoms,
                                  atom *def);
/* Sets the object's attribute from the entry (or, without one, from the
 * class prototype). */
t_max_err dictionary_getattribute(dictionary *d, symbol *key, symbol *attrname, void *obj);

/* Queries. */
/* 1 when the key exists (a string value is converted as by getatom). */
t_atom_long dictionary_hasentry(dictionary *d, symbol *key);
t_atom_long dictionary_entryisatomarray(dictionary *d, symbol *key);
t_atom_long dictionary_entryisdictionary(dictionary *d, symbol *key);
/* 1 when the value is a string object; nothing is converted. */
t_atom_long dictionary_entryisstring(dictionary *d, symbol *key);
t_atom_long dictionary_getentrycount(dictionary *d);
/* A new array of the keys in key-table order (count 0 and null when empty),
 * released with dictionary_freekeys. */
t_max_err dictionary_getkeys(dictionary *d, t_atom_long *count, symbol ***keys);
void dictionary_freekeys(dictionary *d, t_atom_long count, symbol **keys);

/* Removing. */
/* Removes the entry and frees its owned value. */
t_max_err dictionary_deleteentry(dictionary *d, symbol *key);
/* Removes the entry; its value is not freed. */
t_max_err dictionary_chuckentry(dictionary *d, symbol *key);
/* Frees every entry and owned value; 0. */
t_max_err dictionary_clear(dictionary *d);

/* Entries. */
t_max_err dictionary_funall(dictionary *d, dictionary_fun fun, void *data);
symbol *dictionary_entry_getkey(dictionary_entry *x);
void dictionary_entry_getvalue(dictionary_entry *x, atom *value);

/* Copies. Owned objects are cloned (object_clone), references stay
 * references; an object that cannot be cloned is reported on standard output
 * and stored as a null object. */
/* Adds every entry of src whose key dst lacks; 0. */
t_max_err dictionary_copyunique(dictionary *dst, dictionary *src);
/* Copies the entries of src whose keys are in the null-terminated array, in
 * src's order, replacing those dst has; 0. */
t_max_err dictionary_copyentries(dictionary *src, dictionary *dst, symbol **keys);

/* The class's prototype dictionary (its attribute defaults), made empty and
 * read-only on first use; null for a null class. */
dictionary *dictionary_prototypefromclass(mclass *c);

/* Posts every entry as "key: %s, type %ld, value %s"; recurse also dumps
 * nested dictionaries and atom arrays; with stdout set the lines go to
 * standard output. 0. */
t_max_err dictionary_dump(dictionary *d, t_atom_long recurse, t_atom_long to_stdout);

/* Dictionaries from text: groups of an at sign with a key, then its values. */
dictionary *dictionary_sprintf(const char *fmt, ...);
/* Sends the patcher "newobject" with the box dictionary; the new box or null. */
void *newobject_fromdictionary(void *patcher, dictionary *d);
/* The box dictionary of the formatted text under "box", sent to the patcher. */
void *newobject_sprintf(void *patcher, const char *fmt, ...);

/* Dictionary files. Reading parses the JSON text of the file in the folder
 * (a path id) into a new dictionary, owned by the caller; a text that is not
 * an object gives none (an array quietly, a parse error with a console row
 * naming the file). Writing makes a new file of type "JSON". 0 or the error
 * of the file system or the reader; -1 for a null argument. */
t_max_err dictionary_read(const char *filename, int16_t path, dictionary **d);
t_max_err dictionary_write(dictionary *d, const char *filename, int16_t path);

TYX_END_DECLS

#endif
