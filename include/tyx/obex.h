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

/* Registration flags in the extension data. */
enum {
    OBEX_FLAG_SELFATTACHED = 1, /* the object receives its own notifications */
    OBEX_FLAG_REGISTERED = 2,
    OBEX_FLAG_HASCLIENTS = 4
};

/* The extension's data record. notify caches the object's "notify" method as
 * a client: OBEX_NOTIFY_UNKNOWN until looked up, null when it has none. */
typedef struct obex_data {
    int32_t flags;
    symbol *name_space;
    symbol *name;
    method notify;
    void *attributes;
    void *patcher;
    void *box;
    void *time;
    int32_t refcount;
} obex_data;

#define OBEX_NOTIFY_UNKNOWN ((method)(intptr_t)74)

/* Start-up and shut-down of the object system. */
void obex_init(void);
void obex_shutdown(void);
/* True once obex_init has begun. */
t_atom_long obex_initialized(void);

/* Extension access. */
struct hashtab *object_obex_get(void *x);
t_max_err object_obex_set(void *x, struct hashtab *obex);
struct hashtab *object_obex_enforce(void *x);
obex_data *object_obex_data(void *x); /* null without an extension */
t_max_err object_obex_lookup(void *x, symbol *key, void **value);
t_max_err object_obex_store(void *x, symbol *key, void *value);
t_max_err object_obex_storeflags(void *x, symbol *key, void *value, t_atom_long flags);
t_max_err object_obex_chuck(void *x, symbol *key);
void object_obex_dumpout(void *x, symbol *s, t_atom_long argc, atom *argv);
void object_obex_free(void *x);

/* Reference counts (atomic). freeobject drops one reference and destroys the
 * object only when the count has fallen to 0 or below: refdrop answers the
 * count left (0 for an object without extension data), refcount reads it. */
t_atom_long object_obex_refdrop(void *x);
t_atom_long object_obex_refcount(void *x);

/* Per-object tables: named sub-tables of the extension, and instance methods. */
t_max_err object_sticky(void *x, symbol *table, symbol *key, void *value);
t_max_err object_sticky_clear(void *x, symbol *table, symbol *key);
/* The types follow the selector: up to 7 codes ending with 0. */
t_max_err object_addmethod(void *x, method m, const char *sel, ...);
#define object_addmethod(...) (object_addmethod)(__VA_ARGS__, 0)
t_max_err object_addmethod_object(void *x, void *mob);
t_max_err object_chuckmethod(void *x, symbol *s);
t_max_err object_deletemethod(void *x, symbol *s);
void *object_getmethod_object(void *x, symbol *s);

/* Creation, freeing, reference counting and cloning. */

/* Set by the object-box constructor just before it makes the box's object:
 * while it is set, allocating a box class that is not a user-interface class
 * stores the box bound to "#B" in the new object's extension. Every box-class
 * allocation clears it. */
extern int32_t g_jnewobj_fresh_poundb;

void *object_alloc(mclass *c);
/* Up to 16 raw argument words follow the class name (pointers or integers;
 * the macro pads every call to 16). */
void *object_new(symbol *name_space, symbol *classname, ...);
#define object_new(ns, name, ...) (object_new)((ns), (name), ##__VA_ARGS__, TYX_RAW16_PAD)
void *object_new_typed(symbol *name_space, symbol *classname, t_atom_long argc, atom *argv);
void *object_new_typed_flags(symbol *name_space, symbol *classname, t_atom_long argc,
                             atom *argv, t_atom_long flags);
t_max_err object_free(void *x);
t_max_err object_retain(void *x);
t_max_err object_release(void *x);
void *object_clone(void *x);
t_atom_long class_clonable(mclass *c);
t_atom_long object_clonable(void *x);
void *object_clone_generic(void *x);
void *object_dictionaryarg(t_atom_long argc, atom *argv);
/* True for a pointer that is safe to read as an object header and carries the
 * object magic word; plain numbers and data blocks give 0. */
t_atom_long object_isobject(const void *p);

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

/* Object references: forward every message they do not understand. */
void *object_reference_new(void *referenced);

/* Start-up steps of neighbouring layers that obex_init and obex_shutdown
 * call; each answers "nothing" until its layer exists. */
void sketch_init(void);
void parameter_init(void);
void parameter_free(void);
void object_refpage_init(void);
void object_refpage_free(void);

TYX_END_DECLS

#endif
