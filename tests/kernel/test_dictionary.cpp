// Dictionaries: order and replacement, ownership of values (owned,
// referenced, nested in arrays), reading with the string conversion, the
// value texts, copies and clones, keys, the dump and argument replacement.
#include "kernel/dictionary_fixture.h"

#include <cstdarg>
#include <set>
#include <string>
#include <vector>

#include "kernel/containers_fixture.h"
#include "support/failpoints.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/stringobject.h"

using namespace dicttest;
using containers_test::counted;
using containers_test::freed;
using containers_test::new_counted;
using tyxtest::F;
using tyxtest::L;
using tyxtest::O;
using tyxtest::S;

namespace {

// Exercises dictionaries through their public calls: values go in through the append functions and
// come out through the typed getters, with return codes and outputs both checked. Dict owns the
// dictionary under test and frees it at the end of its scope, so a test that frees d.d itself sets
// the field to null afterwards. Ownership is followed through freed() for counted objects and
// through dictionary_instancecount for nested dictionaries. T and TS build atoms with a type tag
// set directly, for the kinds that the usual helpers do not make here.
atom T(int16_t type, t_atom_long v)
{
    atom a{};
    a.a_type = type;
    a.a_w.w_long = v;
    return a;
}

// The symbol form of T: the payload is an interned name, as for A_DOLLSYM, where the name "1x"
// reads back as the text "$1x".
atom TS(int16_t type, const char *name)
{
    atom a{};
    a.a_type = type;
    a.a_w.w_sym = gensym(name);
    return a;
}

} // namespace

TEST_F(DictTest, ReplacingAKeyMovesItToTheEndAndFreesTheOldValue)
{
    Dict d;
    // Set to zero before the objects are made, so that the counts below cover these two alone.
    freed() = 0;
    counted *first = new_counted(1), *second = new_counted(2);
    ASSERT_EQ(dictionary_appendobject(d, k("a"), &first->ob), 0);
    ASSERT_EQ(dictionary_appendlong(d, k("b"), 2), 0);
    // The old value is freed at once, giving the count 1, and the key is entered anew: the order
    // turns from a, b to b, a while the entry count stays 2.
    ASSERT_EQ(dictionary_appendobject(d, k("a"), &second->ob), 0);
    EXPECT_EQ(order(d), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(dictionary_getentrycount(d), 2);
    EXPECT_EQ(freed(), 1);
    object *got = nullptr;
    EXPECT_EQ(dictionary_getobject(d, k("a"), &got), 0);
    EXPECT_EQ(got, &second->ob);
    // Freed by hand so that the final count can be read inside the test, after the dictionary has
    // let go of second.
    object_free(d.d);
    d.d = nullptr;
    EXPECT_EQ(freed(), 2);
}

// Replacing a key frees its old value. When old and new are the same pointer that would leave the
// entry pointing at freed memory, so the store has to notice the case. Both the object call and
// the dictionary call are tried.
TEST_F(DictTest, StoringTheObjectAKeyAlreadyOwnsKeepsIt)
{
    Dict d;
    freed() = 0;
    counted *x = new_counted(1);
    dictionary *inner = dictionary_new();
    ASSERT_EQ(dictionary_appendobject(d, k("x"), &x->ob), 0);
    ASSERT_EQ(dictionary_appenddictionary(d, k("inner"), reinterpret_cast<object *>(inner)), 0);
    // Again, under the same keys: nothing may be freed.
    EXPECT_EQ(dictionary_appendobject(d, k("x"), &x->ob), 0);
    EXPECT_EQ(dictionary_appenddictionary(d, k("inner"), reinterpret_cast<object *>(inner)), 0);
    EXPECT_EQ(freed(), 0);
    // Writing into inner shows that it is still a live dictionary, which the counter cannot tell
    // since it follows counted objects.
    EXPECT_EQ(dictionary_appendlong(inner, k("still"), 1), 0);
    object *got = nullptr;
    EXPECT_EQ(dictionary_getdictionary(d, k("inner"), &got), 0);
    EXPECT_EQ(got, reinterpret_cast<object *>(inner));
    EXPECT_EQ(order(d), (std::vector<std::string>{"x", "inner"}));
    object_free(d.d);
    d.d = nullptr;
    // Two stores of one pointer still make one owner, so x is freed once.
    EXPECT_EQ(freed(), 1);
}

// Reading converts the entry in place: getatom swaps the string object for a symbol, so
// entryisstring goes from 1 to 0 and later reads meet the symbol. A pointer to the stored string
// must not be used after such a read.
TEST_F(DictTest, ReadingAStringGivesASymbolAndTheDictionaryKeepsIt)
{
    Dict d;
    ASSERT_EQ(dictionary_appendstring(d, k("s"), "hello world"), 0);
    EXPECT_EQ(dictionary_entryisstring(d, k("s")), 1);
    atom a{};
    ASSERT_EQ(dictionary_getatom(d, k("s"), &a), 0);
    EXPECT_EQ(a.a_type, A_SYM);
    EXPECT_EQ(a.a_w.w_sym, k("hello world"));
    EXPECT_EQ(dictionary_entryisstring(d, k("s")), 0);
    const char *text = nullptr;
    EXPECT_EQ(dictionary_getstring(d, k("s"), &text), 0);
    EXPECT_STREQ(text, "hello world");

    // Strings inside an atom array are converted where they stand.
    t_string *inside = string_new("in an array");
    // The string passes to the array and the array to the dictionary, so the test frees neither.
    atomarray *arr = array_of({L(1), O(inside)});
    ASSERT_EQ(dictionary_appendatomarray(d, k("list"), reinterpret_cast<object *>(arr)), 0);
    t_atom_long n = 0;
    atom *atoms = nullptr;
    ASSERT_EQ(dictionary_getatoms(d, k("list"), &n, &atoms), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(atoms[1].a_type, A_SYM);
    EXPECT_EQ(atoms[1].a_w.w_sym, k("in an array"));
    // Without conversion a string stays.
    ASSERT_EQ(dictionary_appendstring(d, k("raw"), "raw"), 0);
    // The third argument, 0, turns the conversion off, so the atom still holds the string object.
    ASSERT_EQ(dictionary_getatoms_ext(d, k("raw"), 0, &n, &atoms), 0);
    EXPECT_TRUE(atomisstring(atoms));
    EXPECT_EQ(dictionary_hasentry(d, k("raw")), 1); // and hasentry converts
    EXPECT_EQ(dictionary_entryisstring(d, k("raw")), 0);
}

// The flag 1 stores a value as a reference. Reading still turns the entry, and the element of the
// referenced array, into symbols, but the strings they displace belong to the test and must
// survive.
TEST_F(DictTest, AStringStoredAsAReferenceIsNotFreedByReading)
{
    Dict d;
    t_string *s = string_new("kept");
    t_string *inside = string_new("kept too");
    atomarray *arr = array_of({O(inside)});
    ASSERT_EQ(dictionary_appendobject_flags(d, k("s"), reinterpret_cast<object *>(s), 1), 0);
    ASSERT_EQ(dictionary_appendobject_flags(d, k("a"), reinterpret_cast<object *>(arr), 1), 0);
    atom a{};
    ASSERT_EQ(dictionary_getatom(d, k("s"), &a), 0);
    EXPECT_EQ(a.a_w.w_sym, k("kept"));
    t_atom_long n = 0;
    atom *atoms = nullptr;
    ASSERT_EQ(dictionary_getatoms(d, k("a"), &n, &atoms), 0);
    EXPECT_EQ(atoms[0].a_w.w_sym, k("kept too"));
    // Both strings are still alive and still their owner's.
    EXPECT_STREQ(string_getptr(s), "kept");
    EXPECT_STREQ(string_getptr(inside), "kept too");
    object_free(d.d);
    d.d = nullptr;
    object_free(s);
    // The array's element has become a symbol, so freeing the array no longer reaches this string
    // and it needs a free of its own.
    object_free(inside);
    object_free(arr);
}

TEST_F(DictTest, ValueTextsAndTypedGetters)
{
    Dict d;
    dictionary_appendlong(d, k("long"), 5);
    dictionary_appendfloat(d, k("float"), 2.5);
    dictionary_appendsym(d, k("sym"), k("name"));
    atom special[] = {T(A_SEMI, 0), T(A_COMMA, 0), T(A_DOLLAR, 3), T(A_DOLLAR, 12),
                      TS(A_DOLLSYM, "1x")};
    const char *keys[] = {"semi", "comma", "dollar3", "dollar12", "dollsym"};
    for (int i = 0; i < 5; ++i)
        dictionary_appendatom(d, k(keys[i]), &special[i]);
    struct Case {
        const char *key, *text;
    } cases[] = {{"long", ""},   {"float", ""},     {"sym", "name"},    {"semi", ";"},
                 {"comma", ","}, {"dollar3", "$3"}, {"dollar12", "$0"}, {"dollsym", "$1x"}};
    // getstring succeeds for numbers and special atoms too, so a return of 0 does not mean that
    // the entry is a string. Dollar atoms show a single digit: 3 reads as "$3", but 12 reads as
    // "$0".
    for (const Case &c : cases) {
        const char *text = "unset";
        EXPECT_EQ(dictionary_getstring(d, k(c.key), &text), 0) << c.key;
        EXPECT_STREQ(text, c.text) << c.key;
    }
    const char *text = "unset";
    // A missing key is an error and leaves the output untouched, so the caller's earlier value is
    // still there.
    EXPECT_EQ(dictionary_getstring(d, k("missing"), &text), -1);
    EXPECT_STREQ(text, "unset");

    symbol *s = k("unset");
    // Unlike getstring on a missing key, this failure overwrites the output, so a default placed
    // in s beforehand is lost. getdefsym is the call that supplies one.
    EXPECT_EQ(dictionary_getsym(d, k("float"), &s), -1);
    EXPECT_EQ(s, k(""));
    t_atom_long l = 0;
    double f = 0;
    // Numbers convert in both directions: 2.5 read as a long is cut to 2, and the long 5 reads as
    // 5.0.
    EXPECT_EQ(dictionary_getlong(d, k("float"), &l), 0);
    EXPECT_EQ(l, 2);
    EXPECT_EQ(dictionary_getfloat(d, k("long"), &f), 0);
    EXPECT_EQ(f, 5.0);
    // The default arrives together with the error code: -1 says that the entry did not supply the
    // value, while l already holds 42. getdefsym does the same for a key that is present but holds
    // a long.
    EXPECT_EQ(dictionary_getdeflong(d, k("missing"), &l, 42), -1);
    EXPECT_EQ(l, 42);
    EXPECT_EQ(dictionary_getdefsym(d, k("long"), &s, k("def")), -1);
    EXPECT_EQ(s, k("def"));

    // A single value's atoms are the entry's own atom.
    t_atom_long n = 0;
    atom *first = nullptr, *again = nullptr;
    ASSERT_EQ(dictionary_getatoms(d, k("long"), &n, &first), 0);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(dictionary_getatoms(d, k("long"), &n, &again), 0);
    EXPECT_EQ(first, again);
    // The pointer leads into the dictionary, so writing through it changes the stored value from 5
    // to 6.
    first->a_w.w_long = 6;
    EXPECT_EQ(dictionary_getlong(d, k("long"), &l), 0);
    EXPECT_EQ(l, 6);

    // Starts as null, and neither failing getter finds an object for it, so the appenddictionary
    // call below is handed a null dictionary.
    object *o = nullptr;
    EXPECT_EQ(dictionary_getobject(d, k("long"), &o), -1);
    EXPECT_EQ(dictionary_getatomarray(d, k("sym"), &o), -1);
    EXPECT_EQ(dictionary_appendatomarray(d, k("x"), nullptr), -1);
    EXPECT_EQ(dictionary_appenddictionary(d, k("x"), o), -1);
    EXPECT_EQ(dictionary_appendatom(d, k("x"), nullptr), -1);
    // The three refused stores must not leave an entry behind under x.
    EXPECT_EQ(dictionary_hasentry(d, k("x")), 0);
}

TEST_F(DictTest, CopiedAtomsGoToTheCallersArrayOrANewOne)
{
    Dict d;
    atom three[] = {L(1), L(2), L(3)};
    ASSERT_EQ(dictionary_appendatoms(d, k("list"), 3, three), 0);
    EXPECT_EQ(dictionary_entryisatomarray(d, k("list")), 1);
    // Room for two of the three stored atoms: the copy stops at n, and p keeps pointing at the
    // caller's array.
    atom mine[2];
    atom *p = mine;
    t_atom_long n = 2;
    EXPECT_EQ(dictionary_copyatoms(d, k("list"), &n, &p), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(p, mine);
    EXPECT_EQ(mine[1].a_w.w_long, 2);
    n = 0;
    // A null pointer asks the call to allocate. It then returns all three atoms in a block that
    // the caller owns and releases with sysmem_freeptr.
    p = nullptr;
    EXPECT_EQ(dictionary_copyatoms(d, k("list"), &n, &p), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(p[2].a_w.w_long, 3);
    sysmem_freeptr(p);
    atom def[] = {L(9)};
    p = nullptr;
    // For a missing key p is set to def itself, not to a copy, so it must not be released like the
    // block above. The return value -1 tells the two cases apart.
    EXPECT_EQ(dictionary_copydefatoms(d, k("missing"), &n, &p, def), -1);
    EXPECT_EQ(p, def);
}

TEST_F(DictTest, ChuckLeavesTheValueDeleteFreesIt)
{
    Dict d;
    freed() = 0;
    counted *a = new_counted(1), *b = new_counted(2);
    dictionary_appendobject(d, k("a"), &a->ob);
    dictionary_appendobject(d, k("b"), &b->ob);
    // Chucking takes the entry out but leaves its value alive, so a is the test's to free again;
    // deleting b takes out the entry and frees the object with it.
    EXPECT_EQ(dictionary_chuckentry(d, k("a")), 0);
    EXPECT_EQ(freed(), 0);
    EXPECT_EQ(dictionary_deleteentry(d, k("b")), 0);
    EXPECT_EQ(freed(), 1);
    // Neither call finds its key a second time, and both say so with -1.
    EXPECT_EQ(dictionary_deleteentry(d, k("b")), -1);
    EXPECT_EQ(dictionary_chuckentry(d, k("a")), -1);
    EXPECT_EQ(dictionary_getentrycount(d), 0);
    object_free(&a->ob);
    EXPECT_EQ(freed(), 2);

    dictionary_appendlong(d, k("x"), 1);
    // Clearing empties the dictionary but does not retire it: y can be stored right afterwards and
    // is then the sole entry.
    EXPECT_EQ(dictionary_clear(d), 0);
    EXPECT_EQ(dictionary_getentrycount(d), 0);
    EXPECT_EQ(dictionary_appendlong(d, k("y"), 2), 0);
    EXPECT_EQ(order(d), (std::vector<std::string>{"y"}));
}

TEST_F(DictTest, DictionariesNestedInArraysGoWithTheDictionary)
{
    // Taken before d exists, so that d itself is part of the difference.
    t_atom_long before = dictionary_instancecount();
    {
        Dict d;
        dictionary *one = dictionary_new(), *two = dictionary_new(), *deep = dictionary_new();
        // deep lies two arrays down, so freeing has to follow arrays inside arrays to reach it.
        atomarray *inner = array_of({O(deep)});
        atomarray *outer = array_of({O(one), O(two), O(inner)});
        ASSERT_EQ(dictionary_appendatomarray(d, k("boxes"), reinterpret_cast<object *>(outer)), 0);
        // The four are d, one, two and deep; the arrays are not dictionaries and do not count.
        EXPECT_EQ(dictionary_instancecount(), before + 4);
    }
    EXPECT_EQ(dictionary_instancecount(), before);
}

// The source mixes a nested dictionary, one inside an array, a string, a reference and a float,
// since plain numbers alone would not show the difference between a deep and a shallow copy.
TEST_F(DictTest, ACloneIsDeepAndIndependent)
{
    Dict d;
    dictionary *nested = dictionary_new();
    dictionary_appendlong(nested, k("y"), 1);
    dictionary_appenddictionary(d, k("x"), reinterpret_cast<object *>(nested));
    dictionary *in_array = dictionary_new();
    dictionary_appendsym(in_array, k("tyxclass"), k("newobj"));
    dictionary_appendobject(d, k("boxes"), reinterpret_cast<object *>(array_of({O(in_array)})));
    dictionary_appendstring(d, k("text"), "some text");
    freed() = 0;
    counted *ref = new_counted(7);
    dictionary_appendobject_flags(d, k("ref"), &ref->ob, 1);
    dictionary_appendfloat(d, k("f"), 0.5);

    dictionary *c = dictionary_clone(d);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(order(c), order(d));

    object *cn = nullptr, *cref = nullptr, *carr = nullptr;
    ASSERT_EQ(dictionary_getdictionary(c, k("x"), &cn), 0);
    // A different pointer shows that nested was cloned rather than shared. The dictionary inside
    // the array is checked the same way, through the array's first atom.
    EXPECT_NE(cn, reinterpret_cast<object *>(nested));
    ASSERT_EQ(dictionary_getatomarray(c, k("boxes"), &carr), 0);
    atom first{};
    ASSERT_EQ(atomarray_getindex(reinterpret_cast<atomarray *>(carr), 0, &first), 0);
    EXPECT_NE(first.a_w.w_obj, reinterpret_cast<object *>(in_array));
    EXPECT_TRUE(atomisdictionary(&first));
    ASSERT_EQ(dictionary_getobject(c, k("ref"), &cref), 0);
    EXPECT_EQ(cref, &ref->ob); // a reference stays a reference

    // Changing the original leaves the clone alone.
    dictionary_appendlong(nested, k("y"), 2);
    dictionary_appendlong(in_array, k("added"), 1);
    const char *text = nullptr;
    object *orig_text = nullptr;
    // getobject hands out the stored string without converting it, so its text can be changed in
    // place. After a getatom the entry would hold a symbol instead.
    dictionary_getobject(d, k("text"), &orig_text);
    string_setvaluetext(reinterpret_cast<t_string *>(orig_text), "changed");
    t_atom_long y = 0;
    EXPECT_EQ(dictionary_getlong(reinterpret_cast<dictionary *>(cn), k("y"), &y), 0);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(dictionary_hasentry(reinterpret_cast<dictionary *>(first.a_w.w_obj), k("added")), 0);
    EXPECT_EQ(dictionary_getstring(c, k("text"), &text), 0);
    EXPECT_STREQ(text, "some text");

    object_free(c);
    // The clone carried ref over as a reference, so freeing the clone must not free the object.
    EXPECT_EQ(freed(), 0);
    object_free(d.d);
    d.d = nullptr;
    EXPECT_EQ(freed(), 0); // nobody owned the reference
    object_free(&ref->ob);
}

TEST_F(DictTest, AnObjectThatCannotBeClonedIsReportedAndStoredAsNull)
{
    Dict d;
    counted *x = new_counted(1);
    dictionary_appendobject(d, k("plain"), &x->ob);
    dictionary_appendlong(d, k("n"), 3);
    // Both calls report on standard output, so the capture spans the two. The messages name the
    // callback that met the object, the key and the class.
    testing::internal::CaptureStdout();
    dictionary *c = dictionary_clone(d);
    Dict dst;
    dictionary_copyunique(dst, d);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        out.find("dictionary_clone_cb: non-clonable entity for key plain; class is ct_counted"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("dictionary_copyunique_cb: non-clonable entity for key plain; class is "
                       "ct_counted"),
              std::string::npos)
        << out;
    // Set to a real object first, so that the null afterwards can only have come from the call.
    object *o = &x->ob;
    // The key survives and reading it succeeds with a null object, so a caller has to check the
    // pointer as well as the return code.
    EXPECT_EQ(dictionary_getobject(c, k("plain"), &o), 0);
    EXPECT_EQ(o, nullptr);
    t_atom_long n = 0;
    EXPECT_EQ(dictionary_getlong(c, k("n"), &n), 0);
    EXPECT_EQ(n, 3);
    object_free(c);
}

TEST_F(DictTest, CopyUniqueAndCopyEntries)
{
    Dict src, dst;
    dictionary_appendlong(src, k("a"), 1);
    dictionary_appendlong(src, k("b"), 2);
    dictionary_appendlong(src, k("c"), 3);
    dictionary_appendlong(dst, k("b"), 20);
    // A key that dst already has wins: b keeps its value and its first place, and a and c follow
    // in source order.
    EXPECT_EQ(dictionary_copyunique(dst, src), 0);
    EXPECT_EQ(order(dst), (std::vector<std::string>{"b", "a", "c"}));
    t_atom_long v = 0;
    dictionary_getlong(dst, k("b"), &v);
    EXPECT_EQ(v, 20); // kept

    Dict some;
    dictionary_appendlong(some, k("c"), 30);
    // The list carries no count and is closed by a null pointer. Unlike copyunique, this copy
    // overwrites, so c goes from 30 to 3.
    symbol *keys[] = {k("c"), k("a"), nullptr};
    EXPECT_EQ(dictionary_copyentries(src, some, keys), 0);
    EXPECT_EQ(order(some), (std::vector<std::string>{"a", "c"})); // source order, c replaced
    dictionary_getlong(some, k("c"), &v);
    EXPECT_EQ(v, 3);
}

TEST_F(DictTest, KeysListEveryKeyOnce)
{
    Dict d;
    t_atom_long n = 5;
    // Any non-null pointer will do here. Both outputs start out wrong, so the zero and the null
    // must have been written by the call for the empty dictionary.
    symbol **keys = reinterpret_cast<symbol **>(&n);
    EXPECT_EQ(dictionary_getkeys(d, &n, &keys), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(keys, nullptr);
    // Compared as sets, because the keys do not come in the order they were stored; the next test
    // covers their order.
    std::set<symbol *> want;
    for (const char *name : {"one", "two", "three", "four", "five", "six", "seven", "eight"}) {
        dictionary_appendlong(d, k(name), 1);
        want.insert(k(name));
    }
    // Replaces an entry rather than adding one, so the count stays at 8.
    dictionary_appendlong(d, k("one"), 2);
    ASSERT_EQ(dictionary_getkeys(d, &n, &keys), 0);
    ASSERT_EQ(n, 8);
    EXPECT_EQ(std::set<symbol *>(keys, keys + n), want);
    // The array is the caller's to hand back, together with its count.
    dictionary_freekeys(d, n, keys);
    // A null count pointer is refused with an error code.
    EXPECT_EQ(dictionary_getkeys(d, nullptr, &keys), -1);
}

TEST_F(DictTest, KeysComeInTheOrderOfA59SlotKeyTable)
{
    // The order of a hash table of 59 slots in which every store of a key
    // that is there first removes it, small dictionaries and large alike.
    for (int n : {3, 12, 13, 40, 200}) {
        Dict d;
        // A plain hash table serves as the model: it gets the same stores and removals as d, so
        // the two key listings must agree element by element.
        hashtab *t = hashtab_new(0);
        hashtab_flags(t, OBJ_FLAG_DATA);
        auto store = [&](const std::string &name) {
            dictionary_appendlong(d, k(name.c_str()), 1);
            // Removing first makes the table treat a repeated key as the dictionary does, which
            // drops the old entry and adds a new one. For a new key the removal finds nothing.
            hashtab_chuckkey(t, k(name.c_str()));
            hashtab_store(t, k(name.c_str()), nullptr);
        };
        for (int i = 0; i < n; ++i) {
            store("key" + std::to_string(i));
            // At i = 4 key2 is stored again and at i = 9 key4, so repeats are mixed in while the
            // dictionary grows. With n = 3 there are none.
            if (i % 5 == 4)
                store("key" + std::to_string(i / 2)); // moved to the end
        }
        // A removal is mirrored too, since it also affects what the listing walks over.
        dictionary_deleteentry(d, k("key1"));
        hashtab_chuckkey(t, k("key1"));
        t_atom_long dn = 0, tn = 0;
        symbol **dk = nullptr, **tk = nullptr;
        ASSERT_EQ(dictionary_getkeys(d, &dn, &dk), 0);
        ASSERT_EQ(hashtab_getkeys(t, &tn, &tk), 0);
        ASSERT_EQ(dn, tn) << n;
        EXPECT_EQ(std::vector<symbol *>(dk, dk + dn), std::vector<symbol *>(tk, tk + tn)) << n;
        dictionary_freekeys(d, dn, dk);
        sysmem_freeptr(tk);
        object_free(t);
    }
}

TEST_F(DictTest, TheDumpPostsEveryEntryAndWithRecurseWhatIsInside)
{
    Dict d;
    dictionary *nested = dictionary_new();
    dictionary_appendlong(nested, k("y"), 1);
    dictionary_appendlong(d, k("a"), 5);
    dictionary_appenddictionary(d, k("x"), reinterpret_cast<object *>(nested));
    dictionary_appendobject(d, k("l"),
                            reinterpret_cast<object *>(array_of({S("s"), O(dictionary_new())})));
    // Called for its side effect: it takes the rows gathered so far, so the next call returns what
    // the dump posted.
    tyxtest::row_texts();
    dictionary_dump(d, 0, 0);
    EXPECT_EQ(
        tyxtest::row_texts(tyxtest::POST),
        (std::vector<std::string>{"key: a, type 1, value 5", "key: x, type 4, value dictionary",
                                  "key: l, type 4, value atomarray"}));
    // With recurse on, a nested dictionary's entries stand between the begin and end rows, which
    // appear even when it is empty. An array first gives its item count, then its items numbered
    // from 0.
    dictionary_dump(d, 1, 0);
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST),
              (std::vector<std::string>{
                  "key: a, type 1, value 5", "key: x, type 4, value dictionary", "--begin--",
                  "key: y, type 1, value 1", "--end--", "key: l, type 4, value atomarray",
                  "-> atomarray (2 items)", "0: s", "1: dictionary", "--begin--", "--end--"}));
    testing::internal::CaptureStdout();
    // The last argument sends the dump to standard output instead of the console, which the empty
    // row list below confirms.
    dictionary_dump(d, 0, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "key: a, type 1, value 5\nkey: x, type 4, value dictionary\n"
              "key: l, type 4, value atomarray\n");
    EXPECT_TRUE(tyxtest::row_texts().empty());
}

TEST_F(DictTest, ArgumentReplacementReportsWhatChanged)
{
    Dict d;
    // Markers count from zero: #0 stands for the 5 and #1 for the 7.
    atom args[] = {L(5), L(7)};
    atom stored[] = {S("#1"), S("x"), S("#0-gain")};
    dictionary_appendatoms(d, k("text"), 3, stored);
    dictionary_appendsym(d, k("plain"), k("nothing here"));
    dictionary_appendstring(d, k("str"), "#1-abc");

    t_atom_long n = -1;
    // Like n, it starts with a value that the call must overwrite: when nothing is replaced, the
    // outputs become zero and null, and there is no copy to free.
    atom *before = reinterpret_cast<atom *>(&n);
    EXPECT_EQ(dictionary_replaceargs(d, k("plain"), 2, args, '#', 0, &n, &before), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(before, nullptr);
    // A missing key counts as nothing replaced, not as an error.
    EXPECT_EQ(dictionary_replaceargs(d, k("missing"), 2, args, '#', 0, &n, &before), 0);

    EXPECT_EQ(dictionary_replaceargs(d, k("text"), 2, args, '#', 0, &n, &before), 1);
    // The copy holds all three old atoms, the unchanged x included, so it describes the entry as a
    // whole. The caller frees it.
    ASSERT_EQ(n, 3);
    EXPECT_EQ(before[0].a_w.w_sym, k("#1"));
    EXPECT_EQ(before[2].a_w.w_sym, k("#0-gain"));
    sysmem_freeptr(before);
    t_atom_long count = 0;
    atom *now = nullptr;
    ASSERT_EQ(dictionary_getatoms(d, k("text"), &count, &now), 0);
    // A marker that makes up the whole name takes the argument's own type, so "#1" becomes the
    // long 7. Within a longer name the argument is written as text, so "#0-gain" becomes the
    // symbol "5-gain".
    EXPECT_EQ(now[0].a_type, A_LONG);
    EXPECT_EQ(now[0].a_w.w_long, 7);
    EXPECT_EQ(now[1].a_w.w_sym, k("x"));
    EXPECT_EQ(now[2].a_w.w_sym, k("5-gain"));

    // A string stays a string; the copy holds the old text as a symbol.
    EXPECT_EQ(dictionary_replaceargs(d, k("str"), 2, args, '#', 0, &n, &before), 1);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(before[0].a_w.w_sym, k("#1-abc"));
    sysmem_freeptr(before);
    EXPECT_EQ(dictionary_entryisstring(d, k("str")), 1);
    const char *text = nullptr;
    dictionary_getstring(d, k("str"), &text);
    EXPECT_STREQ(text, "7-abc");
    // Without outputs the old string is freed all the same (the leak check
    // would see it otherwise).
    dictionary_appendstring(d, k("str2"), "#0");
    EXPECT_EQ(dictionary_replaceargs(d, k("str2"), 2, args, '#', 0, nullptr, nullptr), 1);
    t_atom_long v = 0;
    // The marker was the whole text, so the entry now reads as the number 5.
    EXPECT_EQ(dictionary_getlong(d, k("str2"), &v), 0);
    EXPECT_EQ(v, 5);
}

// Whether any entry but the keys skipped holds what a replacement may take:
// names and strings with the marker and a digit, in arrays too; dollar atoms
// for the dollar marker only.
TEST_F(DictTest, AnyEntryMayTakeArgumentsIsAskedBeforeReplacing)
{
    // Keys left out of the question; the final argument of the calls below is the length of this
    // list.
    symbol *skip[] = {k("text")};
    struct row {
        const char *what;
        // A plain function pointer, so the lambdas in the rows cannot capture: a row builds its
        // entries from the dictionary it is given and from functions.
        void (*fill)(dictionary *);
        char marker;
        bool may;
    } rows[] = {
        {"nothing to replace",
         [](dictionary *d) {
             // Near misses: a marker without a digit does not count, and neither does one that is
             // not at the start of the name, as in "x#1".
             atom r[] = {L(1), F(2), S("#"), S("x#1")};
             dictionary_appendatoms(d, gensym("rect"), 4, r);
             dictionary_appendstring(d, gensym("name"), "plain");
         },
         '#', false},
        {"only the skipped key",
         [](dictionary *d) { dictionary_appendsym(d, gensym("text"), gensym("#1")); }, '#', false},
        {"a name in an array",
         [](dictionary *d) {
             atom r[] = {L(1), S("#2")};
             dictionary_appendatoms(d, gensym("rect"), 2, r);
         },
         '#', true},
        {"a string", [](dictionary *d) { dictionary_appendstring(d, gensym("hint"), "#1x"); }, '#',
         true},
        {"a dollar atom, dollar marker",
         [](dictionary *d) {
             atom a = T(A_DOLLAR, 1);
             dictionary_appendatom(d, gensym("arg"), &a);
         },
         '$', true},
        {"a dollar atom, other marker",
         [](dictionary *d) {
             atom a = T(A_DOLLAR, 1);
             dictionary_appendatom(d, gensym("arg"), &a);
         },
         '#', false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        Dict d;
        r.fill(d);
        EXPECT_EQ(dictionary_mayreplaceargs(d, r.marker, skip, 1), r.may);
    }
    // Without a dictionary there is nothing to replace, so the answer is false.
    EXPECT_FALSE(dictionary_mayreplaceargs(nullptr, '#', skip, 1));
}

// Lookups answer for every key stored, removed or stored again, however many
// keys share what the dictionary keeps to answer quickly for keys it lacks.
TEST_F(DictTest, EveryKeyIsFoundAfterStoresAndRemovals)
{
    Dict d;
    std::vector<symbol *> keys;
    for (int i = 0; i < 300; ++i) {
        keys.push_back(gensym(("key" + std::to_string(i)).c_str()));
        dictionary_appendlong(d, keys.back(), i);
    }
    // The multiples of 3 go out, then the multiples of 6 come back negated. Key 3 stays away, key
    // 4 keeps 4 and key 6 ends up with -6.
    for (int i = 0; i < 300; i += 3)
        dictionary_deleteentry(d, keys[i]);
    for (int i = 0; i < 300; i += 6)
        dictionary_appendlong(d, keys[i], -i);
    for (int i = 0; i < 300; ++i) {
        // Held means not removed, or stored again: 9 fails both conditions, 12 passes the second.
        bool held = i % 3 != 0 || i % 6 == 0;
        EXPECT_EQ(dictionary_hasentry(d, keys[i]) != 0, held) << i;
        t_atom_long v = 0;
        if (held) {
            EXPECT_EQ(dictionary_getlong(d, keys[i], &v), 0) << i;
            EXPECT_EQ(v, i % 6 == 0 ? -i : i) << i;
        }
    }
    EXPECT_EQ(dictionary_hasentry(d, k("never stored")), 0);
}

// Clearing takes every entry out at once, a key table grown past the small
// size included, and frees the dictionaries held; the emptied dictionary
// stores and finds keys again, and a freed one takes what it holds along.
TEST_F(DictTest, ClearingAndFreeingTakeEveryEntryAndWhatItHolds)
{
    t_atom_long before = dictionary_instancecount();
    Dict d;
    std::vector<symbol *> keys;
    for (int i = 0; i < 40; ++i) {
        keys.push_back(gensym(("held" + std::to_string(i)).c_str()));
        if (i % 4 == 0)
            dictionary_appenddictionary(d, keys.back(),
                                        reinterpret_cast<object *>(dictionary_new()));
        else
            dictionary_appendlong(d, keys.back(), i);
    }
    // Keys 0, 4 and so on up to 36 hold ten dictionaries, and d itself is the eleventh. After the
    // clear d alone is left of them.
    EXPECT_EQ(dictionary_instancecount(), before + 11);
    EXPECT_EQ(dictionary_clear(d), 0);
    EXPECT_EQ(dictionary_getentrycount(d), 0);
    EXPECT_EQ(dictionary_instancecount(), before + 1);
    for (symbol *key : keys)
        EXPECT_EQ(dictionary_hasentry(d, key), 0) << key->s_name;
    for (int i = 0; i < 40; i += 2)
        dictionary_appendlong(d, keys[i], -i);
    dictionary_appenddictionary(d, k("inner"), reinterpret_cast<object *>(dictionary_new()));
    // The twenty even keys plus inner.
    EXPECT_EQ(dictionary_getentrycount(d), 21);
    for (int i = 0; i < 40; ++i) {
        t_atom_long v = 0;
        // Odd keys were not stored again, so they must fail; an entry that had outlived the clear
        // would answer here.
        EXPECT_EQ(dictionary_getlong(d, keys[i], &v), i % 2 ? -1 : 0) << i;
        if (i % 2 == 0) {
            EXPECT_EQ(v, -i) << i;
        }
    }
    EXPECT_EQ(dictionary_deleteentry(d, keys[0]), 0);
    EXPECT_EQ(dictionary_hasentry(d, keys[0]), 0);
    EXPECT_EQ(dictionary_getentrycount(d), 20);
    // What remains is d and inner: the key just deleted held a number, so removing it frees no
    // dictionary.
    EXPECT_EQ(dictionary_instancecount(), before + 2);
}

TEST_F(DictTest, ClassPrototypeAndDefaults)
{
    mclass *c = class_new("dict_proto_test", nullptr, nullptr, sizeof(object), nullptr, 0);
    dictionary *proto = dictionary_prototypefromclass(c);
    ASSERT_NE(proto, nullptr);
    // The second request returns the same dictionary, so what is added through proto below becomes
    // the class's set of defaults.
    EXPECT_EQ(dictionary_prototypefromclass(c), proto);
    EXPECT_EQ(dictionary_prototypefromclass(nullptr), nullptr);
    dictionary *shared = dictionary_new();
    dictionary_appendlong(proto, k("size"), 10);
    dictionary_appendlong(proto, k("color"), 1);
    dictionary_appendobject_flags(proto, k("shared"), reinterpret_cast<object *>(shared), 1);

    // The query can override a class default: it answers 99 for color, and its -1 for other keys
    // lets the prototype's value stand.
    dictionary_setdefaultsquery([](symbol *classname, symbol *key, atom *value) -> t_max_err {
        if (classname == gensym("dict_proto_test") && key == gensym("color"))
            return atom_setlong(value, 99);
        return -1;
    });
    Dict d;
    dictionary_appendlong(d, k("size"), 3);
    // Three sources meet here: size stays at the 3 already in d, color takes 99 from the query
    // over the prototype's 1, and shared comes from the prototype.
    EXPECT_EQ(dictionary_copyunique_defaults(d, c), 0);
    // The query is set without naming a dictionary or a class, so it is taken out again before it
    // can answer for later copies.
    dictionary_setdefaultsquery(nullptr);
    EXPECT_EQ(order(d), (std::vector<std::string>{"size", "color", "shared"}));
    t_atom_long v = 0;
    dictionary_getlong(d, k("size"), &v);
    EXPECT_EQ(v, 3);
    dictionary_getlong(d, k("color"), &v);
    EXPECT_EQ(v, 99);
    object *o = nullptr;
    ASSERT_EQ(dictionary_getdictionary(d, k("shared"), &o), 0);
    EXPECT_NE(o, reinterpret_cast<object *>(shared)); // defaults are always cloned
    class_free(c);
    // The prototype held this as a reference and d holds a clone, so the original is still the
    // test's to free.
    object_free(shared);
}

// The defaults answer one atom: an entry of several values keeps all of the
// class's rather than take the answer, which would cut it to one.
TEST_F(DictTest, ADefaultOfSeveralValuesKeepsThemAll)
{
    mclass *c = class_new("dict_proto_array", nullptr, nullptr, sizeof(object), nullptr, 0);
    dictionary *proto = dictionary_prototypefromclass(c);
    ASSERT_NE(proto, nullptr);
    atom rgba[4];
    for (int i = 0; i < 4; ++i)
        atom_setfloat(rgba + i, 0.25 * (i + 1));
    dictionary_appendatoms(proto, k("color"), 4, rgba);
    // Offers 0.5 for whatever key is asked. Had the answer been taken, color would hold that one
    // atom instead of 0.25, 0.5, 0.75 and 1.0.
    dictionary_setdefaultsquery(
        [](symbol *, symbol *, atom *value) -> t_max_err { return atom_setfloat(value, 0.5); });
    Dict d;
    EXPECT_EQ(dictionary_copyunique_defaults(d, c), 0);
    dictionary_setdefaultsquery(nullptr);
    t_atom_long n = 0;
    atom *av = nullptr;
    ASSERT_EQ(dictionary_getatoms(d, k("color"), &n, &av), 0);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(atom_getfloat(av + i), 0.25 * (i + 1)) << i;
    class_free(c);
}

namespace {

// Kept outside the test because publish is passed as a plain function pointer and has no other way
// to hand its values back.
std::vector<long> s_published;

// The variable argument is read only when name and format both match, because the format says
// which type was passed. va_end runs on either path.
void publish(symbol *name, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    if (name == gensym("dictionary_instances") && std::string(format) == "l")
        s_published.push_back(va_arg(ap, t_atom_long));
    va_end(ap);
}

} // namespace

TEST_F(DictTest, TheInstanceCountIsPublishedThroughItsHook)
{
    std::vector<long> &published = s_published;
    published.clear();
    dictionary_setdebugpublish(publish);
    t_atom_long n = dictionary_instancecount();
    dictionary *d = dictionary_new();
    object_free(d);
    dictionary_setdebugpublish(nullptr);
    // The first n comes before a dictionary is made, so the hook is told the standing count
    // without waiting for a change. Creating then gives n + 1, and freeing gives n again.
    EXPECT_EQ(published, (std::vector<long>{n, n + 1, n}));
}

TEST_F(DictTest, TheClassAnswersItsMethodsByName)
{
    auto *d = static_cast<dictionary *>(object_new(gensym("nobox"), gensym("dictionary")));
    ASSERT_NE(d, nullptr);
    // The method takes its float by address, unlike dictionary_appendfloat, which takes the value.
    // The long below is widened to intptr_t and passed directly.
    double half = 0.5;
    EXPECT_EQ((t_max_err)(intptr_t)object_method(d, gensym("appendfloat"), k("f"), &half), 0);
    EXPECT_EQ((t_max_err)(intptr_t)object_method(d, gensym("appendlong"), k("l"), (intptr_t)4), 0);
    EXPECT_EQ((t_atom_long)(intptr_t)object_method(d, gensym("getentrycount")), 2);
    double f = 0;
    EXPECT_EQ((t_max_err)(intptr_t)object_method(d, gensym("getfloat"), k("f"), &f), 0);
    EXPECT_EQ(f, 0.5);
    // The generic clone goes through the class and must still give the same keys in the same
    // order.
    void *c = object_clone(d);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(order(static_cast<dictionary *>(c)), (std::vector<std::string>{"f", "l"}));
    object_free(c);
    object_free(d);
}

TEST_F(DictTest, EveryAllocationFailingLeavesDictionariesWhole)
{
    TYX_NEEDS_FAILPOINTS();
    // Storing, replacing and cloning with each allocation failing in turn:
    // either the call works or it reports failure, and nothing leaks.
    long allocations = tyxtest::each_allocation_failing([&](long nth) {
        Dict d;
        // Stored before the failpoint is set, so keep is there to be replaced in whichever round
        // runs.
        dictionary_appendlong(d, k("keep"), 1);
        bool failed;
        dictionary *c = nullptr;
        t_max_err stored, replaced;
        {
            // The failpoint lives as long as this block, so the checks and the clean-up after it
            // run without forced failures.
            tyxtest::Failing f(tyxtest::site::alloc, nth);
            atom two[] = {L(1), L(2)};
            stored = dictionary_appendatoms(d, k("list"), 2, two);
            replaced = dictionary_appendstring(d, k("keep"), "text");
            // May be null when its own allocation fails. When storing it fails, ownership has not
            // passed to d, so it is freed here or it would leak.
            dictionary *nested = dictionary_new();
            if (nested && dictionary_appenddictionary(d, k("nested"),
                                                      reinterpret_cast<object *>(nested)) != 0)
                object_free(nested);
            c = dictionary_clone(d);
            // Read while f still exists, because the result is needed after the block, both for
            // the checks and as the lambda's answer.
            failed = f.failed() > 0;
        }
        // In a round without failures keep was replaced by a text and so moved behind list, and
        // nested came last.
        if (!failed) {
            EXPECT_EQ(stored, 0);
            EXPECT_EQ(replaced, 0);
            EXPECT_EQ(order(c), (std::vector<std::string>{"list", "keep", "nested"}));
        }
        // A round may fail in a later step, so the list is judged by its own return code: a store
        // that reported success must have left a whole array.
        if (stored == 0) {
            EXPECT_EQ(dictionary_entryisatomarray(d, k("list")), 1);
        }
        if (c)
            object_free(c);
        return failed;
    });
    // Guards against a run that passes merely because hardly any allocation was made to fail.
    EXPECT_GT(allocations, 10);
}
