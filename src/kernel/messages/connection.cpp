// Named connections: a short-header object of the class "connection" in the
// thing of the name's ".connect" symbol, holding the server and the head of a
// chain of clients linked through their own fields.
#include "kernel/messages/connection_internal.h"

#include <cstring>
#include <mutex>
#include <string>

#include "kernel/messages/callthunks.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// The connection class, made on first use; the kernel's shut-down puts it back.
struct connection_classes {
    mclass *cls = nullptr;
    std::once_flag once{};
};
connection_classes s_connections;

// Names are cut to this many characters before the suffix.
constexpr size_t kNameMax = 246;

mclass *connection_class()
{
    std::call_once(s_connections.once, [] {
        s_connections.cls =
            class_new("connection", nullptr, nullptr, sizeof(connection), nullptr, 0);
        if (s_connections.cls)
            s_connections.cls->c_tiny = 1;
    });
    return s_connections.cls;
}

symbol *bound_symbol(symbol *name)
{
    std::string s(name && name->s_name ? name->s_name : "");
    if (s.size() > kNameMax)
        s.resize(kNameMax);
    s += ".connect";
    return gensym(s.c_str());
}

connection *make(symbol *bound)
{
    mclass *c = connection_class();
    auto *x = c ? static_cast<connection *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    x->name = bound;
    x->server = x->first = nullptr;
    x->next = nullptr;
    bound->s_thing = reinterpret_cast<object *>(x);
    return x;
}

// The client after c in the chain, and the address of c's own field.
void *after(connection *x, void *c, void ***field)
{
    *field = nullptr;
    void *n = x->next ? x->next(c, field) : nullptr;
    return *field ? n : nullptr;
}

// Calls every client's method of the selector with (client, server, argument);
// the next client is taken first, so that a client may leave on the call.
void tell(connection *x, symbol *selector, void *argument)
{
    void *c = x->first;
    while (c) {
        void **field;
        void *n = after(x, c, &field);
        if (method m = getfn(c, selector))
            tyx::thunks::fn_cast<void *(*)(void *, void *, void *)>(m)(c, x->server, argument);
        c = n;
    }
}

bool in_chain(connection *x, void *client)
{
    for (void *c = x->first; c;) {
        if (c == client)
            return true;
        void **field;
        c = after(x, c, &field);
    }
    return false;
}

} // namespace

extern "C" {

connection *connection_find(symbol *name)
{
    if (!name)
        return nullptr;
    void *t = bound_symbol(name)->s_thing;
    if (!tyx::classes::is_valid(t) || object_class(t) != connection_class())
        return nullptr;
    return static_cast<connection *>(t);
}

void connection_server(void *server, symbol *name)
{
    if (!name)
        return;
    static symbol *const s_freeserver = gensym("freeserver");
    static symbol *const s_newserver = gensym("newserver");
    connection *x = connection_find(name);
    if (!x) {
        if ((x = make(bound_symbol(name))))
            x->server = server;
        return;
    }
    if (x->server)
        tell(x, s_freeserver, nullptr);
    x->server = server;
    tell(x, s_newserver, nullptr);
}

void *connection_client(void *client, symbol *name, symbol *classname, connection_nextfn next)
{
    if (!name)
        return nullptr;
    connection *x = connection_find(name);
    if (x && x->server && object_classname(x->server) != classname)
        return reinterpret_cast<void *>(intptr_t(-1));
    if (!x && !(x = make(bound_symbol(name))))
        return nullptr;
    if (next)
        x->next = next;
    if (!client || in_chain(x, client))
        return x->server;
    if (!x->first) {
        x->first = client;
    } else if (x->next) {
        void *last = x->first, **field;
        while (void *n = after(x, last, &field))
            last = n;
        after(x, last, &field);
        if (field)
            *field = client;
    }
    return x->server;
}

void connection_send(void *server, symbol *name, symbol *selector, void *argument)
{
    connection *x = connection_find(name);
    if (x && server && x->server == server && selector)
        tell(x, selector, argument);
}

void connection_delete(void *ob, symbol *name)
{
    static symbol *const s_freeserver = gensym("freeserver");
    connection *x = connection_find(name);
    if (!x || !ob)
        return;
    if (ob == x->server) {
        if (!x->first) {
            x->name->s_thing = nullptr;
            freeobject(x);
        } else {
            tell(x, s_freeserver, nullptr);
            x->server = nullptr;
        }
        return;
    }
    void *prev = nullptr;
    for (void *c = x->first; c;) {
        void **field;
        void *n = after(x, c, &field);
        if (c == ob) {
            void **prevfield = nullptr;
            if (prev)
                after(x, prev, &prevfield);
            if (!prev)
                x->first = n;
            else if (prevfield)
                *prevfield = n;
            if (field)
                *field = nullptr;
            return;
        }
        prev = c;
        c = n;
    }
}

} // extern "C"

void connection_putback(void) { tyx::putback(s_connections); }
