// Named connections between one server and many clients in either order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classes_fixture.h"
#include "kernel/messages/connection_internal.h"
#include "support/perstart.h"

using namespace classes_test;

namespace {

// Drives named connections with small client and server objects whose handlers write what they
// were told into g_log, so that a test can compare whole sequences of notices. Clients are chained
// through their own next field, which the connection code reaches through next_of. take_log
// empties the log, so an expectation covers what happened since the previous take. Peers are
// detached from the name before they are freed.
class Connection : public tyxtest::KernelTest {};

struct peer {
    object ob;
    peer *next; // the client chain runs through this field
    int id;
};

std::vector<std::string> g_log;

// Client 1 told by server 10 with an argument is logged as "new 1 from 10 +arg"; a null server is
// written as "none".
void note(const char *what, peer *client, peer *server, void *arg)
{
    g_log.push_back(std::string(what) + " " + std::to_string(client->id) + " from " +
                    (server ? std::to_string(server->id) : "none") + (arg ? " +arg" : ""));
}

void *on_newserver(peer *c, peer *s, void *arg)
{
    note("new", c, s, arg);
    return nullptr;
}
void *on_freeserver(peer *c, peer *s, void *arg)
{
    note("free", c, s, arg);
    return nullptr;
}
void *on_hello(peer *c, peer *s, void *arg)
{
    note("hello", c, s, arg);
    return nullptr;
}

// Serves both walking and relinking: the result is the following client, and field receives the
// address of the link itself, so the chain can be spliced without knowing the layout of peer.
void *next_of(void *client, void ***field)
{
    auto *p = static_cast<peer *>(client);
    *field = reinterpret_cast<void **>(&p->next);
    return p->next;
}

// Clients and servers get the same three handlers. What tells them apart is the class name, which
// a client passes to say what kind of server it expects.
mclass *peer_class(const char *name)
{
    mclass *c = class_new(name, nullptr, nullptr, sizeof(peer), nullptr, 0);
    class_addmethod(c, reinterpret_cast<method>(on_newserver), "newserver", A_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(on_freeserver), "freeserver", A_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(on_hello), "hello", A_CANT, 0);
    return c;
}

mclass *server_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([&] { return peer_class("cn_server"); });
    return c;
}
mclass *client_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([&] { return peer_class("cn_client"); });
    return c;
}

peer *make(mclass *c, int id)
{
    auto *p = static_cast<peer *>(object_alloc(c));
    p->id = id;
    return p;
}

// Swapping with an empty vector hands over the entries and clears g_log in one step.
std::vector<std::string> take_log()
{
    std::vector<std::string> v;
    v.swap(g_log);
    return v;
}

// The counter is shared by all stems, so cn_a1 may be followed by cn_b2, and a later test does not
// meet a connection left under an earlier name.
symbol *fresh(const char *stem)
{
    static int n = 0;
    return gensym((std::string(stem) + std::to_string(++n)).c_str());
}

} // namespace

TEST_F(Connection, ClientsBeforeAndAfterTheServerHearOfEveryServer)
{
    symbol *name = fresh("cn_a");
    symbol *cls = gensym("cn_server");
    peer *c1 = make(client_class(), 1), *c2 = make(client_class(), 2),
         *c3 = make(client_class(), 3);
    peer *s1 = make(server_class(), 10), *s2 = make(server_class(), 20);

    // Null means that the client is attached and waiting; a refusal is the pointer value -1, as
    // the next test shows.
    EXPECT_EQ(connection_client(c1, name, cls, next_of), nullptr);
    EXPECT_EQ(connection_client(c2, name, cls, next_of), nullptr);
    connection_server(s1, name);
    EXPECT_EQ(take_log(), (std::vector<std::string>{"new 1 from 10", "new 2 from 10"}));
    EXPECT_EQ(connection_client(c3, name, cls, next_of), s1);
    EXPECT_EQ(c2->next, c3); // appended at the end of the chain

    // a second server: the old one goes first, then the new one comes
    connection_server(s2, name);
    EXPECT_EQ(take_log(),
              (std::vector<std::string>{"free 1 from 10", "free 2 from 10", "free 3 from 10",
                                        "new 1 from 20", "new 2 from 20", "new 3 from 20"}));

    // Just the address counts: a non-null argument must reach the handlers and appears as +arg.
    int arg = 0;
    connection_send(s2, name, gensym("hello"), &arg);
    EXPECT_EQ(take_log(), (std::vector<std::string>{"hello 1 from 20 +arg", "hello 2 from 20 +arg",
                                                    "hello 3 from 20 +arg"}));
    connection_send(s1, name, gensym("hello"), &arg); // no longer the server
    EXPECT_TRUE(take_log().empty());

    // a client leaves from the middle, then the server leaves
    connection_delete(c2, name);
    EXPECT_EQ(c1->next, c3);
    connection_send(s2, name, gensym("hello"), nullptr);
    EXPECT_EQ(take_log(), (std::vector<std::string>{"hello 1 from 20", "hello 3 from 20"}));
    connection_delete(s2, name);
    EXPECT_EQ(take_log(), (std::vector<std::string>{"free 1 from 20", "free 3 from 20"}));
    // Kept for a later comparison by pointer: the same connection must outlive both its server and
    // its last clients.
    connection *x = connection_find(name);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->server, nullptr);

    // the last clients leave: the connection stays until a server leaves it empty
    connection_delete(c1, name);
    connection_delete(c3, name);
    EXPECT_EQ(connection_find(name), x);
    // The chain is empty by now, so the arriving server has nobody to notify.
    connection_server(s1, name);
    EXPECT_TRUE(take_log().empty());
    connection_delete(s1, name);
    EXPECT_EQ(connection_find(name), nullptr);
    connection_server(s2, name); // a new one
    ASSERT_NE(connection_find(name), nullptr);
    EXPECT_EQ(connection_find(name)->server, s2);
    connection_delete(s2, name);
    EXPECT_EQ(connection_find(name), nullptr);
    for (peer *p : {c1, c2, c3, s1, s2})
        object_free(p);
    console_takerows();
}

TEST_F(Connection, AClientOfAnotherServerClassIsRefused)
{
    symbol *name = fresh("cn_b");
    peer *s = make(server_class(), 10), *c = make(client_class(), 1), *c2 = make(client_class(), 2);
    connection_server(s, name);
    EXPECT_EQ(connection_client(c, name, gensym("cn_other"), next_of),
              reinterpret_cast<void *>(intptr_t(-1)));
    // The refused client must not have been linked, so the chain is still empty when it tries
    // again with the right class.
    connection *x = connection_find(name);
    EXPECT_EQ(x->first, nullptr);
    EXPECT_EQ(connection_client(c, name, gensym("cn_server"), next_of), s);
    // attaching twice keeps one place in the chain; without a next function
    // an existing chain cannot take a client
    EXPECT_EQ(connection_client(c, name, gensym("cn_server"), next_of), s);
    EXPECT_EQ(c->next, nullptr);
    // Takes away the connection's own next function, so that the call below, which passes none,
    // has nothing to link with. It still returns the server, but c2 is not chained. The function
    // is put back before c is detached.
    x->next = nullptr;
    EXPECT_EQ(connection_client(c2, name, gensym("cn_server"), nullptr), s);
    EXPECT_EQ(c->next, nullptr);
    x->next = next_of;
    connection_delete(c, name);
    connection_delete(s, name);
    EXPECT_EQ(connection_find(name), nullptr);
    // an object that is neither, or a name without a connection, changes nothing
    connection_delete(c2, name);
    connection_delete(c2, fresh("cn_none"));
    for (peer *p : {s, c, c2})
        object_free(p);
}

TEST_F(Connection, LongNamesAreCutBeforeTheSuffix)
{
    // Of these 300 characters 246 are kept, which makes 254 with the 8 of the suffix.
    std::string base(300, 'n');
    peer *s = make(server_class(), 10);
    connection_server(s, gensym(base.c_str()));
    std::string bound = std::string(246, 'n') + ".connect";
    EXPECT_EQ(reinterpret_cast<void *>(gensym(bound.c_str())->s_thing),
              connection_find(gensym(base.c_str())));
    // another name with the same first 246 characters shares it
    std::string other = std::string(246, 'n') + "x";
    EXPECT_EQ(connection_find(gensym(other.c_str())), connection_find(gensym(base.c_str())));
    connection_delete(s, gensym(base.c_str()));
    // The server was alone on the connection, so its leaving also clears the binding on the
    // symbol.
    EXPECT_EQ(gensym(bound.c_str())->s_thing, nullptr);
    object_free(s);
}
