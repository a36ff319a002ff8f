// The extension made on demand: an object that has only been given its box
// and patcher answers for them, hears for its box and is freed as before,
// with no extension until something else is stored or the extension is
// asked for; and the table the two values wait in.
#include "kernel/containers_fixture.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "kernel/messages/inout_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/objects/obex_pending.h"
#include "support/perstart.h"
#include "tyx/inout.h"

using namespace containers_test;
namespace pending = tyx::obexpending;

namespace {

// A box class: its instances are given "#P" and, when announced, "#B".
mclass *boxed_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *m = registered_class("od_boxed", sizeof(counted), (method)counted_free, {});
        m->c_flags |= CLASS_FLAG_BOX;
        return m;
    });
}

// An object of the box class made as a patcher's box makes it.
counted *held_by(void *patcher, void *box)
{
    tyx_test_start();
    k("#P")->s_thing = static_cast<object *>(patcher);
    k("#B")->s_thing = static_cast<object *>(box);
    g_jnewobj_fresh_poundb = 1;
    auto *x = static_cast<counted *>(object_alloc(boxed_class()));
    k("#P")->s_thing = nullptr;
    k("#B")->s_thing = nullptr;
    return x;
}

void *found(void *x, const char *key)
{
    void *v = nullptr;
    return object_obex_lookup(x, k(key), &v) == 0 ? v : nullptr;
}

} // namespace

// Until something else is stored, the box and patcher are all there is: no
// table and no hidden container, and each lookup answers as the extension's
// fast slots would. The first other value makes the extension, which holds
// both from then on.
TEST(ObexOnDemand, TheBoxAndPatcherWaitUntilSomethingElseIsStored)
{
    listener *patcher = new_listener(1), *box = new_listener(2);
    counted *x = held_by(patcher, box);
    EXPECT_EQ(object_obex_data_made(x), nullptr);
    EXPECT_EQ(x->ob.o_inlet, nullptr); // no container made for it either
    EXPECT_EQ(found(x, "#P"), patcher);
    EXPECT_EQ(found(x, "#B"), box);
    EXPECT_EQ(found(x, "attributes"), nullptr);
    EXPECT_EQ(found(x, "other"), nullptr);
    // chucking them does nothing, as with a made extension (they are no keys)
    EXPECT_EQ(object_obex_chuck(x, k("#B")), -1);
    EXPECT_EQ(found(x, "#B"), box);
    // storing them again replaces them, still without an extension
    listener *other = new_listener(3);
    EXPECT_EQ(object_obex_store(x, k("#B"), other), 0);
    EXPECT_EQ(found(x, "#B"), other);
    EXPECT_EQ(object_obex_store(x, k("#B"), box), 0);
    EXPECT_EQ(object_obex_data_made(x), nullptr);

    EXPECT_EQ(object_obex_store(x, k("thing"), reinterpret_cast<void *>(9)), 0);
    hashtab *t = object_obex_get(x);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(object_obex_data_made(x), static_cast<obex_data *>(t->obexdata));
    EXPECT_EQ(hashtab_getsize(t), 1); // the two stay out of the table
    EXPECT_EQ(found(x, "#P"), patcher);
    EXPECT_EQ(found(x, "#B"), box);
    EXPECT_EQ(found(x, "thing"), reinterpret_cast<void *>(9));
    void *box_left = nullptr, *patcher_left = nullptr;
    EXPECT_FALSE(pending::find_both(x, &box_left, &patcher_left)); // nothing waits twice

    freed() = 0;
    object_free(x);
    EXPECT_EQ(freed(), 1);
    for (listener *o : {patcher, box, other})
        object_free(o);
}

// Asking for the extension itself, or for what only an extension has (a
// reference count, a registration), makes it with the values in place.
TEST(ObexOnDemand, AskingForTheExtensionMakesItWithBothInPlace)
{
    listener *patcher = new_listener(1), *box = new_listener(2);
    counted *x = held_by(patcher, box);
    obex_data *d = object_obex_data(x);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->patcher, patcher);
    EXPECT_EQ(d->box, box);
    EXPECT_EQ(d->refcount, 1);
    EXPECT_EQ(d->notify, OBEX_NOTIFY_UNKNOWN);
    EXPECT_EQ(object_obex_get(x), object_obex_get(x));
    object_free(x);

    // a release drops the count the extension starts with, and frees
    counted *y = held_by(patcher, box);
    freed() = 0;
    EXPECT_EQ(object_release(y), 0);
    EXPECT_EQ(freed(), 1);

    // a retain keeps it through one free
    counted *z = held_by(patcher, box);
    EXPECT_EQ(object_retain(z), 0);
    freed() = 0;
    object_free(z);
    EXPECT_EQ(freed(), 0);
    EXPECT_EQ(found(z, "#B"), box);
    object_free(z);
    EXPECT_EQ(freed(), 1);

    // the registry finds it by pointer once registered
    counted *r = held_by(patcher, box);
    ASSERT_EQ(object_register(k("od_space"), k("od_name"), r), r);
    symbol *ns = nullptr, *name = nullptr;
    EXPECT_EQ(object_findregisteredbyptr(&ns, &name, r), 0);
    EXPECT_EQ(name, k("od_name"));
    EXPECT_EQ(found(r, "#P"), patcher);
    object_free(r);
    EXPECT_EQ(object_findregistered(k("od_space"), k("od_name")), nullptr);

    // a second extension set on it is refused as over a made one
    counted *s = held_by(patcher, box);
    hashtab *mine = hashtab_new(0);
    EXPECT_EQ(object_obex_set(s, mine), -1);
    EXPECT_EQ(found(s, "#B"), box);
    object_free(mine);
    object_free(s);
    object_free(patcher);
    object_free(box);
}

// The object's notifications still reach its box, and its clients' and its
// own "notify" lookups do not make an extension.
TEST(ObexOnDemand, AnObjectWithoutItsExtensionStillTellsItsBox)
{
    listener *patcher = new_listener(1), *box = new_listener(2);
    ASSERT_NE(object_obex_enforce(box), nullptr);
    object_obex_autostimulate_set(box, 1); // the box hears what it is told
    counted *x = held_by(patcher, box);
    notices().clear();
    object_notify(x, k("changed"), nullptr);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0].client, static_cast<void *>(box));
    EXPECT_EQ(notices()[0].msg, "changed");
    EXPECT_EQ(object_obex_data_made(x), nullptr);

    // an object of a user-interface class is its own box: nobody is told
    tyx_test_start();
    static tyxtest::PerStart<mclass *> ui_made;
    mclass *ui = ui_made.get([] {
        mclass *m = registered_class("od_ui", sizeof(counted), nullptr, {});
        m->c_flags |= CLASS_FLAG_BOX | CLASS_FLAG_UIOBJECT;
        return m;
    });
    void *u = object_alloc(ui);
    ASSERT_EQ(object_obex_store(u, k("#B"), box), 0);
    notices().clear();
    object_notify(u, k("changed"), nullptr);
    EXPECT_TRUE(notices().empty());
    object_free(u);
    object_free(x);
    object_free(patcher);
    object_free(box);
}

// A freed object leaves nothing waiting: an object made later at the same
// address starts with no box, whichever of the two it had.
TEST(ObexOnDemand, AFreedObjectLeavesNothingWaiting)
{
    listener *patcher = new_listener(1), *box = new_listener(2);
    for (const char *only : {"#B", "#P"}) {
        counted *x = new_counted();
        ASSERT_EQ(object_obex_store(x, k(only), box), 0);
        EXPECT_EQ(found(x, only), box);
        void *b = nullptr, *p = nullptr;
        EXPECT_TRUE(pending::find_both(x, &b, &p));
        object_free(x);
        EXPECT_FALSE(pending::find_both(x, &b, &p)) << only;
    }
    // storing null clears a value, and with both clear nothing waits
    counted *y = held_by(patcher, box);
    EXPECT_EQ(object_obex_store(y, k("#B"), nullptr), 0);
    EXPECT_EQ(found(y, "#B"), nullptr);
    EXPECT_EQ(found(y, "#P"), patcher);
    EXPECT_EQ(object_obex_store(y, k("#P"), nullptr), 0);
    void *b = nullptr, *p = nullptr;
    EXPECT_FALSE(pending::find_both(y, &b, &p));
    object_free(y);

    // a short-header object never takes them, made or waiting
    void *t = object_alloc(tiny_class());
    EXPECT_EQ(object_obex_store(t, k("#B"), box), -1);
    EXPECT_EQ(found(t, "#B"), nullptr);
    object_free(t);
    object_free(patcher);
    object_free(box);
}

// A real inlet made after the values wait takes the extension when it is
// made, as the first of the chain.
TEST(ObexOnDemand, TheExtensionMadeLaterGoesToTheFirstInlet)
{
    listener *patcher = new_listener(1), *box = new_listener(2);
    counted *x = held_by(patcher, box);
    inlet *in = inlet_new(x, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->i_obex, nullptr);
    hashtab *t = object_obex_get(x);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(in->i_obex, t);
    EXPECT_EQ(x->ob.o_inlet, in);
    EXPECT_EQ(inlet_count(x), 2);
    EXPECT_EQ(found(x, "#B"), box);
    object_free(x);
    object_free(patcher);
    object_free(box);
}

// The table itself: many keys in, half taken out in a shuffled order (each
// removal moves its followers back), every key left still found and every
// key taken out gone, through the table's growth.
TEST(ObexOnDemand, TheWaitingTableKeepsEveryKeyThroughGrowthAndRemoval)
{
    tyx_test_start();
    constexpr size_t n = 20000;
    std::vector<uintptr_t> keys(n);
    for (size_t i = 0; i < n; ++i)
        keys[i] = 0x100000 + i * 48; // spaced as blocks of one size are
    for (uintptr_t key : keys)
        ASSERT_TRUE(pending::store(reinterpret_cast<void *>(key), pending::slot::box,
                                   reinterpret_cast<void *>(key + 1)));
    std::vector<uintptr_t> order = keys;
    std::shuffle(order.begin(), order.end(), std::mt19937(92));
    for (size_t i = 0; i < n / 2; ++i)
        pending::erase(reinterpret_cast<void *>(order[i]));
    size_t left = 0;
    for (size_t i = 0; i < n; ++i) {
        void *v = nullptr;
        bool in = pending::find(reinterpret_cast<void *>(order[i]), pending::slot::box, &v);
        ASSERT_EQ(in, i >= n / 2) << i;
        if (in) {
            EXPECT_EQ(v, reinterpret_cast<void *>(order[i] + 1));
            ++left;
        }
    }
    EXPECT_EQ(left, n / 2);
    for (size_t i = n / 2; i < n; ++i)
        pending::erase(reinterpret_cast<void *>(order[i]));
    EXPECT_FALSE(pending::any());
}

// Lookups from another thread while the table grows and entries come and go
// always find the values of the objects that stay.
TEST(ObexOnDemand, LookupsFromAnotherThreadFindTheirValuesWhileTheTableChanges)
{
    listener *patcher = new_listener(1), *box = new_listener(2);
    std::vector<counted *> steady;
    for (int i = 0; i < 64; ++i)
        steady.push_back(held_by(patcher, box));
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done.load()) {
            for (counted *x : steady) {
                if (found(x, "#B") != box || found(x, "#P") != patcher)
                    wrong.fetch_add(1);
            }
        }
    });
    for (int round = 0; round < 20; ++round) {
        std::vector<counted *> passing;
        for (int i = 0; i < 500; ++i)
            passing.push_back(held_by(patcher, box));
        // some of those that stay get their extension meanwhile
        object_obex_get(steady[round]);
        for (counted *x : passing)
            object_free(x);
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    for (counted *x : steady)
        object_free(x);
    object_free(patcher);
    object_free(box);
}
