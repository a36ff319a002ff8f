// Global symbols: references made before a bind hear of it, a name keeps its
// class, and the record lives exactly while something is bound or
// referenced.
#include "kernel/containers_fixture.h"
#include "support/fixture.h"

#include "kernel/symbols/globalsymbol_internal.h"
#include "support/perstart.h"

using namespace containers_test;
using tyxtest::ERROR;
using tyxtest::rows_of_kind;

namespace {

// Checks a registry that maps a name to one bound object and to the clients that reference the
// name. Most tests follow one path: clients take references, a server object is bound, the notices
// that reach the clients are read, then unbinding and dereferencing take the record away again.
// The message log is shared state, so take_messages empties it before a step whose notices are to
// be counted. References must be dropped with the class name they were made with, and a test frees
// its own listeners and servers, since binding does not hand them over.
class GlobalSymbol : public tyxtest::KernelTest {};

// A name no other test uses.
std::string fresh(const char *stem)
{
    // The counter is never reset, so two calls in one run cannot give the same name: a first call
    // with "early" gives "early_gs1", a second with "life" gives "life_gs2".
    static int n = 0;
    return std::string(stem) + "_gs" + std::to_string(++n);
}

// Servers of two classes: the name's class is the class of the object bound.
mclass *server_class(const char *name)
{
    return registered_class(name, sizeof(counted), (method)counted_free);
}

// Both classes are fetched on each call, whichever is wanted. A string other than "gs_server_a"
// picks the second class, so a misspelt name gives a gs_server_b object and no error.
counted *new_server(const char *cls)
{
    static tyxtest::PerStart<mclass *> a_made;
    mclass *a = a_made.get([&] { return server_class("gs_server_a"); });
    static tyxtest::PerStart<mclass *> b_made;
    mclass *b = b_made.get([&] { return server_class("gs_server_b"); });
    return static_cast<counted *>(object_alloc(std::string(cls) == "gs_server_a" ? a : b));
}

} // namespace

TEST_F(GlobalSymbol, ReferencesBeforeABindAreNotifiedOnTheBind)
{
    std::string name = fresh("early");
    listener *c1 = new_listener(1), *c2 = new_listener(2), *c3 = new_listener(3);
    take_messages();
    EXPECT_EQ(globalsymbol_reference(c1, name.c_str(), "gs_server_a"), nullptr);
    EXPECT_EQ(globalsymbol_reference(c2, name.c_str(), "gs_server_a"), nullptr);
    // The record exists although nothing is bound yet. The two references created it, and each
    // counts once in refcount.
    globalsymbol *g = globalsymbol_find(gensym(name.c_str()));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->refcount, 2);

    counted *s = new_server("gs_server_a");
    EXPECT_EQ(globalsymbol_bind(s, name.c_str(), 0), 0);
    ASSERT_EQ(notices().size(), 2u);
    // The sender is the record, not the server. The server travels as the data, which is how a
    // client learns what was bound.
    for (const Notice &n : notices()) {
        EXPECT_EQ(n.msg, "globalsymbol_binding");
        EXPECT_EQ(n.sender, g);
        EXPECT_EQ(n.data, s);
    }
    // The order in which clients are told is left open, so either position is accepted for each.
    EXPECT_EQ(notices()[0].client == c1 || notices()[1].client == c1, true);
    EXPECT_EQ(notices()[0].client == c2 || notices()[1].client == c2, true);
    take_messages();
    // A late client gets the server as the return value and no notice. One sent here would make
    // four messages in the next check instead of three.
    EXPECT_EQ(globalsymbol_reference(c3, name.c_str(), "gs_server_a"), s);

    // a second object of the class replaces the first and notifies again
    counted *s2 = new_server("gs_server_a");
    EXPECT_EQ(globalsymbol_bind(s2, name.c_str(), 0), 0);
    EXPECT_EQ(take_messages(), (std::vector<std::string>(3, "globalsymbol_binding")));
    EXPECT_EQ(g->bound, s2);

    // The replaced server s needs no unbind of its own. The record outlives this call because
    // three references are left, and the loop below drops them.
    globalsymbol_unbind(s2, name.c_str(), 0);
    EXPECT_EQ(take_messages(), (std::vector<std::string>(3, "globalsymbol_unbinding")));
    for (listener *c : {c1, c2, c3})
        globalsymbol_dereference(c, name.c_str(), "gs_server_a");
    EXPECT_EQ(globalsymbol_find(gensym(name.c_str())), nullptr);
    for (void *x : {(void *)c1, (void *)c2, (void *)c3, (void *)s, (void *)s2})
        object_free(x);
    take_messages();
}

TEST_F(GlobalSymbol, ANameKeepsItsClass)
{
    std::string name = fresh("classed");
    listener *c = new_listener();
    EXPECT_EQ(globalsymbol_reference(c, name.c_str(), "gs_server_a"), nullptr);
    globalsymbol *g = globalsymbol_find(gensym(name.c_str()));
    console_takerows();
    take_messages();

    counted *other = new_server("gs_server_b");
    // The class was fixed by the reference above, so a bind of another class fails even while
    // nothing is bound.
    EXPECT_EQ(globalsymbol_bind(other, name.c_str(), 0), -1);
    auto errors = rows_of_kind(ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, name + ": already bound to a gs_server_a");
    EXPECT_EQ(g->bound, nullptr);
    EXPECT_TRUE(take_messages().empty());

    // a reference naming another class is refused and not counted
    listener *c2 = new_listener();
    EXPECT_EQ(globalsymbol_reference(c2, name.c_str(), "gs_server_b"), nullptr);
    // One error again, not two: the earlier rows_of_kind call has already taken the first.
    EXPECT_EQ(rows_of_kind(ERROR).size(), 1u);
    EXPECT_EQ(g->refcount, 1);
    // nor does dropping it under the other class change anything
    globalsymbol_dereference(c2, name.c_str(), "gs_server_b");
    EXPECT_EQ(g->refcount, 1);
    // unbinding an object of another class does nothing either
    globalsymbol_unbind(other, name.c_str(), 0);
    EXPECT_EQ(globalsymbol_find(gensym(name.c_str())), g);

    globalsymbol_dereference(c, name.c_str(), "gs_server_a");
    EXPECT_EQ(globalsymbol_find(gensym(name.c_str())), nullptr);
    object_free(c);
    object_free(c2);
    object_free(other);
}

TEST_F(GlobalSymbol, TheRecordLivesWhileBoundOrReferenced)
{
    std::string name = fresh("life");
    counted *s = new_server("gs_server_a");
    // binding with nobody attached makes the record, without notices
    EXPECT_EQ(globalsymbol_bind(s, name.c_str(), 0), 0);
    globalsymbol *g = globalsymbol_find(gensym(name.c_str()));
    ASSERT_NE(g, nullptr);
    // With no earlier reference to name a class, the record takes it from the bound object.
    EXPECT_EQ(g->classname, gensym("gs_server_a"));
    EXPECT_EQ(object_method(g, gensym("getname")), gensym(name.c_str()));

    listener *c = new_listener();
    EXPECT_EQ(globalsymbol_reference(c, name.c_str(), "gs_server_a"), s);
    take_messages();
    globalsymbol_unbind(s, name.c_str(), 0);
    EXPECT_EQ(take_messages(), (std::vector<std::string>{"globalsymbol_unbinding"}));
    EXPECT_EQ(globalsymbol_find(gensym(name.c_str())), g); // the reference keeps it
    EXPECT_EQ(g->bound, nullptr);

    globalsymbol_dereference(c, name.c_str(), "gs_server_a");
    EXPECT_EQ(globalsymbol_find(gensym(name.c_str())), nullptr);

    // a new bind makes a fresh record; unbinding it with no reference frees it
    EXPECT_EQ(globalsymbol_bind(s, name.c_str(), 0), 0);
    EXPECT_NE(globalsymbol_find(gensym(name.c_str())), nullptr);
    globalsymbol_unbind(s, name.c_str(), 0);
    EXPECT_EQ(globalsymbol_find(gensym(name.c_str())), nullptr);
    object_free(c);
    object_free(s);
}

TEST_F(GlobalSymbol, NotifyReachesTheClientsAndTheEmptyNameHasNoRecord)
{
    std::string name = fresh("told");
    listener *c = new_listener();
    globalsymbol_reference(c, name.c_str(), "gs_server_a");
    take_messages();
    int data = 0;
    // The message is addressed by name alone, and the data pointer arrives unchanged.
    globalsymbol_notify(nullptr, name.c_str(), gensym("hello"), &data);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0].msg, "hello");
    EXPECT_EQ(notices()[0].data, &data);
    take_messages();
    globalsymbol_notify(nullptr, "gs_nobody_uses_this", gensym("hello"), nullptr);
    EXPECT_TRUE(take_messages().empty());

    counted *s = new_server("gs_server_a");
    // The empty name is refused for binding and for referencing, and neither attempt leaves a
    // record.
    EXPECT_EQ(globalsymbol_bind(s, "", 0), -1);
    EXPECT_EQ(globalsymbol_reference(c, "", "gs_server_a"), nullptr);
    EXPECT_EQ(globalsymbol_find(gensym("")), nullptr);
    globalsymbol_dereference(c, name.c_str(), "gs_server_a");
    object_free(c);
    object_free(s);
}
