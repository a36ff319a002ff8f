/* The per-object extension ("obex") and the object life cycle: allocation,
 * creation by class name, freeing, reference counts, cloning, per-object
 * method tables, method objects and object references.
 *
 * An extension is a 7-slot hash table of named values with a data record
 * (registration state, cached "notify" method, fast slots for "attributes",
 * "#P", "#B" and "time", and the reference count). A class with a positive
 * extension offset keeps the pointer at that offset in each instance; a class
 * with offset 0 keeps it in the first entry of the object's inlet chain: the
 * first inlet, or while there is none a hidden "obex_container" placeholder.
 * Short-header classes with offset 0 have no extension.
 *
 * Reference counts start at 1 when the extension is made and change with
 * atomic adds, so retain and release may come from any thread.
 */
#ifndef TYX_OBEX_H
#define TYX_OBEX_H

#include "tyx/dispatch.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

struct hashtab;

/* Extension access. */
struct hashtab *object_obex_get(void *x);
t_max_err object_obex_set(void *x, struct hashtab *obex);
struct hashtab *object_obex_enforce(void *x);
t_max_err object_obex_lookup(void *x, symbol *key, void **value);
t_max_err object_obex_store(void *x, symbol *key, void *value);
t_max_err object_obex_storeflags(void *x, symbol *key, void *value, t_atom_long flags);
void object_obex_dumpout(void *x, symbol *s, t_atom_long argc, atom *argv);
void object_obex_free(void *x);

/* Per-object tables: named sub-tables of the extension, and instance methods. */
t_max_err object_sticky(void *x, symbol *table, symbol *key, void *value);
t_max_err object_sticky_clear(void *x, symbol *table, symbol *key);
/* The types follow the selector: up to 7 codes ending with 0. */
t_max_err object_addmethod(void *x, method m, const char *sel, ...);
#define object_addmethod(...) (object_addmethod)(__VA_ARGS__, 0)
t_max_err object_chuckmethod(void *x, symbol *s);
t_max_err object_deletemethod(void *x, symbol *s);
void *object_getmethod_object(void *x, symbol *s);

/* Creation, freeing, reference counting and cloning. */

void *object_alloc(mclass *c);
/* Up to 16 raw argument words follow the class name (pointers or integers;
 * the macro pads every call to 16). */
void *object_new(symbol *name_space, symbol *classname, ...);
#define object_new(ns, name, ...) (object_new)((ns), (name), ##__VA_ARGS__, TYX_RAW16_PAD)
void *object_new_typed(symbol *name_space, symbol *classname, t_atom_long argc, atom *argv);
t_max_err object_free(void *x);
t_max_err object_retain(void *x);
t_max_err object_release(void *x);
void *object_clone(void *x);
t_atom_long class_clonable(mclass *c);
t_atom_long object_clonable(void *x);
void *object_clone_generic(void *x);
void *object_dictionaryarg(t_atom_long argc, atom *argv);

/* Method objects: an object holding one message-list entry. */
/* The types follow the selector: up to 7 codes ending with 0 (the macro adds
 * the 0, so a call that forgets it still ends there). */
void *method_object_new(method m, const char *sel, ...);
#define method_object_new(...) (method_object_new)(__VA_ARGS__, 0)
void *method_object_new_messlist(messlist *m);
void method_object_free(void *x);
symbol *method_object_getname(void *x);
void method_object_setname(void *x, symbol *s);
method method_object_getmethod(void *x);
void method_object_setmethod(void *x, method m);
messlist *method_object_getmesslist(void *x);
void method_object_setmesslist(void *x, messlist *m);

TYX_END_DECLS

#endif
