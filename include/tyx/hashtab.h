/* The kernel's keyed container: a fixed number of slots, each a linked list of
 * entry objects that pair a key with a value.
 *
 * Keys are pointers compared by identity, as a rule symbols. The slot of a key
 * is the key taken as an unsigned 32-bit number modulo the slot count; the
 * table never grows. The table takes no lock of its own: each slot list locks
 * itself, so two threads storing the same new key at once may both append, and
 * owners that store from several threads serialise their stores.
 *
 * Ownership (table flags and entry flags, OBJ_FLAG_* of linklist.h): 0 values
 * are objects owned by the table; OBJ_FLAG_REF objects not owned; OBJ_FLAG_DATA
 * not objects; OBJ_FLAG_MEMORY memory blocks freed with sysmem_freeptr;
 * OBJ_FLAG_SILENT sends no notifications. A value is only ever freed as an
 * object when it carries the object magic word. Storing under a key the value
 * it already holds frees nothing.
 *
 * Notifications (object_notify, sender the table): "hashtab_entry_new" after
 * every store and "hashtab_entry_free" after a key is removed, both with the
 * key; "hashtab_free" after a clear, before a chuck and when the table is
 * freed, with null.
 */
#ifndef TYX_HASHTAB_H
#define TYX_HASHTAB_H

#include "tyx/linklist.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Slot count of a table made with 0 or fewer slots. */
#define HASHTAB_DEFAULT_SLOTS 59

typedef struct hashtab_entry {
    object e_ob;
    void *key;
    void *value;
    int32_t flags;
    struct hashtab *owner;
} hashtab_entry;

typedef struct hashtab {
    object t_ob;
    int32_t slotcount;
    linklist **slots;
    int32_t readonly;
    int32_t flags;
    void *obexdata; /* the object extension hangs its data record here */
} hashtab;

typedef t_atom_long (*hashtab_test)(void *value, void *data);
typedef t_atom_long (*hashtab_fun)(hashtab_entry *entry, void *data);
typedef t_atom_long (*hashtab_compare)(hashtab_entry *a, hashtab_entry *b);

/* 0 or fewer slots give 59; an even count is raised by one. */
hashtab *hashtab_new(t_atom_long slotcount);

t_max_err hashtab_store(hashtab *x, symbol *key, void *value);
t_max_err hashtab_storeflags(hashtab *x, symbol *key, void *value, t_atom_long flags);
/* A replaced value is never freed and the entry keeps its flags. */
t_max_err hashtab_store_safe(hashtab *x, symbol *key, void *value);
t_max_err hashtab_lookup(hashtab *x, symbol *key, void **value);
t_max_err hashtab_lookupentry(hashtab *x, symbol *key, hashtab_entry **entry);
t_max_err hashtab_lookupflags(hashtab *x, symbol *key, void **value, t_atom_long *flags);
t_max_err hashtab_delete(hashtab *x, symbol *key);
t_max_err hashtab_chuckkey(hashtab *x, symbol *key);
t_max_err hashtab_clear(hashtab *x);
t_max_err hashtab_chuck(hashtab *x); /* frees the table, not its values */
t_atom_long hashtab_getsize(hashtab *x);
/* count/keys in: a capacity and the caller's array; else a new array from
 * sysmem_newptr. count out: the number of keys filled. */
t_max_err hashtab_getkeys(hashtab *x, t_atom_long *count, symbol ***keys);
t_max_err hashtab_findfirst(hashtab *x, void **value, hashtab_test test, void *data);
t_max_err hashtab_funall(hashtab *x, hashtab_fun fun, void *data);
/* Up to 16 raw argument words follow the selector. */
t_max_err hashtab_methodall(hashtab *x, symbol *s, ...);
#define hashtab_methodall(x, s, ...) (hashtab_methodall)((x), (s), ##__VA_ARGS__, TYX_RAW16_PAD)
t_max_err hashtab_objfunall(hashtab *x, linklist_fun fun, void *data);
t_max_err hashtab_flags(hashtab *x, t_atom_long flags);
t_atom_long hashtab_getflags(hashtab *x);
t_max_err hashtab_keyflags(hashtab *x, symbol *key, t_atom_long flags);
t_atom_long hashtab_getkeyflags(hashtab *x, symbol *key);
t_max_err hashtab_print(hashtab *x);

TYX_END_DECLS

#endif
