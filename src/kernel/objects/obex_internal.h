// The object system's start-up, its extension data record and reference
// counts, and the start-up steps of neighbouring layers.
#pragma once

#include "tyx/obex.h"

TYX_BEGIN_DECLS

// Registration flags in the extension data.
enum {
    OBEX_FLAG_SELFATTACHED = 1, // the object receives its own notifications
    OBEX_FLAG_REGISTERED = 2,
    OBEX_FLAG_HASCLIENTS = 4
};

// The extension's data record. notify caches the object's "notify" method as
// a client: OBEX_NOTIFY_UNKNOWN until looked up, null when it has none.
typedef struct obex_data {
    int32_t flags;
    int32_t refcount; // beside the flags, so that the record has no padding
    symbol *name_space;
    symbol *name;
    method notify;
    void *attributes;
    void *patcher;
    void *box;
    void *time;
} obex_data;

#define OBEX_NOTIFY_UNKNOWN ((method)(intptr_t)74)

// Start-up and shut-down of the object system.
void obex_init(void);
void obex_shutdown(void);
// True once obex_init has begun.
t_atom_long obex_initialized(void);

// The data record, null without an extension. An object whose box or
// patcher waits for its extension has it made here, as by object_obex_get.
obex_data *object_obex_data(void *x);
// The data record only if the extension is made: for readers to whom an
// extension holding nothing but the box and patcher is the same as none.
obex_data *object_obex_data_made(void *x);
// The box an object without an extension was given ("#B"): 1, or 0 when none.
t_atom_long object_obex_pendingbox(void *x, void **box);
t_max_err object_obex_chuck(void *x, symbol *key);
// With a nonzero flag the object hears its own notifications from now on
// (as if attached to itself), with 0 no longer. -1 without an extension.
t_max_err object_obex_autostimulate_set(void *x, t_atom_long flag);

// Reference counts (atomic). freeobject drops one reference and destroys the
// object only when the count has fallen to 0 or below: refdrop answers the
// count left (0 for an object without extension data), refcount reads it.
t_atom_long object_obex_refdrop(void *x);
t_atom_long object_obex_refcount(void *x);

t_max_err object_addmethod_object(void *x, void *mob);

// Set by the object-box constructor just before it makes the box's object:
// while it is set, allocating a box class that is not a user-interface class
// stores the box bound to "#B" in the new object's extension. Every box-class
// allocation clears it.
extern int32_t g_jnewobj_fresh_poundb;

void *object_new_typed_flags(symbol *name_space, symbol *classname, t_atom_long argc, atom *argv,
                             t_atom_long flags);
// True for a pointer that is safe to read as an object header and carries the
// object magic word; plain numbers and data blocks give 0.
t_atom_long object_isobject(const void *p);

// object_alloc with extra zeroed bytes after the class's instance size, for
// a record that lives and dies with the object.
void *object_alloc_extra(mclass *c, size_t extra);

// Object references: forward every message they do not understand.
void *object_reference_new(void *referenced);

// The table of class documentation (a dictionary per class name), made by
// obex_init and freed, after which the options object hears "killjargon", by
// obex_shutdown. Nothing fills it in this edition; the documentation layer
// looks classes up in it.
void object_refpage_init(void);
void object_refpage_free(void);
struct hashtab *object_refpage_classinfo(void);

TYX_END_DECLS
