// The record of a named connection, bound to the symbol of its name followed
// by ".connect".
#pragma once

#include "tyx/connection.h"

TYX_BEGIN_DECLS

typedef struct connection {
    short_object c_ob;
    symbol *name; // the bound symbol
    void *server;
    void *first; // head of the client chain
    connection_nextfn next;
} connection;

// The connection of a name, or null.
connection *connection_find(symbol *name);

TYX_END_DECLS
