// Registry and notification: same-name rules, references, the "free" notice,
// attaching and detaching, the order of notification, generated names,
// registrations that run out of memory.
#include "kernel/containers_fixture.h"

#include <atomic>
#include <thread>
#include <vector>

#include "kernel/messages/lockout_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "support/failpoints.h"
#include "support/perstart.h"
#include "tyx/lockout.h"

using namespace containers_test;
using tyxtest::ERROR;
using tyxtest::rows_of_kind;

namespace {

symbol *nobox() { return gensym("nobox"); }

// A name no other test in the process uses.
symbol *fresh(const char *stem)
{
    static int n = 0;
    return gensym((std::string(stem) + "_" + std::to_string(++n)).c_str());
}

// A box class (flag 0x1) whose instances count their frees.
mclass *box_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *m = registered_class("rg_box", sizeof(counted), (method)counted_free,
                                     {{"notify", (method)listener_notify}});
        m->c_flags |= CLASS_FLAG_BOX;
        return m;
    });
    return c;
}

} // namespace

TEST(Registry, RegisteredTwiceIsFreedTwice)
{
    freed() = 0;
    counted *x = new_counted();
    symbol *name = fresh("twice");
    EXPECT_EQ(object_register(nobox(), name, x), x);
    EXPECT_EQ(object_register(nobox(), name, x), x);
    listener *client = new_listener();
    EXPECT_EQ(object_attach(nobox(), name, client), x);
    take_messages();

    freeobject(x); // drops one reference only
    EXPECT_EQ(freed(), 0);
    EXPECT_EQ(x->ob.o_magic, TYX_OBJECT_MAGIC);
    EXPECT_EQ(object_findregistered(nobox(), name), x);
    EXPECT_TRUE(take_messages().empty());

    freeobject(x); // now it goes, and the client is told
    EXPECT_EQ(freed(), 1);
    EXPECT_EQ(object_findregistered(nobox(), name), nullptr);
    // once by notification, once more as the record goes with the client still attached
    EXPECT_EQ(take_messages(), (std::vector<std::string>{"free", "free"}));

    // the name is free for another object
    counted *y = new_counted();
    EXPECT_EQ(object_register(nobox(), name, y), y);
    object_free(y);
    object_free(client);
}

TEST(Registry, SameNameRules)
{
    freed() = 0;
    symbol *name = fresh("taken");
    counted *first = new_counted(1);
    counted *second = new_counted(2);
    EXPECT_EQ(object_register(nobox(), name, first), first);
    EXPECT_EQ(object_register(nobox(), name, second), first); // same class: the first wins
    EXPECT_EQ(freed(), 1);                                    // and the second is gone

    listener *other = new_listener();
    EXPECT_EQ(object_register(nobox(), name, other), nullptr); // another class: refused
    // the refused object was destroyed: the first holds the name alone
    EXPECT_EQ(object_findregistered(nobox(), name), first);

    // first now carries two references
    freeobject(first);
    EXPECT_EQ(freed(), 1);
    freeobject(first);
    EXPECT_EQ(freed(), 2);
}

TEST(Registry, AlreadyRegisteredElsewhereIsRefused)
{
    counted *x = new_counted();
    symbol *name = fresh("boxed");
    ASSERT_EQ(object_register(k("box"), name, x), x);
    console_takerows();
    EXPECT_EQ(object_register(nobox(), name, x), nullptr);
    std::vector<ConsoleRow> e = rows_of_kind(ERROR);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].text,
              "object_register: object already registered in box, cannot reregister in nobox");
    EXPECT_EQ(object_findregistered(k("box"), name), x);
    symbol *ns = nullptr, *s = nullptr;
    EXPECT_EQ(object_findregisteredbyptr(&ns, &s, x), 0);
    EXPECT_EQ(ns, k("box"));
    EXPECT_EQ(s, name);
    object_free(x);
    EXPECT_EQ(object_findregistered(k("box"), name), nullptr);
}

TEST(Registry, ReregisteringUnderAnotherNameMovesTheName)
{
    counted *x = new_counted();
    symbol *a = fresh("old"), *b = fresh("new");
    object_register(nobox(), a, x);
    EXPECT_EQ(object_register(nobox(), b, x), x);
    EXPECT_EQ(object_findregistered(nobox(), a), nullptr);
    EXPECT_EQ(object_findregistered(nobox(), b), x);
    object_free(x);
}

TEST(Registry, ClientsAreNotifiedUntilTheyDetach)
{
    counted *x = new_counted();
    symbol *name = fresh("watched");
    object_register(nobox(), name, x);
    listener *c1 = new_listener(1), *c2 = new_listener(2);
    EXPECT_EQ(object_attach(nobox(), name, c1), x);
    EXPECT_EQ(object_attach(nobox(), name, c1), x); // twice is once
    EXPECT_EQ(object_attach(nobox(), name, c2), x);
    notices().clear();
    int data = 0;
    EXPECT_EQ(object_notify(x, k("changed"), &data), 0);
    ASSERT_EQ(notices().size(), 2u);
    for (const Notice &n : notices()) {
        EXPECT_TRUE(n.client == c1 || n.client == c2);
        EXPECT_EQ(n.name, name->s_name);
        EXPECT_EQ(n.msg, "changed");
        EXPECT_EQ(n.sender, x);
        EXPECT_EQ(n.data, &data);
    }
    notices().clear();
    EXPECT_EQ(object_detach(nobox(), name, c1), 0);
    object_notify(x, k("again"), nullptr);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0].client, c2);
    notices().clear();
    EXPECT_EQ(object_detach(nobox(), name, c2), 0);
    EXPECT_EQ(object_obex_data(x)->flags & OBEX_FLAG_HASCLIENTS, 0);
    object_notify(x, k("nobody"), nullptr);
    EXPECT_TRUE(notices().empty());

    EXPECT_EQ(object_attach(nobox(), k(""), c1), nullptr);
    EXPECT_EQ(object_attach(nobox(), fresh("nothing"), c1), nullptr);
    EXPECT_EQ(object_detach(nobox(), fresh("nothing"), c1), -1);
    EXPECT_EQ(object_findregistered(nobox(), k("")), nullptr);
    EXPECT_EQ(object_notify(nullptr, k("x"), nullptr), -1);
    object_free(x);
    object_free(c1);
    object_free(c2);
}

namespace {
struct Detacher {
    listener l;
};
void detaching_notify(listener *x, symbol *name, symbol *msg, void *sender, void *data)
{
    listener_notify(x, name, msg, sender, data);
    object_detach(gensym("nobox"), name, x);
}
} // namespace

TEST(Registry, ClientMayDetachWhileNotified)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([&] {
        return registered_class("rg_detacher", sizeof(listener), nullptr,
                                {{"notify", (method)detaching_notify}});
    });
    counted *x = new_counted();
    symbol *name = fresh("leaving");
    object_register(nobox(), name, x);
    auto *d = static_cast<listener *>(object_alloc(c));
    listener *stays = new_listener();
    object_attach(nobox(), name, d);
    object_attach(nobox(), name, stays);
    notices().clear();
    object_notify(x, k("one"), nullptr);
    object_notify(x, k("two"), nullptr);
    int from_d = 0;
    for (const Notice &n : notices())
        from_d += n.client == d;
    EXPECT_EQ(from_d, 1);
    EXPECT_EQ(notices().size(), 3u);
    notices().clear();
    object_free(x);
    object_free(d);
    object_free(stays);
}

TEST(Registry, NotificationOrderSelfThenClientsThenBox)
{
    // x is a box-class object held by box b; both are registered
    tyx_test_start();
    auto *x = static_cast<counted *>(object_alloc(box_class()));
    auto *b = static_cast<counted *>(object_alloc(box_class()));
    symbol *xn = fresh("inner"), *bn = fresh("holder");
    object_register(nobox(), xn, x);
    object_register(nobox(), bn, b);
    object_obex_store(x, k("#B"), b);
    listener *client = new_listener();
    object_attach(nobox(), xn, client);
    object_attach(nobox(), xn, x); // x attached to itself
    object_attach(nobox(), bn, b); // and so is the box
    notices().clear();
    object_notify(x, k("moved"), nullptr);
    ASSERT_EQ(notices().size(), 3u);
    EXPECT_EQ(notices()[0].client, x);
    EXPECT_EQ(notices()[0].name, xn->s_name);
    EXPECT_EQ(notices()[1].client, client);
    EXPECT_EQ(notices()[2].client, b);
    EXPECT_EQ(notices()[2].sender, b);
    EXPECT_EQ(notices()[2].name, bn->s_name);
    notices().clear();

    // a self-attached object is told "free" when it goes
    object_obex_store(x, k("#B"), nullptr); // chucking "#B" would leave its fast slot
    object_detach(nobox(), xn, client);
    freeobject(x);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0].msg, "free");
    EXPECT_EQ(notices()[0].client, x);
    notices().clear();
    object_free(b);
    object_free(client);
}

TEST(Registry, AttachByPointer)
{
    counted *x = new_counted();
    listener *client = new_listener();
    console_takerows();
    EXPECT_EQ(object_attach_byptr(client, x), -1);
    std::vector<ConsoleRow> e = rows_of_kind(ERROR);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].text,
              "object_attach_byptr: ct_counted is not registered. trying to attach ct_listener");
    EXPECT_EQ(object_detach_byptr(client, x), -1);

    EXPECT_EQ(object_attach_byptr_register(client, x, nobox()), 0);
    symbol *ns = nullptr, *name = nullptr;
    ASSERT_EQ(object_findregisteredbyptr(&ns, &name, x), 0);
    EXPECT_TRUE(symbol_isunique(name));
    notices().clear();
    object_notify(x, k("hello"), nullptr);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(object_detach_byptr(client, x), 0);
    notices().clear();
    object_free(x);
    EXPECT_TRUE(notices().empty());
    object_free(client);
}

TEST(Registry, GeneratedNamesGoBackToThePool)
{
    counted *gen = new_counted();
    counted *chosen = new_counted();
    void *g = object_register(nobox(), nullptr, gen);
    ASSERT_EQ(g, gen);
    object_register(nobox(), fresh("chosen"), chosen);
    symbol *name = nullptr;
    object_findregisteredbyptr(nullptr, &name, gen);
    ASSERT_TRUE(symbol_isunique(name));
    console_takerows();
    int16_t old = g_tyx_kerneldebug;
    g_tyx_kerneldebug = 1;
    object_free(gen);
    object_free(chosen);
    g_tyx_kerneldebug = old;
    int slated = 0;
    for (const ConsoleRow &r : console_takerows())
        if (r.text.rfind("object_unregister: slating unique sym ", 0) == 0) {
            ++slated;
            EXPECT_EQ(r.text, std::string("object_unregister: slating unique sym ") + name->s_name +
                                  " for reuse");
        }
    EXPECT_EQ(slated, 1);
}

TEST(Registry, EmptyNameUnregisters)
{
    counted *x = new_counted();
    symbol *name = fresh("emptied");
    object_register(nobox(), name, x);
    EXPECT_EQ(object_register(nobox(), k(""), x), x);
    EXPECT_EQ(object_findregistered(nobox(), name), nullptr);
    EXPECT_EQ(object_findregisteredbyptr(nullptr, nullptr, x), -1);
    object_free(x);
}

TEST(Registry, ObjectWithoutExtensionTakesItsNameAlongWhenFreed)
{
    void *x = object_alloc(tiny_class());
    symbol *name = fresh("tiny");
    console_takerows();
    EXPECT_EQ(object_register(nobox(), name, x), x);
    std::vector<ConsoleRow> rows = console_takerows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, 3);
    EXPECT_EQ(rows[0].text, "trying to register object, but no obex pointer\n");
    listener *client = new_listener();
    EXPECT_EQ(object_attach(nobox(), name, client), x);
    notices().clear();
    freeobject(x);
    // the record went with the object, telling the client still attached
    EXPECT_EQ(object_findregistered(nobox(), name), nullptr);
    EXPECT_EQ(take_messages(), (std::vector<std::string>{"free"}));
    object_free(client);
}

// An object registered with an extension that is taken away afterwards is
// freed without one: its name must still go with it.
TEST(Registry, AnObjectWhoseExtensionWasTakenAwayTakesItsNameAlongWhenFreed)
{
    counted *x = new_counted();
    symbol *name = fresh("bared");
    EXPECT_EQ(object_register(nobox(), name, x), x);
    hashtab *was = object_obex_get(x);
    ASSERT_NE(was, nullptr);
    ASSERT_EQ(object_obex_set(x, nullptr), 0);
    EXPECT_EQ(object_obex_data(x), nullptr);
    EXPECT_EQ(object_findregistered(nobox(), name), x);
    freeobject(x);
    EXPECT_EQ(object_findregistered(nobox(), name), nullptr);
    object_free(was);
}

// A registration that fails for want of memory leaves nothing behind: the
// object stays the caller's, unregistered, its name not taken; one that
// succeeds goes with the object. Objects with and without an extension.
TEST(Registry, ARegistrationThatRunsOutOfMemoryLeavesTheObjectToItsCaller)
{
    TYX_NEEDS_FAILPOINTS();
    for (bool tiny : {false, true}) {
        long allocations = tyxtest::each_allocation_failing([&](long nth) {
            void *x = tiny ? object_alloc(tiny_class()) : static_cast<void *>(new_counted());
            symbol *name = fresh("short");
            void *got;
            bool failed;
            {
                tyxtest::Failing f(tyxtest::site::alloc, nth);
                got = object_register(nobox(), name, x);
                failed = f.failed() > 0;
            }
            console_takerows();
            if (got) {
                EXPECT_EQ(got, x);
                EXPECT_EQ(object_findregistered(nobox(), name), x);
            } else {
                EXPECT_TRUE(failed);
                EXPECT_EQ(object_findregistered(nobox(), name), nullptr) << nth;
            }
            object_free(x);
            EXPECT_EQ(object_findregistered(nobox(), name), nullptr) << nth;
            return failed;
        });
        EXPECT_GT(allocations, 0) << (tiny ? "tiny" : "with extension");
    }
}

// Many thousands of registered objects (a patcher of that many boxes): the
// namespace's table and the pointer map spread as they fill, while another
// thread looks up the names registered so far; every name still finds its
// object and every object takes its name along when freed.
TEST(Registry, ManyRegisteredObjectsSpreadTheirTablesWhileLookedUp)
{
    symbol *ns = fresh("crowd");
    constexpr int kObjects = 30000;
    std::vector<counted *> objects(kObjects, nullptr);
    std::vector<symbol *> names;
    // Names that differ in their first eight bytes, which are all the
    // symbol table hashes.
    const std::string tail = fresh("")->s_name;
    for (int i = 0; i < kObjects; ++i)
        names.push_back(gensym((std::to_string(100000 + i) + "crowd" + tail).c_str()));
    std::atomic<int> registered{0};
    std::atomic<bool> done{false};
    std::atomic<long> misses{0}, looked{0};
    std::thread reader([&] {
        for (int i = 0; !done.load(std::memory_order_acquire); ++i) {
            int n = registered.load(std::memory_order_acquire);
            if (n == 0)
                continue;
            int at = i % n;
            if (object_findregistered(ns, names[size_t(at)]) != objects[size_t(at)])
                misses.fetch_add(1, std::memory_order_relaxed);
            looked.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int i = 0; i < kObjects; ++i) {
        counted *x = new_counted(i);
        ASSERT_EQ(object_register(ns, names[size_t(i)], x), x) << i;
        objects[size_t(i)] = x;
        registered.store(i + 1, std::memory_order_release);
    }
    done.store(true, std::memory_order_release);
    reader.join();
    EXPECT_EQ(misses.load(), 0);
    EXPECT_GT(looked.load(), 0);
    hashtab *t = reg_object_namespace_lookup(ns);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->slotcount, kObjects / 4) << "the table spread";
    for (int i = 0; i < kObjects; i += 7)
        EXPECT_EQ(object_findregistered(ns, names[size_t(i)]), objects[size_t(i)]) << i;
    freed() = 0;
    for (counted *x : objects)
        object_free(x);
    EXPECT_EQ(freed(), kObjects);
    EXPECT_EQ(hashtab_getsize(t), 0);
    EXPECT_EQ(object_findregistered(ns, names[5]), nullptr);
}
