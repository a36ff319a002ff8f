/* The registry of named objects, attachment of clients and notification.
 *
 * An object registers under a name in a namespace ("box", "nobox", any other
 * symbol); clients attach to it and are told of every change through
 * object_notify, which calls each client's "notify" method as
 * notify(client, sender name, message, sender, data). When a registered object
 * goes away its clients receive "free". Register, unregister, attach and
 * detach run inside the global (timer) critical region; notify takes no lock
 * of its own.
 *
 * After object_register always use the returned pointer: registering an
 * object under a name that another object of the same class holds destroys
 * the new one and answers the registered one.
 */
#ifndef TYX_REGISTRY_H
#define TYX_REGISTRY_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

struct hashtab;

void *object_register(symbol *name_space, symbol *s, void *x);
t_max_err object_unregister(void *x);
void *object_findregistered(symbol *name_space, symbol *s);
t_max_err object_findregisteredbyptr(symbol **name_space, symbol **s, void *x);
void *object_attach(symbol *name_space, symbol *s, void *client);
t_max_err object_detach(symbol *name_space, symbol *s, void *client);
t_max_err object_attach_byptr(void *client, void *registered);
t_max_err object_detach_byptr(void *client, void *registered);
t_max_err object_attach_byptr_register(void *client, void *x, symbol *name_space);
t_max_err object_notify(void *x, symbol *msg, void *data);
struct hashtab *reg_object_namespace_lookup(symbol *name_space);

TYX_END_DECLS

#endif
