// The older dict and dictarray: first match wins, the number conversions of
// the getters, growth of a dictarray by its setters, and the ownership of
// object values (freed with their entry or array, exactly once).
#include "kernel/containers_fixture.h"
#include "support/fixture.h"

#include "kernel/containers/olddict_internal.h"
#include "support/atoms.h"
#include "tyx/linklist.h"

using namespace containers_test;
using tyxtest::F;
using tyxtest::L;
using tyxtest::O;
using tyxtest::S;

namespace {

// Results checked throughout: 0 is success, -1 means there is nothing to read (absent key, index
// out of range, or an atom that holds no dictarray), and -2 means the value is there but has the
// wrong type.
class OldDict : public tyxtest::KernelTest {};

} // namespace

TEST_F(OldDict, RepeatedKeysKeepBothAndTheFirstWins)
{
    linklist *d = dict_new(nullptr);
    ASSERT_NE(d, nullptr);
    // the list's append result: its new count
    EXPECT_EQ(dict_appendlong(d, "k", 1), 1);
    // The count reaches 2 because appending does not replace the entry already stored under "k"; a
    // lookup still stops at the value 1.
    EXPECT_EQ(dict_appendlong(d, "k", 2), 2);
    EXPECT_EQ(dict_getentrycount(d), 2);
    t_atom_long v = 0;
    EXPECT_EQ(dict_getlong(d, "k", &v), 0);
    EXPECT_EQ(v, 1);
    atom a;
    EXPECT_EQ(dict_getatom2(d, gensym("k"), &a), 0);
    EXPECT_EQ(a.a_w.w_long, 1);
    EXPECT_EQ(dict_getatom(d, "missing", &a), -1);
    object_free(d);
}

TEST_F(OldDict, GettersConvertNumbersAndRefuseOtherTypes)
{
    linklist *d = dict_new(nullptr);
    dict_appendfloat(d, "up", 2.9);
    dict_appendfloat(d, "down", -2.9);
    dict_appendlong(d, "n", 7);
    dict_appendsym(d, "s", gensym("foo"));
    atom given = S("bar");
    dict_appendatom(d, "a", &given);

    // Each row gives a key, the expected result and the expected output. Floats are cut toward
    // zero, so -2.9 reads as -2, where rounding down would give -3. The 99 in the failing rows is
    // the preset of v, which a refused read must leave alone.
    struct {
        const char *key;
        t_max_err err;
        t_atom_long value;
    } longs[] = {{"up", 0, 2}, {"down", 0, -2}, {"n", 0, 7}, {"s", -2, 99}, {"none", -1, 99}};
    for (const auto &c : longs) {
        t_atom_long v = 99;
        EXPECT_EQ(dict_getlong(d, c.key, &v), c.err) << c.key;
        EXPECT_EQ(v, c.value) << c.key;
    }
    double f = 0;
    EXPECT_EQ(dict_getfloat(d, "n", &f), 0);
    EXPECT_DOUBLE_EQ(f, 7.0);
    EXPECT_EQ(dict_getfloat(d, "up", &f), 0);
    // The tolerance allows for single-precision storage, in which 2.9 becomes about 2.9000001; 7
    // converts exactly, so it is compared more strictly above.
    EXPECT_NEAR(f, 2.9, 1e-6);
    EXPECT_EQ(dict_getfloat(d, "s", &f), -2);
    EXPECT_EQ(dict_getfloat(d, "none", &f), -1);

    symbol *s = nullptr;
    EXPECT_EQ(dict_getsym(d, "s", &s), 0);
    EXPECT_EQ(s, gensym("foo"));
    // An entry appended as a whole atom reads back just like one appended through the typed call.
    EXPECT_EQ(dict_getsym(d, "a", &s), 0);
    EXPECT_EQ(s, gensym("bar"));
    EXPECT_EQ(dict_getsym(d, "n", &s), -2);
    EXPECT_EQ(dict_getsym(d, "none", &s), -1);
    object_free(d);
}

TEST_F(OldDict, NestedDictsAndArraysAreRecognisedAndFreedWithTheirEntries)
{
    // The counter outlives a single test, so it is cleared before any counted object is made.
    freed() = 0;
    atom inner_atom;
    // The atom passed in receives the new dict as an object value, which is what lets it be stored
    // as an entry of another dict below.
    linklist *inner = dict_new(&inner_atom);
    ASSERT_EQ(inner_atom.a_type, A_OBJ);
    EXPECT_EQ(inner_atom.a_w.w_obj, reinterpret_cast<object *>(inner));
    atom owned = O(new_counted());
    dict_appendatom(inner, "obj", &owned);

    atom arr;
    dictarray_new(0, nullptr, &arr);
    linklist *d = dict_new(nullptr);
    dict_appendatom2(d, gensym("dict"), &inner_atom);
    dict_appendatom2(d, gensym("array"), &arr);
    dict_appendlong(d, "n", 1);

    EXPECT_EQ(dict_entryisdict(d, gensym("dict")), 1);
    EXPECT_EQ(dict_entryisarray(d, gensym("dict")), 0);
    EXPECT_EQ(dict_entryisarray(d, gensym("array")), 1);
    EXPECT_EQ(dict_entryisdict(d, gensym("array")), 0);
    EXPECT_EQ(dict_entryisdict(d, gensym("n")), 0);
    EXPECT_EQ(dict_entryisarray(d, gensym("none")), 0);

    object_free(d); // frees the nested dict, its counted object and the array
    // A count of 0 would mean the nested object leaked, and 2 that it was freed twice.
    EXPECT_EQ(freed(), 1);
}

TEST_F(OldDict, DictarrayGrowsToTheIndexItSetsAndKeepsItsAtoms)
{
    atom init[2] = {L(10), S("x")};
    atom arr;
    dictarray_new(2, init, &arr);
    t_atom_long n = 0;
    EXPECT_EQ(dictarray_getlength(&arr, &n), 0);
    EXPECT_EQ(n, 2);

    // Setting index 5 in an array of two makes the length 6: the old atoms stay at 0 and 1, and 2
    // to 4 are filled as empty.
    dictarray_setlong(&arr, 5, 55);
    EXPECT_EQ(dictarray_getlength(&arr, &n), 0);
    EXPECT_EQ(n, 6);
    t_atom_long v = 0;
    EXPECT_EQ(dictarray_getlong(&arr, 5, &v), 0);
    EXPECT_EQ(v, 55);
    EXPECT_EQ(dictarray_getlong(&arr, 0, &v), 0);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(dictarray_gettype(&arr, 3), A_NOTHING); // between the old end and the index
    symbol *s = nullptr;
    EXPECT_EQ(dictarray_getsym(&arr, 1, &s), 0);
    EXPECT_EQ(s, gensym("x"));
    EXPECT_EQ(dictarray_getsym(&arr, 0, &s), -2);
    EXPECT_EQ(dictarray_getlong(&arr, 1, &v), -2);

    dictarray_setsym(&arr, 0, gensym("first"));
    // Index 2 is one of the empty slots, so this set fills it without growth; -3.75 then reads as
    // the integer -3.
    atom f = F(-3.75f);
    dictarray_setatom(&arr, 2, &f);
    EXPECT_EQ(dictarray_getlong(&arr, 2, &v), 0);
    EXPECT_EQ(v, -3);
    atom got;
    EXPECT_EQ(dictarray_getatom(&arr, 0, &got), 0);
    EXPECT_EQ(got.a_w.w_sym, gensym("first"));

    // bad indexes: getters refuse, setters do nothing
    EXPECT_EQ(dictarray_getlong(&arr, 6, &v), -1);
    EXPECT_EQ(dictarray_getlong(&arr, -1, &v), -1);
    EXPECT_EQ(dictarray_getatom(&arr, 6, &got), -1);
    EXPECT_EQ(dictarray_gettype(&arr, -1), 0);
    // The setter's result is not checked here, so the unchanged length of 6 is the evidence that
    // the index was refused.
    dictarray_setlong(&arr, -1, 1);
    EXPECT_EQ(dictarray_getlength(&arr, &n), 0);
    EXPECT_EQ(n, 6);
    object_free(arr.a_w.w_obj);
}

TEST_F(OldDict, DictarrayOperationsOnOtherAtomsDoNothing)
{
    linklist *list = linklist_new();
    // The last two cases are object atoms: one null, one a real object of another class. Checking
    // the atom's type alone would let both through.
    atom cases[] = {L(1), S("x"), O(nullptr), O(list)};
    for (atom &a : cases) {
        atom before = a;
        t_atom_long n = 77;
        EXPECT_EQ(dictarray_getlength(&a, &n), -1);
        EXPECT_EQ(n, 77);
        EXPECT_EQ(dictarray_gettype(&a, 0), 0);
        t_atom_long v;
        EXPECT_EQ(dictarray_getlong(&a, 0, &v), -1);
        dictarray_setlong(&a, 0, 5);
        EXPECT_EQ(a.a_type, before.a_type);
    }
    // The setter must not have treated the plain list as a dictarray and added to it.
    EXPECT_EQ(linklist_getsize(list), 0);
    object_free(list);
}

TEST_F(OldDict, DictarrayFreesTheObjectsItHolds)
{
    freed() = 0;
    atom arr;
    dictarray_new(0, nullptr, &arr);
    atom a = O(new_counted()), b = O(new_counted());
    dictarray_setatom(&arr, 0, &a);
    // Going from index 0 to 3 leaves empty slots at 1 and 2, which freeing the array has to pass
    // over while still releasing both objects.
    dictarray_setatom(&arr, 3, &b);
    object_free(arr.a_w.w_obj);
    EXPECT_EQ(freed(), 2);
}

TEST_F(OldDict, DictarrayRefusesAnIndexWhoseSizeOverflows)
{
    atom arr;
    dictarray_new(1, nullptr, &arr);
    // The index itself fits in a signed 32-bit integer, but the byte size of that many atoms does
    // not. The array must keep its length of 1.
    dictarray_setlong(&arr, 0x7FFFFFF0, 1);
    t_atom_long n = 0;
    EXPECT_EQ(dictarray_getlength(&arr, &n), 0);
    EXPECT_EQ(n, 1);
    object_free(arr.a_w.w_obj);
}
