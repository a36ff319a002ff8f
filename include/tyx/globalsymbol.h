/* Global symbols: process-wide names that one object binds to and any number
 * of clients reference.
 *
 * Each name is tied to one class: only objects of that class bind to it and
 * only references naming that class are served. A client may reference a
 * name before anything is bound; it is attached to the name's record and
 * its "notify" method hears "globalsymbol_binding" and
 * "globalsymbol_unbinding" with the object as data. A name's record lives
 * while an object is bound or a reference is held. The empty name never has
 * a record.
 */
#ifndef TYX_GLOBALSYMBOL_H
#define TYX_GLOBALSYMBOL_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Binds x to the name (replacing any object bound before) and tells the
 * clients: 0, or -1 for the empty name or a name tied to another class. The
 * flags are not used. */
t_max_err globalsymbol_bind(void *x, const char *name, t_atom_long flags);
/* Unbinds the object of the name, when x's class is the name's. */
void globalsymbol_unbind(void *x, const char *name, t_atom_long flags);
/* References the name as a client of the class: the bound object, or null. */
void *globalsymbol_reference(void *client, const char *name, const char *classname);
/* Drops a reference made with the same class name. */
void globalsymbol_dereference(void *client, const char *name, const char *classname);
/* Sends the message with the data to the name's clients. */
void globalsymbol_notify(void *x, const char *name, symbol *message, void *data);

TYX_END_DECLS

#endif
