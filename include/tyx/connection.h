/* Named connections and assistance strings of the older interface.
 *
 * One object serves a name and any number of clients attach to it, in either
 * order. Clients are chained through a field of their own, which the
 * client's next function reaches: given a client, it stores the address of
 * that client's next-client field and answers the client after it. Clients
 * hear of servers by their methods "newserver" and "freeserver", called
 * (client, server, null); connection_send calls each client's method of the
 * selector with (client, server, argument), in chain order.
 */
#ifndef TYX_CONNECTION_H
#define TYX_CONNECTION_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef void *(*connection_nextfn)(void *client, void ***nextfield);

/* Serves the name; clients of a server it replaces hear "freeserver" first,
 * and every client hears "newserver". */
void connection_server(void *server, symbol *name);
/* Attaches the client at the end of the chain: the server or null, or
 * (void *)-1 when the name's server is not of the class, the client then
 * not attached. */
void *connection_client(void *client, symbol *name, symbol *classname, connection_nextfn next);
/* From the name's server only: calls every client's method of the selector. */
void connection_send(void *server, symbol *name, symbol *selector, void *argument);
/* The server leaves (its clients hear "freeserver"; the connection goes when
 * it has none), or a client leaves the chain. */
void connection_delete(void *x, symbol *name);

/* The room assist_string writes into, end included. */
#define ASSIST_STRING_MAX 512

/* Formats assistance string index + first (first_inlet when kind is 1, an
 * inlet, else first_outlet) of the string list id with the values into text
 * (ASSIST_STRING_MAX bytes); an empty text when the list has no such string. */
void assist_string(int16_t id, t_atom_long kind, t_atom_long index, int16_t first_inlet,
                   int16_t first_outlet, char *text, ...);

TYX_END_DECLS

#endif
