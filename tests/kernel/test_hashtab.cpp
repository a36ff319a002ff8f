// Hash table: slot counts, ownership and silent flags, notifications, key
// listing, removal during visits and sorted visits.
#include "kernel/containers_fixture.h"

#include <algorithm>
#include <vector>

#include "kernel/containers/hashtab_internal.h"
#include "support/failpoints.h"
#include "support/perstart.h"
#include "tyx/memory.h"

using namespace containers_test;

namespace {

// Tests a hash table keyed by symbols, from slot counts and ownership to visits, resizing and
// failed allocations. Table gives a test a table that is freed at the end of its scope, and
// Watched adds a registered name and a listener, so that notices can be read from the shared
// message log. Ownership is measured with freed(), a counter that tests set to zero before the
// step they measure. Keys and values are sometimes plain numbers cast to pointers, which the table
// must store without following them. The helper structs and callbacks between the tests carry
// state into visits through their void pointer.
struct Table {
    hashtab *t;
    explicit Table(t_atom_long slots = 0, int32_t flags = 0)
    {
        tyx_test_start();
        t = hashtab_new(slots);
        hashtab_flags(t, flags);
    }
    ~Table()
    {
        // A test may free the table itself, but must then set t to null or it would be freed
        // twice.
        if (t)
            object_free(t);
    }
};

// A table registered under a fresh name with a listener attached.
struct Watched {
    hashtab *t;
    listener *client;
    explicit Watched(int32_t flags = 0)
    {
        tyx_test_start();
        // Registered without a name of its own choosing. The namespace and name are looked up from
        // the pointer afterwards, because attaching the listener needs both.
        t = static_cast<hashtab *>(object_register(nullptr, nullptr, hashtab_new(0)));
        hashtab_flags(t, flags);
        client = new_listener();
        symbol *ns = nullptr, *name = nullptr;
        object_findregisteredbyptr(&ns, &name, t);
        object_attach(ns, name, client);
        take_messages();
    }
    ~Watched()
    {
        // The table goes first, while its listener is still alive to be told. The log is then
        // emptied so that those notices do not show up in the next block's checks.
        object_free(t);
        object_free(client);
        take_messages();
    }
};

} // namespace

TEST(Hashtab, SlotCounts)
{
    tyx_test_start();
    // Zero and negative requests fall back to 59 slots. Of the others, 10 becomes 11 and 2 becomes
    // 3, while 1, 7 and 3499 are kept as asked.
    struct Case {
        t_atom_long asked, made;
    } cases[] = {{0, 59}, {-3, 59}, {10, 11}, {7, 7}, {1, 1}, {2, 3}, {3499, 3499}};
    for (const Case &c : cases) {
        hashtab *t = hashtab_new(c.asked);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->slotcount, c.made) << c.asked;
        object_free(t);
    }
}

TEST(Hashtab, StoreLookupAndReplace)
{
    Table x;
    freed() = 0;
    counted *a = new_counted(1), *b = new_counted(2);
    EXPECT_EQ(hashtab_store(x.t, k("a"), a), 0);
    EXPECT_EQ(hashtab_store(x.t, k("a"), b), 0);
    EXPECT_EQ(hashtab_getsize(x.t), 1);
    EXPECT_EQ(freed(), 1); // the first value went with the replacement
    void *v = nullptr;
    EXPECT_EQ(hashtab_lookup(x.t, k("a"), &v), 0);
    EXPECT_EQ(v, b);

    counted *c = new_counted(3);
    // Here c takes the place of b without freeing it, so b belongs to the test again and is freed
    // by hand, which brings the counter from 1 to 2.
    EXPECT_EQ(hashtab_store_safe(x.t, k("a"), c), 0);
    EXPECT_EQ(freed(), 1); // store_safe never frees
    object_free(b);
    EXPECT_EQ(freed(), 2);

    // The output starts as a non-null pointer, so the null check proves that a failed lookup
    // clears it. The flags value 7 further down serves the same end.
    v = b;
    EXPECT_EQ(hashtab_lookup(x.t, k("zz"), &v), -1);
    EXPECT_EQ(v, nullptr);
    // The key is present, yet a lookup with nowhere to put the value still reports -1.
    EXPECT_EQ(hashtab_lookup(x.t, k("a"), nullptr), -1);
    void *fv = b;
    t_atom_long ff = 7;
    EXPECT_EQ(hashtab_lookupflags(x.t, k("zz"), &fv, &ff), -1);
    EXPECT_EQ(fv, nullptr);
    EXPECT_EQ(ff, 0);

    // null tables answer and change nothing
    EXPECT_EQ(hashtab_store(nullptr, k("a"), c), -1);
    EXPECT_EQ(hashtab_getsize(nullptr), 0);
    EXPECT_EQ(hashtab_delete(nullptr, k("a")), -1);
}

TEST(Hashtab, StoringTheOwnedObjectAgainKeepsIt)
{
    Table x;
    freed() = 0;
    counted *a = new_counted(1);
    hashtab_store(x.t, k("a"), a);
    // Replacing a value normally frees the old one. When old and new are the same object that must
    // be skipped, or the entry would be left pointing at freed memory.
    hashtab_store(x.t, k("a"), a);
    hashtab_storeflags(x.t, k("a"), a, 0);
    EXPECT_EQ(freed(), 0);
    // The magic number and the id show that the object is still intact, beyond what the counter
    // tells.
    EXPECT_EQ(a->ob.o_magic, TYX_OBJECT_MAGIC);
    EXPECT_EQ(a->id, 1);
    EXPECT_EQ(hashtab_delete(x.t, k("a")), 0);
    EXPECT_EQ(freed(), 1);
}

TEST(Hashtab, OwnershipFlagsDecideWhatIsFreed)
{
    static int not_an_object[4] = {1, 2, 3, 4};
    // A reference or data bit keeps the object whether it sits on the table or on the entry. With
    // neither bit the table owns it and frees it.
    struct Case {
        int32_t tableflags, entryflags;
        bool object_freed;
    } cases[] = {
        {0, 0, true},
        {OBJ_FLAG_REF, 0, false},
        {OBJ_FLAG_DATA, 0, false},
        {0, OBJ_FLAG_REF, false},
        {0, OBJ_FLAG_DATA, false},
    };
    for (const Case &c : cases) {
        Table x(0, c.tableflags);
        freed() = 0;
        counted *a = new_counted(1);
        hashtab_storeflags(x.t, k("obj"), a, c.entryflags);
        // values that are not objects are never freed as objects
        hashtab_storeflags(x.t, k("num"), reinterpret_cast<void *>(5), c.entryflags);
        hashtab_storeflags(x.t, k("data"), not_an_object, c.entryflags);
        EXPECT_EQ(hashtab_delete(x.t, k("obj")), 0);
        EXPECT_EQ(hashtab_delete(x.t, k("num")), 0);
        EXPECT_EQ(hashtab_delete(x.t, k("data")), 0);
        EXPECT_EQ(freed(), c.object_freed ? 1 : 0) << c.tableflags << "/" << c.entryflags;
        EXPECT_EQ(not_an_object[3], 4);
        // What the table did not free still belongs to the test, so this avoids a leak without
        // freeing twice.
        if (!c.object_freed)
            object_free(a);
    }
    // memory blocks, by table or entry flag (the leak checker sees the rest)
    Table m(0, OBJ_FLAG_MEMORY);
    // The second store replaces the first block, which must be freed then. The second block goes
    // when m is destroyed.
    hashtab_store(m.t, k("m"), sysmem_newptr(40));
    hashtab_store(m.t, k("m"), sysmem_newptr(40));
    Table e;
    hashtab_storeflags(e.t, k("m"), sysmem_newptr(40), OBJ_FLAG_MEMORY);
    hashtab_delete(e.t, k("m"));
}

// A replaced value is kept by bit 1 or 2 of the table or its old entry flags
// even when bit 4 is there too; bit 4 alone frees it as memory.
TEST(Hashtab, ReplacedMemoryBlockKeptByAReferenceOrDataFlag)
{
    struct Case {
        int32_t tableflags, entryflags;
        bool kept;
    } cases[] = {
        {OBJ_FLAG_MEMORY, 0, false},
        {0, OBJ_FLAG_MEMORY, false},
        {OBJ_FLAG_REF | OBJ_FLAG_MEMORY, 0, true},
        {OBJ_FLAG_REF, OBJ_FLAG_MEMORY, true},
        {OBJ_FLAG_MEMORY, OBJ_FLAG_DATA, true},
        {0, OBJ_FLAG_DATA | OBJ_FLAG_MEMORY, true},
    };
    for (const Case &c : cases) {
        Table x(0, c.tableflags);
        void *first = sysmem_newptr(40);
        void *second = sysmem_newptr(40);
        hashtab_storeflags(x.t, k("m"), first, c.entryflags);
        // The fate of the first block hangs on the table's flags and the old entry's flags, not on
        // the flags given here. In the row with a memory table and a data entry, for example, the
        // old entry's data bit wins and the block is kept.
        hashtab_storeflags(x.t, k("m"), second, OBJ_FLAG_DATA);
        // a freed block is not probed again: the leak checker sees one left behind
        if (c.kept) {
            EXPECT_EQ(sysmem_ptrsize(first), 40) << c.tableflags << "/" << c.entryflags;
            sysmem_freeptr(first);
        }
        // Chucking drops the entry without freeing its value, so the second block is released
        // exactly once, by the next line.
        hashtab_chuckkey(x.t, k("m"));
        sysmem_freeptr(second);
    }
}

TEST(Hashtab, KeyMarkedAsReferenceLeavesNoEntryBehind)
{
    Table x;
    freed() = 0;
    counted *a = new_counted(1);
    hashtab_store(x.t, k("a"), a);
    // Flags can be changed after the store. Deleting then removes the entry, so the size falls to
    // 0, but the value stays with the test.
    EXPECT_EQ(hashtab_keyflags(x.t, k("a"), OBJ_FLAG_REF), 0);
    EXPECT_EQ(hashtab_getkeyflags(x.t, k("a")), OBJ_FLAG_REF);
    EXPECT_EQ(hashtab_keyflags(x.t, k("absent"), OBJ_FLAG_REF), -1);
    EXPECT_EQ(hashtab_delete(x.t, k("a")), 0);
    EXPECT_EQ(hashtab_getsize(x.t), 0);
    EXPECT_EQ(freed(), 0);
    object_free(a);
    // with the value kept by its flags, clearing frees no value either
    counted *b = new_counted(2);
    hashtab_store(x.t, k("b"), b);
    hashtab_keyflags(x.t, k("b"), OBJ_FLAG_DATA);
    hashtab_clear(x.t);
    // The one freed object is a, released by hand above. Clearing added nothing for b.
    EXPECT_EQ(freed(), 1);
    object_free(b);
}

TEST(Hashtab, ChuckKeepsValuesClearFreesThem)
{
    tyx_test_start();
    freed() = 0;
    counted *a = new_counted(1), *b = new_counted(2);
    hashtab *t = hashtab_new(3);
    hashtab_store(t, k("a"), a);
    hashtab_store(t, k("b"), b);
    EXPECT_EQ(hashtab_chuckkey(t, k("a")), 0);
    EXPECT_EQ(hashtab_chuckkey(t, k("a")), -1);
    // Ends the table but spares its values, so t is not touched again. The same two objects go
    // into another table below, which relies on their being alive.
    EXPECT_EQ(hashtab_chuck(t), 0);
    EXPECT_EQ(freed(), 0);

    Table x;
    hashtab_store(x.t, k("a"), a);
    hashtab_store(x.t, k("b"), b);
    EXPECT_EQ(hashtab_clear(x.t), 0);
    EXPECT_EQ(freed(), 2);
    EXPECT_EQ(hashtab_getsize(x.t), 0);
    // A cleared table must still accept entries.
    EXPECT_EQ(hashtab_store(x.t, k("c"), reinterpret_cast<void *>(9)), 0);
    EXPECT_EQ(hashtab_getsize(x.t), 1);
}

TEST(Hashtab, Notifications)
{
    {
        Watched w;
        hashtab_store(w.t, k("a"), reinterpret_cast<void *>(1));
        // Replacing a value sends another entry_new and no entry_free.
        hashtab_store(w.t, k("a"), reinterpret_cast<void *>(2));
        EXPECT_EQ(hashtab_delete(w.t, k("absent")), -1);
        hashtab_delete(w.t, k("a"));
        hashtab_store(w.t, k("b"), reinterpret_cast<void *>(3));
        hashtab_chuckkey(w.t, k("b"));
        hashtab_clear(w.t);
        // In order: two stores under one key give two entry_new, deleting the absent key gives
        // nothing, the real delete gives entry_free, then b is stored and chucked, and clearing
        // the empty table still sends hashtab_free. That makes six messages.
        EXPECT_EQ(take_messages(),
                  (std::vector<std::string>{"hashtab_entry_new", "hashtab_entry_new",
                                            "hashtab_entry_free", "hashtab_entry_new",
                                            "hashtab_entry_free", "hashtab_free"}));
        hashtab_store(w.t, k("c"), reinterpret_cast<void *>(3));
        ASSERT_FALSE(notices().empty());
        // The notice carries the key as its data, not the stored value.
        EXPECT_EQ(notices().back().data, k("c"));
        EXPECT_EQ(notices().back().sender, w.t);
        take_messages();
        // a silent entry is stored and removed silently in a table that notifies
        hashtab_storeflags(w.t, k("s"), reinterpret_cast<void *>(4), OBJ_FLAG_SILENT);
        hashtab_delete(w.t, k("s"));
        EXPECT_TRUE(take_messages().empty());
    }
    {
        // a silent table sends nothing, not even when it is freed
        Watched w(OBJ_FLAG_SILENT | OBJ_FLAG_DATA);
        hashtab_store(w.t, k("a"), reinterpret_cast<void *>(1));
        hashtab_delete(w.t, k("a"));
        hashtab_clear(w.t);
        EXPECT_TRUE(take_messages().empty());
    }
}

TEST(Hashtab, GetKeys)
{
    Table x(0, OBJ_FLAG_DATA);
    t_atom_long n = 0;
    symbol **keys = nullptr;
    // An empty table is a success with a count of 0 and no array, so there is nothing to free.
    EXPECT_EQ(hashtab_getkeys(x.t, &n, &keys), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(keys, nullptr);

    // Null is a legal value, and such entries still count and list their keys.
    hashtab_store(x.t, k("p"), nullptr);
    hashtab_store(x.t, k("q"), nullptr);
    hashtab_store(x.t, k("r"), nullptr);
    n = 0;
    keys = nullptr;
    EXPECT_EQ(hashtab_getkeys(x.t, &n, &keys), 0);
    ASSERT_EQ(n, 3);
    ASSERT_NE(keys, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(keys[i]->s_name);
    // The listing order is not part of what is checked, so the names are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"p", "q", "r"}));
    // An array that the call allocated belongs to the caller.
    sysmem_freeptr(keys);

    // Passing an array instead makes n its capacity on the way in. With three keys and room for
    // two, two are written, n stays 2 and the pointer is not replaced.
    symbol *mine[2] = {nullptr, nullptr};
    symbol **arr = mine;
    n = 2;
    EXPECT_EQ(hashtab_getkeys(x.t, &n, &arr), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(arr, mine);
    EXPECT_NE(mine[0], nullptr);
    EXPECT_NE(mine[1], nullptr);
}

namespace {
// A yes or no ordering, not a three-way one: non-zero means a may come before b. Keys "a" and "c"
// give 1, while "c" and "a" give 0.
t_atom_long by_key_name(hashtab_entry *a, hashtab_entry *b)
{
    return std::string(static_cast<symbol *>(a->key)->s_name) <=
           static_cast<symbol *>(b->key)->s_name;
}
t_atom_long collect_key(hashtab_entry *e, void *out)
{
    *static_cast<std::string *>(out) += static_cast<symbol *>(e->key)->s_name;
    return 0;
}
struct Deleter {
    hashtab *t;
    int visits;
};
// Removes the entry it was handed, so the visit must not rely on that entry once this returns.
t_atom_long delete_own_key(hashtab_entry *e, void *d)
{
    auto *del = static_cast<Deleter *>(d);
    ++del->visits;
    hashtab_delete(del->t, static_cast<symbol *>(e->key));
    return 0;
}
t_atom_long value_is(void *value, void *want) { return value == want; }
} // namespace

TEST(Hashtab, VisitsSortedAndUnsorted)
{
    Table a(3, OBJ_FLAG_DATA), b(0, OBJ_FLAG_DATA);
    for (const char *s : {"m", "c", "x", "a"})
        hashtab_store(b.t, k(s), nullptr);
    std::string order;
    // Entries of both tables are visited in one common order. Table a is empty here; once it holds
    // "b", that key falls between the "a" and "c" of the other table.
    hashtab_merge_funall_sorted(a.t, b.t, collect_key, &order, by_key_name);
    EXPECT_EQ(order, "acmx");
    hashtab_store(a.t, k("b"), nullptr);
    order.clear();
    hashtab_merge_funall_sorted(a.t, b.t, collect_key, &order, by_key_name);
    EXPECT_EQ(order, "abcmx");
    order.clear();
    hashtab_funall_sorted(b.t, collect_key, &order, by_key_name);
    EXPECT_EQ(order, "acmx");

    // a visited function may remove the entry it is given
    Deleter d{b.t, 0};
    hashtab_funall(b.t, delete_own_key, &d);
    // Four calls for four entries: removing the current one neither skips nor repeats another.
    EXPECT_EQ(d.visits, 4);
    EXPECT_EQ(hashtab_getsize(b.t), 0);

    void *out = &d;
    EXPECT_EQ(hashtab_findfirst(b.t, &out, value_is, nullptr), -1);
    EXPECT_EQ(out, nullptr);
    // The table's data flag matters here, as the value is a struct on the stack that must not be
    // freed.
    hashtab_store(b.t, k("v"), &d);
    EXPECT_EQ(hashtab_findfirst(b.t, &out, value_is, &d), 0);
    EXPECT_EQ(out, &d);
}

namespace {
int g_banged = 0;
// Adding one to the id lets an object with id 0 leave a trace too.
void counted_bang(counted *x, intptr_t by) { g_banged += static_cast<int>(by) * (x->id + 1); }
} // namespace

TEST(Hashtab, MethodallReachesObjectValuesOnly)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        return registered_class("ht_banger", sizeof(counted), nullptr,
                                {{"bump", (method)counted_bang}});
    });
    Table x;
    auto *o = static_cast<counted *>(object_alloc(c));
    o->id = 2;
    hashtab_store(x.t, k("o"), o);
    hashtab_store(x.t, k("n"), reinterpret_cast<void *>(12));
    // The same object is stored a second time, marked as data. A message must reach it through "o"
    // alone: 10 * (2 + 1) is 30, and a second delivery would give 60.
    hashtab_storeflags(x.t, k("d"), o, OBJ_FLAG_DATA);
    g_banged = 0;
    hashtab_methodall(x.t, gensym("bump"), (intptr_t)10);
    EXPECT_EQ(g_banged, 30);
    g_banged = 0;
    object_method(x.t, gensym("methodall"), gensym("bump"), (intptr_t)1);
    EXPECT_EQ(g_banged, 3);
    EXPECT_EQ(hashtab_getsize(x.t), 3);
    // Drops the second entry before the table frees the object through "o", so no entry is left
    // pointing at it.
    hashtab_chuckkey(x.t, k("d"));
}

TEST(Hashtab, ReadOnlyMarksSlotLists)
{
    Table x(5, OBJ_FLAG_DATA);
    hashtab_store(x.t, k("a"), nullptr);
    hashtab_readonly(x.t, 1);
    // This key is a number cast to a pointer, so nothing may read through it. It is stored after
    // the mark was set, to check that a list made later carries the mark as well, and that storing
    // still works.
    hashtab_store(x.t, reinterpret_cast<symbol *>(static_cast<uintptr_t>(3)), nullptr);
    for (int32_t i = 0; i < x.t->slotcount; ++i)
        if (x.t->slots[i]) {
            EXPECT_EQ(x.t->slots[i]->l_readonly, 1) << i;
        }
    void *v = &x;
    // The return code tells a stored null from a missing key, since the value is null in both
    // cases.
    EXPECT_EQ(hashtab_lookup(x.t, k("a"), &v), 0);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(hashtab_getsize(x.t), 2);
}

TEST(Hashtab, ReachableThroughObjectMethod)
{
    Table x(0, OBJ_FLAG_DATA);
    EXPECT_NE(object_getmethod(x.t, gensym("class_hashtab")), nullptr);
    EXPECT_EQ((intptr_t)object_method(x.t, gensym("class_hashtab")), 1);
    object_method(x.t, gensym("store"), k("a"), reinterpret_cast<void *>(4));
    EXPECT_EQ((intptr_t)object_method(x.t, gensym("getsize")), 1);
    EXPECT_EQ(class_findbyname(gensym("nobox"), gensym("hashtab")), hashtab_class());
    EXPECT_EQ(class_findbyname(gensym("nobox"), gensym("hashtab_entry")), hashtab_entry_class());
}

TEST(Hashtab, PrintReportsSlotUse)
{
    Table x(3, OBJ_FLAG_DATA);
    // keys are small numbers, so their slots are known: 1, 2 and 1
    for (uintptr_t key : {1u, 2u, 4u})
        hashtab_store(x.t, reinterpret_cast<symbol *>(key), nullptr);
    console_takerows();
    hashtab_print(x.t);
    // Slot 0 is empty and gets no line of its own. The average covers used slots alone: 3 entries
    // over 2 slots is 1.5.
    EXPECT_EQ(tyxtest::row_texts(),
              (std::vector<std::string>{"slot[1] contains 2 entries", "slot[2] contains 1 entries",
                                        "total size is 3 entries", "using 2 out of 3 slots",
                                        "average entries per non-empty slot is 1.500000",
                                        "maximum entries in a slot is 2"}));
}

namespace {
// A visit whose function empties the table on its first call.
struct Wiper {
    hashtab *t;
    int calls;
};
t_atom_long wipe_entry(hashtab_entry *, void *d)
{
    auto *w = static_cast<Wiper *>(d);
    // The count goes up on later calls too, so a visit that failed to stop would show more than
    // one call.
    if (w->calls++ == 0)
        hashtab_clear(w->t);
    return 0;
}
// This and the method below fit the same action to visits that pass a value or call a method. The
// null entry is harmless because wipe_entry never looks at it.
t_atom_long wipe_value(void *, void *d) { return wipe_entry(nullptr, d); }
void counted_wipe(counted *, Wiper *w) { wipe_entry(nullptr, w); }
// Which entry comes first does not matter to the test, so no real order is given.
t_atom_long any_order(hashtab_entry *, hashtab_entry *) { return 1; }
} // namespace

// Clearing the table from inside any of its visits takes effect at once and
// ends the visit: no entry is reached after the clear, and the emptied table
// stays usable.
TEST(Hashtab, ClearFromInsideAVisitEndsIt)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([&] {
        return registered_class("ht_wiper", sizeof(counted), (method)counted_free,
                                {{"wipe", (method)counted_wipe}});
    });
    struct Case {
        const char *name;
        int32_t flags;
        void (*visit)(hashtab *, Wiper *);
    } cases[] = {
        {"funall", 0, [](hashtab *t, Wiper *w) { hashtab_funall(t, wipe_entry, w); }},
        {"objfunall", 0, [](hashtab *t, Wiper *w) { hashtab_objfunall(t, wipe_value, w); }},
        {"funall_sorted", 0,
         [](hashtab *t, Wiper *w) { hashtab_funall_sorted(t, wipe_entry, w, any_order); }},
        // the values are references here: a method must not free its own receiver
        {"methodall", OBJ_FLAG_REF,
         [](hashtab *t, Wiper *w) { hashtab_methodall(t, gensym("wipe"), w); }},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        // Seven keys in three slots put at least three in one slot, so a clear can happen with
        // entries still waiting in the same list as well as in other slots.
        Table x(3, cs.flags);
        std::vector<counted *> values;
        for (const char *key : {"a", "b", "c", "d", "e", "f", "g"}) {
            values.push_back(static_cast<counted *>(object_alloc(c)));
            hashtab_store(x.t, k(key), values.back());
        }
        freed() = 0;
        Wiper w{x.t, 0};
        cs.visit(x.t, &w);
        EXPECT_EQ(w.calls, 1);
        EXPECT_EQ(hashtab_getsize(x.t), 0);
        // The clear frees all seven values when the table owns them, and none when they are
        // references. The loop at the end frees those by hand.
        EXPECT_EQ(freed(), cs.flags ? 0 : 7);
        void *v = nullptr;
        EXPECT_EQ(hashtab_lookup(x.t, k("a"), &v), -1);
        EXPECT_EQ(hashtab_store(x.t, k("a"), reinterpret_cast<void *>(5)), 0);
        EXPECT_EQ(hashtab_lookup(x.t, k("a"), &v), 0);
        EXPECT_EQ(v, reinterpret_cast<void *>(5));
        hashtab_chuckkey(x.t, k("a"));
        if (cs.flags)
            for (counted *o : values)
                object_free(o);
    }
}

// With memory short a table is made whole or not at all; a store stores, or
// reports -1 with nothing stored and the value still the caller's; a key list
// or a sorted visit that cannot be had is reported. The table works on.
TEST(Hashtab, ShortMemory)
{
    TYX_NEEDS_FAILPOINTS();
    using tyxtest::Failing;
    using tyxtest::site;
    tyx_test_start();
    // Each run lets the allocation numbered n fail and returns whether one did fail. The result is
    // thus the number of allocations the operation makes.
    long made = tyxtest::each_allocation_failing([](long n) {
        Failing f(site::alloc, n);
        hashtab *t = hashtab_new(7);
        bool failed = f.failed() > 0;
        EXPECT_EQ(t == nullptr, failed);
        if (t)
            object_free(t);
        return failed;
    });
    EXPECT_EQ(made, 2); // the table and its slots

    struct Case {
        const char *name;
        t_atom_long slots; // 1: the key's slot holds a list already
    } cases[] = {{"slot with a list", 1}, {"empty slot", 59}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        made = tyxtest::each_allocation_failing([&c](long n) {
            Table x(c.slots);
            if (c.slots == 1)
                hashtab_store(x.t, k("first"), nullptr);
            freed() = 0;
            counted *v = new_counted(1);
            t_max_err r;
            bool failed;
            {
                // The failure is confined to this block, so the checks and the later store run
                // with memory available.
                Failing f(site::alloc, n);
                r = hashtab_store(x.t, k("key"), v);
                failed = f.failed() > 0;
            }
            void *got = nullptr;
            if (failed) {
                EXPECT_EQ(r, -1);
                EXPECT_EQ(hashtab_lookup(x.t, k("key"), &got), -1);
                EXPECT_EQ(freed(), 0);
                // After a failed store the value is still the caller's. Without this it would
                // leak, and had the table kept it, it would be freed twice.
                object_free(v);
            } else {
                EXPECT_EQ(r, 0);
                EXPECT_EQ(hashtab_lookup(x.t, k("key"), &got), 0);
                EXPECT_EQ(got, v);
            }
            // With one slot and a failed store this is 1 + 0, the earlier "first" entry. With 59
            // slots and a successful store it is 0 + 1.
            EXPECT_EQ(hashtab_getsize(x.t), (c.slots == 1 ? 1 : 0) + (failed ? 0 : 1));
            EXPECT_EQ(hashtab_store(x.t, k("after"), nullptr), 0);
            return failed;
        });
        EXPECT_EQ(made, c.slots == 1 ? 2 : 3); // the entry, its element and maybe the list
    }

    Table x(0, OBJ_FLAG_DATA);
    for (const char *key : {"a", "b", "c"})
        hashtab_store(x.t, k(key), nullptr);
    // Starts at 5 so that the 0 below proves a failed call resets the count.
    t_atom_long count = 5;
    symbol **keys = nullptr;
    {
        Failing f(site::alloc, 1);
        EXPECT_EQ(hashtab_getkeys(x.t, &count, &keys), -1);
    }
    EXPECT_EQ(count, 0);
    EXPECT_EQ(keys, nullptr);

    // A sorted visit that cannot collect every entry visits none and says so.
    made = tyxtest::each_allocation_failing([&x](long n) {
        std::string order;
        t_max_err r;
        bool failed;
        {
            Failing f(site::alloc, n);
            r = hashtab_funall_sorted(x.t, collect_key, &order, by_key_name);
            failed = f.failed() > 0;
        }
        EXPECT_EQ(r, failed ? -1 : 0);
        // An empty string on failure means that not even part of the entries was visited.
        EXPECT_EQ(order, failed ? "" : "abc");
        return failed;
    });
    // One list, one key array and three elements make five. The check is a lower bound, so further
    // allocations are allowed.
    EXPECT_GE(made, 5); // the list, the key array, an element per entry
}

// Spreading a table over more slots keeps every entry, value and owner; a
// visit running on it, or memory running short, leaves it as it was.
TEST(Hashtab, ResizeKeepsEveryEntry)
{
    Table x(3);
    freed() = 0;
    std::vector<symbol *> keys;
    // 200 entries in 3 slots force at least one list of 67 or more, so the limit of 20 below can
    // be met only if the entries really move.
    for (int i = 0; i < 200; ++i) {
        keys.push_back(k(("spread" + std::to_string(i)).c_str()));
        hashtab_store(x.t, keys.back(), new_counted(i));
    }
    // Set before the resize, so that the lists made by it must take over the mark.
    hashtab_readonly(x.t, 1);
    ASSERT_EQ(hashtab_resize(x.t, 100), 0);
    EXPECT_EQ(x.t->slotcount, 101);
    EXPECT_EQ(hashtab_getsize(x.t), 200);
    int longest = 0;
    for (int32_t i = 0; i < x.t->slotcount; ++i)
        if (linklist *l = x.t->slots[i]) {
            EXPECT_EQ(l->l_readonly, 1) << i;
            longest = std::max(longest, int(linklist_getsize(l)));
        }
    EXPECT_LT(longest, 20) << "the entries are spread";
    for (int i = 0; i < 200; ++i) {
        void *v = nullptr;
        ASSERT_EQ(hashtab_lookup(x.t, keys[size_t(i)], &v), 0) << i;
        EXPECT_EQ(static_cast<counted *>(v)->id, i);
        hashtab_entry *e = nullptr;
        // Visits and removals can reach the table through the entry's owner, so it must still name
        // this table after the move.
        ASSERT_EQ(hashtab_lookupentry(x.t, keys[size_t(i)], &e), 0);
        EXPECT_EQ(e->owner, x.t);
    }
    EXPECT_EQ(freed(), 0) << "nothing freed by the move";
    hashtab_readonly(x.t, 0);
    // The pointer is fetched first, because after the chuck the table can no longer give it back.
    void *chucked = nullptr;
    ASSERT_EQ(hashtab_lookup(x.t, keys[7], &chucked), 0);
    EXPECT_EQ(hashtab_chuckkey(x.t, keys[7]), 0);
    EXPECT_EQ(hashtab_delete(x.t, keys[8]), 0);
    EXPECT_EQ(freed(), 1);
    EXPECT_EQ(hashtab_getsize(x.t), 198);
    object_free(x.t);
    // Keeps the destructor of Table from freeing it a second time.
    x.t = nullptr;
    // One value went with the delete and 198 with the table. The chucked one is not among them and
    // is freed by hand.
    EXPECT_EQ(freed(), 199);
    object_free(chucked); // the table let it go
}

namespace {

struct Resizer {
    t_max_err result = 0;
    // Asks for a resize from inside the visit, finding the table through the entry. The caller
    // reads the outcome after the visit, and with several entries the last call's result is the
    // one kept.
    static t_atom_long visit(hashtab_entry *e, void *me)
    {
        static_cast<Resizer *>(me)->result = hashtab_resize(e->owner, 31);
        return 0;
    }
};

} // namespace

TEST(Hashtab, ResizeRefusedWhileVisitedOrShortOfMemory)
{
    Table x(5, OBJ_FLAG_DATA);
    hashtab_store(x.t, k("a"), nullptr);
    hashtab_store(x.t, k("b"), nullptr);
    Resizer r;
    hashtab_funall(x.t, Resizer::visit, &r);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(x.t->slotcount, 5);
    // Zero slots is refused here, although hashtab_new takes 0 as a request for its default.
    // Asking for the present count succeeds.
    EXPECT_EQ(hashtab_resize(x.t, 0), -1);
    EXPECT_EQ(hashtab_resize(x.t, 5), 0);
    TYX_NEEDS_FAILPOINTS();
    using tyxtest::Failing;
    using tyxtest::site;
    long made = tyxtest::each_allocation_failing([&x](long n) {
        Failing f(site::alloc, n);
        const int32_t was = x.t->slotcount;
        // Asks for whichever of the two sizes the table does not have, so each run attempts a real
        // move. A failed run leaves the old count, and the next tries the same move again.
        t_max_err err = hashtab_resize(x.t, was == 5 ? 41 : 5);
        bool failed = f.failed() > 0;
        EXPECT_EQ(err != 0, failed);
        EXPECT_EQ(x.t->slotcount, failed ? was : (was == 5 ? 41 : 5));
        void *v = &x;
        EXPECT_EQ(hashtab_lookup(x.t, k("a"), &v), 0);
        EXPECT_EQ(hashtab_lookup(x.t, k("b"), &v), 0);
        EXPECT_EQ(hashtab_getsize(x.t), 2);
        return failed;
    });
    EXPECT_GE(made, 2); // the slot array and the new slot lists
}
