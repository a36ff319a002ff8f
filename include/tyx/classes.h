/* Classes: the class record, its message list and tables, registration and
 * lookup of classes by name, and the destruction of objects.
 *
 * A class's message list is an array of 16-byte entries: entry 0 is the header
 * {class, 0, kind mark}, then the methods in the order they were added, then a
 * terminator whose selector is null. Every instance points at entry 1, so the
 * header of an object's list is o_messlist - 1.
 *
 * Classes are defined and registered on the main thread; from registration on
 * their tables are only read, without locks.
 */
#ifndef TYX_CLASSES_H
#define TYX_CLASSES_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

struct hashtab;

/* Defining a class. */

/* A new, unregistered class. The constructor's argument types follow the
 * menu function: at most 6 codes, ending with 0. Null when out of memory. */
mclass *class_new(const char *name, method mnew, method mfree, t_atom_long size, method mmenu,
                  int16_t type, ...);
/* Adds (or replaces in place) the method for the selector; the argument types
 * follow the name, at most 7 codes ending with 0. 0, or -2 for a null class. */
t_max_err class_addmethod(mclass *c, method m, const char *name, ...);
/* Registers the class in a namespace ("box", "nobox" for null, or any other
 * name); a class flagged as a box (or registered in "box") gets "sendbox" and
 * goes to "box". 0; -1 before the namespaces exist; -2 for a null class; -3
 * when the namespace already holds the name (the class stays unregistered). */
t_max_err class_register(symbol *name_space, mclass *c);
/* Frees an unregistered class with its list and tables; 0, or -2 for null. */
t_max_err class_free(mclass *c);

/* Finding classes. */

/* The loaded class, else (outside "box"'s built-ins and "patcher") the class
 * after loading its plug-in; null when there is none. */
mclass *class_findbyname(symbol *name_space, symbol *classname);

/* Reading and setting class fields. */

symbol *class_nameget(mclass *c);
mclass *object_class(void *x);
symbol *object_classname(void *x); /* the empty symbol when it has none */
t_atom_long object_classname_compare(void *x, symbol *name);
t_atom_long class_obexoffset_get(mclass *c);
void class_obexoffset_set(mclass *c, t_atom_long offset);

/* Per-class values: the extra table. Store: 0, -2 for a null argument, -1 when
 * no table can be made. Lookup: the value or null. */
t_max_err class_extra_store(mclass *c, symbol *key, void *value);
void *class_extra_lookup(mclass *c, symbol *key);
/* Named sub-tables of the extra table (made on first use). Clearing with a
 * null key or "all" deletes the whole sub-table. */
t_max_err class_sticky(mclass *c, symbol *table, symbol *key, void *value);
t_max_err class_sticky_clear(mclass *c, symbol *table, symbol *key);
/* Adornments, kept under their own class name. */
t_max_err class_addadornment(mclass *c, void *adornment);
void *class_adornment_get(mclass *c, symbol *classname);
/* Replacement entries for methods declared "cant" (first type code 9); the
 * types follow the name, at most 7 codes ending with 0. */
t_max_err class_addtypedwrapper(mclass *c, method m, const char *name, ...);
messlist *class_typedwrapper_get(mclass *c, symbol *s);

/* Methods of a class. */

/* "free" gives object_free; else the class's function for the selector; else
 * method_false. */
method class_method(mclass *c, symbol *s);
/* The class's entry for the selector (null when absent); "free" gives an
 * entry for object_free, a class without list the "nonmethod" entry. */
messlist *class_mess(mclass *c, symbol *s);
/* The method object stored for the selector, or null. */
void *class_getmethod_object(mclass *c, symbol *s);
/* The class attribute of that name, or null. */
void *class_attr_get(mclass *c, symbol *name);

/* Instances. */

/* Zeroes the instance after its header up to the instance size. */
void object_zero(void *x);
/* Destroys the object (its free function, extension, clocks, inlets and
 * outlets) unless references remain; a bad object is reported, not touched. */
void freeobject(void *x);

/* The type-code lists of class_new, class_addmethod and class_addtypedwrapper
 * end with 0; these macros add one more, so that a call that forgets it still
 * ends there. */
#define class_new(...) (class_new)(__VA_ARGS__, 0)
#define class_addmethod(...) (class_addmethod)(__VA_ARGS__, 0)
#define class_addtypedwrapper(...) (class_addtypedwrapper)(__VA_ARGS__, 0)

TYX_END_DECLS

#endif
