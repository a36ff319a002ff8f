// Object extension and life cycle: where the extension is kept, fast slots,
// reference counts, cloning, creation by name, method objects, references.
#include "kernel/containers_fixture.h"

#include <thread>
#include <vector>

#include "kernel/objects/obex_internal.h"
#include "support/perstart.h"
#include "tyx/inout.h"
#include "tyx/memory.h"

using namespace containers_test;

namespace {

// A class that keeps its extension at an offset, with a clone method.
struct withobex {
    // The header comes first, so a pointer to the struct and a pointer to its object are the same
    // address, and the kernel calls below can take either.
    object ob;
    // The class is told the offset of this field, so the extension sits here and not on the inlet
    // chain. It is already filled when object_alloc returns.
    void *obex;
    int value;
};

// Declared ahead because the constructor allocates from the class while the class is built with
// the constructor's address.
mclass *withobex_class();

// Takes an intptr_t because the class declares one A_LONG argument. object_alloc puts the
// extension in place before the value is set; the value is narrowed to int.
void *withobex_new(intptr_t value)
{
    auto *x = static_cast<withobex *>(object_alloc(withobex_class()));
    x->value = static_cast<int>(value);
    return x;
}

// Builds and registers the class inside the callable given to made.get. Some tests call it just
// for that effect, so that "ox_withobex" can be found by name afterwards.
mclass *withobex_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        tyx_test_start();
        // The free method is the counting one, which is how the clone test can tell from freed()
        // how many of these objects went away.
        mclass *k = class_new("ox_withobex", (method)withobex_new, (method)counted_free,
                              sizeof(withobex), nullptr, A_LONG, 0);
        // Without this offset the class would behave like that of counted, which has no extension
        // until something is stored and then keeps it through o_inlet.
        class_obexoffset_set(k, offsetof(withobex, obex));
        // This method is what makes an instance clonable: object_clonable holds for this class and
        // fails for counted, which has no "object_clone".
        class_addmethod(k, (method)object_clone_generic, "object_clone", A_CANT, 0);
        class_register(nullptr, k);
        return k;
    });
    return c;
}

} // namespace

// Allocates directly, without the constructor, to show that the extension comes from object_alloc
// itself and not from anything the class does.
TEST(Obex, OffsetClassGetsItsExtensionAtAllocation)
{
    withobex_class();
    auto *x = static_cast<withobex *>(object_alloc(withobex_class()));
    ASSERT_NE(x->obex, nullptr);
    EXPECT_EQ(object_obex_get(x), x->obex);
    obex_data *d = object_obex_data(x);
    ASSERT_NE(d, nullptr);
    // The count starts at one, the object's own. One release therefore frees a fresh object, and
    // one retain makes it two.
    EXPECT_EQ(d->refcount, 1);
    EXPECT_EQ(d->notify, OBEX_NOTIFY_UNKNOWN);
    EXPECT_EQ(static_cast<hashtab *>(x->obex)->slotcount, 7);
    object_free(x);
}

// Follows one extension through both of its homes: first a hidden container placed in o_inlet by
// the first store, then the first real inlet, which takes the container's place.
TEST(Obex, OffsetZeroClassUsesTheContainerUntilTheFirstInlet)
{
    counted *x = new_counted();
    EXPECT_EQ(object_obex_get(x), nullptr);
    EXPECT_EQ(x->ob.o_inlet, nullptr);
    // The 3 is a marker pointer that is compared and not followed. Storing it is what forces the
    // extension into being.
    EXPECT_EQ(object_obex_store(x, k("thing"), reinterpret_cast<void *>(3)), 0);
    ASSERT_NE(x->ob.o_inlet, nullptr);
    EXPECT_EQ(object_classname(x->ob.o_inlet), gensym("obex_container"));
    hashtab *t = object_obex_get(x);
    ASSERT_NE(t, nullptr);

    inlet *in = inlet_new(x, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(x->ob.o_inlet, in);
    // The same table moves over to the inlet, so pointers to it and values stored earlier stay
    // good; the lookup below still finds 3.
    EXPECT_EQ(object_obex_get(x), t);
    EXPECT_EQ(inlet_count(x), 2); // the object itself and one real inlet
    void *v = nullptr;
    EXPECT_EQ(object_obex_lookup(x, k("thing"), &v), 0);
    EXPECT_EQ(v, reinterpret_cast<void *>(3));
    object_free(x);
}

// An object with the short header and no offset has nowhere to hang an extension. Calls that need
// one report failure, reference counting included, so the object is released with object_free
// alone.
TEST(Obex, ShortHeaderClassWithoutOffsetHasNoExtension)
{
    void *x = object_alloc(tiny_class());
    EXPECT_EQ(object_obex_enforce(x), nullptr);
    EXPECT_EQ(object_obex_set(x, nullptr), -1);
    EXPECT_EQ(object_obex_store(x, k("a"), nullptr), -1);
    EXPECT_EQ(object_retain(x), -1);
    EXPECT_EQ(object_release(x), -1);
    object_free(x);
}

TEST(Obex, FastSlotsStayOutOfTheTable)
{
    counted *x = new_counted();
    counted *patcher = new_counted(7);
    object_obex_store(x, k("#P"), patcher);
    hashtab *t = object_obex_get(x);
    // The patcher is held in a field of the extension's data, so the table stays empty even though
    // the lookup below succeeds.
    EXPECT_EQ(hashtab_getsize(t), 0);
    void *v = nullptr;
    EXPECT_EQ(object_obex_lookup(x, k("#P"), &v), 0);
    EXPECT_EQ(v, patcher);
    // storing "#P" in the table behind the extension's back changes nothing
    hashtab_store(t, k("#P"), reinterpret_cast<void *>(5));
    // The lookup reads the fast slot before the table, so it answers with the patcher and not with
    // the 5 stored under the same key.
    EXPECT_EQ(object_obex_lookup(x, k("#P"), &v), 0);
    EXPECT_EQ(v, patcher);
    // Succeeds because the table now holds that 5 under "#P"; the chuck takes out the table's
    // entry and leaves the fast slot, so the lookup still gives the patcher.
    EXPECT_EQ(object_obex_chuck(x, k("#P")), 0);
    EXPECT_EQ(object_obex_lookup(x, k("#P"), &v), 0);
    EXPECT_EQ(v, patcher);

    // "attributes" lives in both, and chucking it clears both
    hashtab *attrs = hashtab_new(13);
    object_obex_store(x, k("attributes"), attrs);
    EXPECT_EQ(object_obex_data(x)->attributes, attrs);
    EXPECT_EQ(object_obex_chuck(x, k("attributes")), 0);
    EXPECT_EQ(object_obex_lookup(x, k("attributes"), &v), -1);
    // Chucking lets go of the attribute table without freeing it, so it belongs to the test again
    // and has to be freed here.
    object_free(attrs);

    freed() = 0;
    object_free(x);
    EXPECT_EQ(freed(), 1); // the patcher was not owned by the extension
    object_free(patcher);
    EXPECT_EQ(object_obex_lookup(nullptr, k("a"), &v), -1);
}

// An extension that has only held its fast slots has made no slot array of
// its table yet: every reader of the table finds it empty, and the first
// ordinary key is stored and found as in any table.
TEST(Obex, AnExtensionsTableWorksBeforeAndAfterItsFirstKey)
{
    // Runs the same checks twice on one extension, first with no ordinary key and then with one,
    // so a reader that copes with just one of the two states fails in a named round.
    auto *x = static_cast<withobex *>(object_alloc(withobex_class()));
    counted *patcher = new_counted(7);
    ASSERT_EQ(object_obex_store(x, k("#P"), patcher), 0);
    auto *t = static_cast<hashtab *>(x->obex);
    ASSERT_NE(t, nullptr);

    // Counts the entries it is called for through the untyped argument, which points at the int
    // declared in the round.
    auto visit = [](hashtab_entry *, void *n) -> t_atom_long {
        ++*static_cast<int *>(n);
        return 0;
    };
    // The loop variable is both the round and the expected number of ordinary keys: 0 in the first
    // round, 1 in the second.
    for (int stored = 0; stored < 2; ++stored) {
        SCOPED_TRACE(stored ? "after the first key" : "before any key");
        void *v = nullptr;
        EXPECT_EQ(object_obex_lookup(x, k("thing"), &v), stored ? 0 : -1);
        EXPECT_EQ(v, stored ? reinterpret_cast<void *>(3) : nullptr);
        EXPECT_EQ(hashtab_getsize(t), stored);
        t_atom_long count = 0;
        symbol **keys = nullptr;
        ASSERT_EQ(hashtab_getkeys(t, &count, &keys), 0);
        EXPECT_EQ(count, stored);
        if (stored) {
            EXPECT_EQ(keys[0], k("thing"));
        }
        // The key array is the caller's to release, and it is passed to sysmem_freeptr in both
        // rounds, also when the count was 0.
        sysmem_freeptr(keys);
        int visited = 0;
        EXPECT_EQ(hashtab_funall(t, visit, &visited), 0);
        EXPECT_EQ(visited, stored);
        EXPECT_EQ(hashtab_chuckkey(t, k("absent")), -1);
        // The patcher is found in both rounds, so making the slot array for the first key must not
        // disturb the fast slots or the reference count.
        EXPECT_EQ(object_obex_lookup(x, k("#P"), &v), 0);
        EXPECT_EQ(v, patcher);
        obex_data *d = object_obex_data(x);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->refcount, 1);
        EXPECT_EQ(d->patcher, patcher);
        // Stored at the end of round 0, after its checks, so that round 1 begins with exactly this
        // key. Moving it earlier would spoil the expectations for the empty table.
        if (!stored) {
            ASSERT_EQ(object_obex_store(x, k("thing"), reinterpret_cast<void *>(3)), 0);
        }
    }
    // A cleared table must still accept keys: its size goes from 1 to 0 and back to 1 with
    // "again".
    EXPECT_EQ(hashtab_clear(t), 0);
    EXPECT_EQ(hashtab_getsize(t), 0);
    EXPECT_EQ(object_obex_store(x, k("again"), reinterpret_cast<void *>(4)), 0);
    EXPECT_EQ(hashtab_getsize(t), 1);
    object_free(x);
    object_free(patcher);

    // an extension that never held an ordinary key goes with its object
    auto *y = static_cast<withobex *>(object_alloc(withobex_class()));
    EXPECT_EQ(hashtab_getsize(static_cast<hashtab *>(y->obex)), 0);
    object_free(y);
}

// Once an object has an extension, setting another fails with -1 and one console row, and the
// first stays in place. Letting the second in would lose what the first holds.
TEST(Obex, ReplacingAnExtensionIsRefused)
{
    counted *x = new_counted();
    hashtab *mine = object_obex_enforce(x);
    ASSERT_NE(mine, nullptr);
    // Takes away whatever was printed before, so the rows read after the refusal come from it
    // alone.
    console_takerows();
    hashtab *other = hashtab_new(7);
    EXPECT_EQ(object_obex_set(x, other), -1);
    std::vector<ConsoleRow> rows = console_takerows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, 1);
    EXPECT_EQ(rows[0].text,
              "object_obex_set_sneaky: already existing outlet object hashtab for ct_counted");
    EXPECT_EQ(object_obex_get(x), mine);
    // The refused table was not taken over by the object, so the test still owns it.
    object_free(other);
    object_free(x);
}

// The count goes 1, 2 with the retain, 1 with the first release and 0 with the second, and the
// free method runs at that last step.
TEST(Obex, RetainThenReleaseTwice)
{
    freed() = 0;
    counted *x = new_counted();
    EXPECT_EQ(object_retain(x), 0);
    EXPECT_EQ(object_obex_refcount(x), 2);
    EXPECT_EQ(object_release(x), 0);
    EXPECT_EQ(freed(), 0);
    // The header may be read here because one reference is left; after the next release the object
    // is gone.
    EXPECT_EQ(x->ob.o_magic, TYX_OBJECT_MAGIC);
    EXPECT_EQ(object_release(x), 0);
    EXPECT_EQ(freed(), 1);

    // a retained object outlives one freeobject
    counted *y = new_counted();
    object_retain(y);
    // freeobject drops one reference like a release: from 2 to 1 here, so freed() keeps the 1 left
    // by x, and the release below brings it to 2.
    freeobject(y);
    EXPECT_EQ(freed(), 1);
    EXPECT_EQ(y->ob.o_magic, TYX_OBJECT_MAGIC);
    object_release(y);
    EXPECT_EQ(freed(), 2);

    // A null pointer is refused and not followed, but the codes differ: object_free gives
    // TYX_ERR_INVALID_PTR, the other two give -1.
    EXPECT_EQ(object_free(nullptr), TYX_ERR_INVALID_PTR);
    EXPECT_EQ(object_retain(nullptr), -1);
    EXPECT_EQ(object_release(nullptr), -1);
}

// Eight threads make 2000 balanced pairs each on one object. With the extra reference the count
// moves between 2 and 10, so a lost update shows as a final count other than 2 or as an early
// free.
TEST(Obex, RetainAndReleaseFromManyThreads)
{
    freed() = 0;
    counted *x = new_counted();
    object_retain(x); // keeps it while the threads run
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([x] {
            for (int i = 0; i < 2000; ++i) {
                object_retain(x);
                object_release(x);
            }
        });
    // The threads are joined before the count is read, since a pair still under way would make it
    // larger than 2.
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(object_obex_refcount(x), 2);
    EXPECT_EQ(freed(), 0);
    object_release(x);
    object_release(x);
    EXPECT_EQ(freed(), 1);
}

// Checks that a clone is deep: the copy has its own extension, its own attribute table and its own
// copy of each attribute, while the plain value 41 is carried over.
TEST(Obex, CloneGenericCopiesAttributesIntoItsOwnExtension)
{
    auto *x = static_cast<withobex *>(withobex_new(41));
    hashtab *attrs = hashtab_new(13);
    auto *a1 = static_cast<withobex *>(withobex_new(1));
    auto *a2 = static_cast<withobex *>(withobex_new(2));
    hashtab_store(attrs, k("one"), a1);
    hashtab_store(attrs, k("two"), a2);
    // Stored under "attributes", the table goes with the object. That is why attrs, a1 and a2 are
    // not freed by hand at the end.
    object_obex_store(x, k("attributes"), attrs);

    auto *y = static_cast<withobex *>(object_clone(x));
    ASSERT_NE(y, nullptr);
    ASSERT_NE(y, x);
    EXPECT_EQ(y->value, 41);
    EXPECT_NE(y->obex, nullptr);
    EXPECT_NE(y->obex, x->obex);
    void *yattrs = nullptr;
    ASSERT_EQ(object_obex_lookup(y, k("attributes"), &yattrs), 0);
    EXPECT_NE(yattrs, attrs);
    void *c1 = nullptr, *c2 = nullptr;
    EXPECT_EQ(hashtab_lookup(static_cast<hashtab *>(yattrs), k("one"), &c1), 0);
    EXPECT_EQ(hashtab_lookup(static_cast<hashtab *>(yattrs), k("two"), &c2), 0);
    ASSERT_NE(c1, nullptr);
    EXPECT_NE(c1, a1);
    EXPECT_EQ(static_cast<withobex *>(c1)->value, 1);
    EXPECT_EQ(static_cast<withobex *>(c2)->value, 2);
    EXPECT_TRUE(object_clonable(x));
    counted *plain = new_counted(); // its class has no "object_clone" method
    EXPECT_FALSE(object_clonable(plain));
    object_free(plain);

    // Reset after plain is freed, so plain is not counted. The six are x, a1 and a2, then y and
    // its copies of both.
    freed() = 0;
    object_free(x);
    object_free(y);
    EXPECT_EQ(freed(), 6); // two objects and their two attributes each
}

TEST(Obex, CreationByClassName)
{
    // Called for the registration: creation by name fails with null when no class of that name is
    // known.
    withobex_class();
    // The cast matters because the argument passes through a variadic call, and the constructor
    // reads a full intptr_t where a plain int may be narrower.
    auto *x = static_cast<withobex *>(object_new(k("nobox"), k("ox_withobex"), (intptr_t)12));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->value, 12);
    object_free(x);

    atom a{};
    a.a_type = A_LONG;
    a.a_w.w_long = 5;
    // The same constructor reached with an atom: the A_LONG atom is unpacked into the intptr_t
    // that withobex_new expects.
    auto *y = static_cast<withobex *>(object_new_typed(k("nobox"), k("ox_withobex"), 1, &a));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->value, 5);
    object_free(y);

    EXPECT_EQ(object_new(k("nobox"), k("ox_no_such_class")), nullptr);
    EXPECT_EQ(object_new_typed(k("nobox"), k("ox_no_such_class"), 0, nullptr), nullptr);
    EXPECT_EQ(object_new(k("nobox"), k("ct_counted")), nullptr); // no constructor
    // The one atom holds a long and no dictionary, so there is nothing to return.
    EXPECT_EQ(object_dictionaryarg(1, &a), nullptr);
}

namespace {
// The test below compares this function's address as it is stored, found and removed; it does not
// call it.
intptr_t instance_ping(counted *x, intptr_t n) { return x->id * 100 + n; }
} // namespace

TEST(Obex, MethodObjectsAndInstanceMethods)
{
    void *mo = method_object_new((method)instance_ping, "ping", A_LONG, 0);
    ASSERT_NE(mo, nullptr);
    EXPECT_EQ(method_object_getname(mo), k("ping"));
    EXPECT_EQ(method_object_getmethod(mo), (method)instance_ping);
    EXPECT_EQ(method_object_getmesslist(mo)->m_type[0], A_LONG);
    // The type list ends with a zero, which is how a reader knows that "ping" takes one argument.
    EXPECT_EQ(method_object_getmesslist(mo)->m_type[1], 0);
    EXPECT_EQ(object_method(mo, gensym("getname")), k("ping"));
    void *copy = object_clone(mo);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(method_object_getname(copy), k("ping"));
    object_free(copy);
    object_free(mo);
    // Without a function the object is still made, but it carries no name, even though "x" was
    // given.
    void *empty = method_object_new(nullptr, "x", 0);
    EXPECT_EQ(method_object_getname(empty), nullptr);
    object_free(empty);

    counted *x = new_counted(3);
    EXPECT_EQ(object_addmethod(x, (method)instance_ping, "ping", A_CANT, 0), 0);
    void *found = object_getmethod_object(x, k("ping"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(method_object_getmethod(found), (method)instance_ping);
    // Chucking takes the method off the object but leaves the method object alive, so found can be
    // added again below. Deleting then removes it for good, and a second delete finds nothing and
    // gives -1.
    EXPECT_EQ(object_chuckmethod(x, k("ping")), 0);
    EXPECT_EQ(object_getmethod_object(x, k("ping")), nullptr);
    EXPECT_EQ(object_addmethod_object(x, found), 0);
    EXPECT_EQ(object_deletemethod(x, k("ping")), 0);
    EXPECT_EQ(object_deletemethod(x, k("ping")), -1);
    EXPECT_EQ(object_addmethod(nullptr, (method)instance_ping, "ping", 0), TYX_ERR_INVALID_PTR);
    EXPECT_EQ(object_addmethod_object(x, nullptr), TYX_ERR_INVALID_PTR);
    // the method object class's own methods reach the class table
    EXPECT_NE(object_getmethod_object(found = method_object_new((method)instance_ping, "p", 0),
                                      k("getname")),
              nullptr);
    object_free(found);
    object_free(x);
}

TEST(Obex, StickyTables)
{
    counted *x = new_counted();
    EXPECT_EQ(object_sticky(nullptr, k("t"), k("a"), x), TYX_ERR_INVALID_PTR);
    counted *v1 = new_counted(1), *v2 = new_counted(2);
    // The first sticky value makes the table "tab" in the object's extension; the second joins it,
    // which gives the size of 2 below.
    EXPECT_EQ(object_sticky(x, k("tab"), k("a"), v1), 0);
    EXPECT_EQ(object_sticky(x, k("tab"), k("b"), v2), 0);
    void *tab = nullptr;
    ASSERT_EQ(object_obex_lookup(x, k("tab"), &tab), 0);
    EXPECT_EQ(hashtab_getsize(static_cast<hashtab *>(tab)), 2);
    freed() = 0;
    // Clearing a name frees its value, so freed() goes to 1 for v1. The name "all" then frees what
    // is left, v2, and brings it to 2.
    EXPECT_EQ(object_sticky_clear(x, k("tab"), k("a")), 0);
    EXPECT_EQ(freed(), 1);
    EXPECT_EQ(object_sticky_clear(x, k("tab"), k("all")), 0);
    EXPECT_EQ(freed(), 2);
    EXPECT_EQ(object_sticky_clear(x, k("tab"), nullptr), -1);
    object_free(x);
}

namespace {
int g_bumps = 0;
// Adds the receiver's id as well as the argument, so the total shows that the call ran on the
// target and not on the reference.
void *counted_bump(counted *x, intptr_t by)
{
    g_bumps += static_cast<int>(by) + x->id;
    return nullptr;
}
} // namespace

TEST(Obex, ReferencesForwardWhatTheyDoNotUnderstand)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        return registered_class("ox_bumper", sizeof(counted), nullptr,
                                {{"bump", (method)counted_bump}});
    });
    auto *target = static_cast<counted *>(object_alloc(c));
    // Set by hand because object_alloc runs no constructor. With id 1 the first bump adds 10 + 1 =
    // 11 and the one through the copy adds 1 + 1, which makes 13.
    target->id = 1;
    void *ref = object_reference_new(target);
    ASSERT_NE(ref, nullptr);
    g_bumps = 0;
    object_method(ref, gensym("bump"), (intptr_t)10);
    EXPECT_EQ(g_bumps, 11);
    void *copy = object_clone(ref);
    ASSERT_NE(copy, nullptr);
    object_method(copy, gensym("bump"), (intptr_t)1);
    EXPECT_EQ(g_bumps, 13);
    object_free(copy);
    object_free(ref);
    EXPECT_EQ(target->ob.o_magic, TYX_OBJECT_MAGIC); // the reference never owned it
    object_free(target);
}

// The object test must answer for arbitrary addresses without crashing: null, small numbers that
// are no valid pointers, static memory, a heap block that holds no object, and an address one byte
// into a live object.
TEST(Obex, OnlyRealObjectsPassTheObjectTest)
{
    static int plain[8];
    counted *x = new_counted();
    void *block = sysmem_newptrclear(8);
    EXPECT_TRUE(object_isobject(x));
    EXPECT_FALSE(object_isobject(nullptr));
    EXPECT_FALSE(object_isobject(reinterpret_cast<void *>(5)));
    EXPECT_FALSE(object_isobject(reinterpret_cast<void *>(0x10000)));
    EXPECT_FALSE(object_isobject(plain));
    EXPECT_FALSE(object_isobject(block));
    EXPECT_FALSE(object_isobject(reinterpret_cast<char *>(x) + 1));
    sysmem_freeptr(block);
    object_free(x);
}

// Covers an object too large for the small heaps and one that has been freed. After the free, x is
// passed as an address to be judged; the test itself does not read through it.
TEST(Obex, TheObjectTestHoldsForLargeObjectsAndNotForFreedOnes)
{
    // Larger than any small block: the system allocator's, outside the heaps.
    static mclass *large = class_new("ox_large", nullptr, nullptr, 40000, nullptr, 0);
    void *big = object_alloc(large);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(object_isobject(big));
    object_free(big);
    counted *x = new_counted();
    counted *kept = new_counted(); // the freed one's neighbour keeps its block in use
    object_free(x);
    EXPECT_FALSE(object_isobject(x));
    EXPECT_TRUE(object_isobject(kept));
    object_free(kept);
}

TEST(Obex, BoxClassesPickUpTheirPatcherAndBox)
{
    tyx_test_start();
    static tyxtest::PerStart<mclass *> plain_made;
    mclass *plain = plain_made.get([] {
        mclass *m = class_new("ox_boxclass", nullptr, nullptr, sizeof(counted), nullptr, 0);
        m->c_flags |= CLASS_FLAG_BOX;
        return m;
    });
    static tyxtest::PerStart<mclass *> ui_made;
    mclass *ui = ui_made.get([] {
        mclass *m = class_new("ox_uiclass", nullptr, nullptr, sizeof(counted), nullptr, 0);
        m->c_flags |= CLASS_FLAG_BOX | CLASS_FLAG_UIOBJECT;
        return m;
    });
    counted *patcher = new_counted(1), *box = new_counted(2);
    // While a box is being made, the patcher and the box are passed along through the s_thing of
    // these two symbols, and object_alloc reads them for classes with the box flag.
    k("#P")->s_thing = &patcher->ob;
    k("#B")->s_thing = &box->ob;

    // Announces that the box in "#B" is meant for the next object. The allocation uses the
    // announcement up by setting it back to 0, also when the class does not take the box.
    g_jnewobj_fresh_poundb = 1;
    void *x = object_alloc(plain);
    EXPECT_EQ(g_jnewobj_fresh_poundb, 0);
    void *v = nullptr;
    EXPECT_EQ(object_obex_lookup(x, k("#P"), &v), 0);
    EXPECT_EQ(v, patcher);
    EXPECT_EQ(object_obex_lookup(x, k("#B"), &v), 0);
    EXPECT_EQ(v, box);

    // a user-interface box gets its patcher but not the announced box
    g_jnewobj_fresh_poundb = 1;
    void *y = object_alloc(ui);
    EXPECT_EQ(g_jnewobj_fresh_poundb, 0);
    EXPECT_EQ(object_obex_lookup(y, k("#P"), &v), 0);
    EXPECT_EQ(object_obex_lookup(y, k("#B"), &v), -1);
    // without the announcement no box is stored either
    void *z = object_alloc(plain);
    EXPECT_EQ(object_obex_lookup(z, k("#B"), &v), -1);

    // These pointers are global, so they are cleared before the patcher and box are freed; a box
    // object made later would otherwise pick up dead ones.
    k("#P")->s_thing = nullptr;
    k("#B")->s_thing = nullptr;
    // The three objects' classes have no free method, so a count above 0 could come just from the
    // patcher or the box being freed along with them.
    freed() = 0;
    for (void *o : {x, y, z})
        object_free(o);
    EXPECT_EQ(freed(), 0); // neither patcher nor box belonged to them
    object_free(patcher);
    object_free(box);
}

namespace {
int g_killjargon = 0;
void *options_killjargon(object *)
{
    ++g_killjargon;
    return nullptr;
}
} // namespace

TEST(Obex, ShutdownTellsTheOptionsObjectToDropItsReferenceTexts)
{
    mclass *c = registered_class("ox_options", sizeof(object), nullptr,
                                 {{"killjargon", (method)options_killjargon}});
    symbol *tyx = k("tyx");
    // The "tyx" symbol is shared by the whole program. Its object is saved, replaced by none and
    // then by a test object, and put back at the end.
    void *saved = tyx->s_thing;
    console_takerows();
    tyx->s_thing = nullptr;
    object_refpage_free(); // no options object: nothing, not even a warning
    EXPECT_EQ(g_killjargon, 0);
    EXPECT_TRUE(tyxtest::rows().empty());

    void *options = object_alloc(c);
    tyx->s_thing = static_cast<object *>(options);
    obex_shutdown();
    EXPECT_EQ(g_killjargon, 1);
    // Put back before the options object is freed, so the symbol does not point at freed memory in
    // between.
    tyx->s_thing = static_cast<object *>(saved);
    object_free(options);
}
