// Records of the registry, shared by registration and notification.
#pragma once

#include "tyx/types.h"

struct hashtab;

// One registered name: the object and its clients.
struct reg_object {
    object ob;
    symbol *name;
    void *thing;
    t_atom_long refcount;
    struct hashtab *clients; // client -> client; destroying it never destroys them
};

// The object-to-name map's record.
struct reg_object_pmap {
    object ob;
    void *thing;
    symbol *name;
    symbol *name_space;
    // The object may be unregistered without extension data (it had none
    // when registered, or its extension was replaced since): only such
    // records are looked for when an object without data is freed.
    int32_t bare;
};

// The record of a name in a namespace, or null.
reg_object *registry_record(symbol *name_space, symbol *name);

// The object's extension is about to be replaced: when the object is
// registered, its record is marked bare (see reg_object_pmap).
void registry_extension_replaced(void *x);

// Calls the client's "notify" method (cached in its extension data) with
// (client, sender name, message, sender, data); nothing when it has none.
void registry_call_notify(void *client, symbol *sendername, symbol *msg, void *sender, void *data);

TYX_BEGIN_DECLS

// Makes the registry and its object-to-name map (obex_init calls it).
t_max_err registry_init(void);
// Makes the classes "reg_object" (with its attribute "refcount") and
// "reg_object_pmap"; obex_init calls it once the attribute classes exist.
void registry_initclasses(void);

TYX_END_DECLS
