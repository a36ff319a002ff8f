// Atom arrays: setting, reading, appending, removing, copies that share and
// clones that do not, and the class's methods.
#include "kernel/dictionary_fixture.h"

#include "kernel/containers_fixture.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"

using namespace dicttest;
using tyxtest::L;
using tyxtest::O;
using tyxtest::S;

namespace {

// Takes the w_long word of each atom without looking at its type, so it suits arrays of longs
// alone. If atomarray_getatoms fails, the result is an empty vector, just as for an empty array.
std::vector<t_atom_long> longs(atomarray *a)
{
    std::vector<t_atom_long> out;
    t_atom_long n = 0;
    atom *av = nullptr;
    // The atoms are read in place from the array's own block, so there is nothing to free here.
    if (atomarray_getatoms(a, &n, &av) == 0)
        for (t_atom_long i = 0; i < n; ++i)
            out.push_back(av[i].a_w.w_long);
    return out;
}

class AtomArrayTest : public DictTest {};

// Owns an array for one scope, so it is freed even when an ASSERT leaves the test early. The
// conversion operator lets an Arr be passed straight to the atomarray functions.
struct Arr {
    atomarray *a;
    explicit Arr(std::initializer_list<atom> atoms) : a(array_of(atoms)) {}
    // Objects held in the atoms are not freed along with the array. A test that puts objects in,
    // as the duplicate and clone test does, frees them itself.
    ~Arr() { object_free(a); }
    operator atomarray *() const { return a; }
};

} // namespace

TEST_F(AtomArrayTest, RemovesByIndex)
{
    // Index 4 equals the size and -1 lies below the range; both must leave the four atoms as they
    // were. The other rows take out a middle, the first and the last atom.
    struct Case {
        t_atom_long index;
        std::vector<t_atom_long> want;
    } cases[] = {{1, {10, 30, 40}},
                 {0, {20, 30, 40}},
                 {3, {10, 20, 30}},
                 {4, {10, 20, 30, 40}},
                 {-1, {10, 20, 30, 40}}};
    for (const Case &c : cases) {
        Arr a{L(10), L(20), L(30), L(40)};
        atomarray_chuckindex(a, c.index);
        EXPECT_EQ(longs(a), c.want) << c.index;
        EXPECT_EQ(atomarray_getsize(a), static_cast<t_atom_long>(c.want.size()));
    }
    // Removing the last remaining atom must leave an array that can still grow, so an append
    // follows the removal.
    Arr one{L(1)};
    atomarray_chuckindex(one, 0);
    EXPECT_EQ(atomarray_getsize(one), 0);
    atomarray_appendatom(one, &(const atom &)L(2));
    EXPECT_EQ(longs(one), (std::vector<t_atom_long>{2}));
}

TEST_F(AtomArrayTest, ReadsAndAppends)
{
    // The steps below build on one another, so their order matters: 1 2 grows to 1 2 3 4 3, is
    // doubled, is set to 4 3, is cleared and ends as 3 4.
    Arr a{L(1), L(2)};
    // A symbol serves as the marker because a read that wrote a long by mistake would replace it.
    // Index 2 equals the size and is already out of range.
    atom out = S("untouched");
    for (t_atom_long bad : {-1, 2, 100})
        EXPECT_EQ(atomarray_getindex(a, bad, &out), -1) << bad;
    EXPECT_EQ(out.a_w.w_sym, k("untouched"));
    EXPECT_EQ(atomarray_getindex(a, 1, &out), 0);
    EXPECT_EQ(out.a_w.w_long, 2);
    EXPECT_EQ(atomarray_getindex(a, 0, nullptr), -1);
    EXPECT_EQ(atomarray_getindex(nullptr, 0, &out), -1);

    atom more[] = {L(3), L(4)};
    atomarray_appendatoms(a, 2, more);
    // The array name decays to a pointer to its first atom, so this appends the 3 alone.
    atomarray_appendatom(a, more);
    EXPECT_EQ(longs(a), (std::vector<t_atom_long>{1, 2, 3, 4, 3}));
    // Appending the array's own atoms, which move as the block grows.
    t_atom_long n = 0;
    atom *own = nullptr;
    atomarray_getatoms(a, &n, &own);
    atomarray_appendatoms(a, n, own);
    EXPECT_EQ(longs(a), (std::vector<t_atom_long>{1, 2, 3, 4, 3, 1, 2, 3, 4, 3}));
    // Setting from the array's own block.
    atomarray_getatoms(a, &n, &own);
    // The pointer was fetched again because the append may have moved the block. Of the ten atoms,
    // own + 3 is the second 2 places before the first 1 2 repeat: the values 4 and 3. Source and
    // target are the same block, so the atoms must survive the resize.
    EXPECT_EQ(atomarray_setatoms(a, 2, own + 3), 0);
    EXPECT_EQ(longs(a), (std::vector<t_atom_long>{4, 3}));

    atomarray_clear(a);
    EXPECT_EQ(atomarray_getsize(a), 0);
    // After a clear the array must report a null pointer, not the address of its former block.
    atomarray_getatoms(a, &n, &own);
    EXPECT_EQ(own, nullptr);
    atomarray_appendatoms(a, 2, more);
    EXPECT_EQ(longs(a), (std::vector<t_atom_long>{3, 4}));

    atom mine[1];
    atom *p = mine;
    n = 1;
    // With a caller's array, n is the room on entry and the number copied on return: room for one
    // takes the 3 and drops the 4.
    EXPECT_EQ(atomarray_copyatoms(a, &n, &p), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(mine[0].a_w.w_long, 3);
    n = 0;
    p = nullptr;
    // A count of 0 with a null pointer asks for a new block, sized for both atoms, which the
    // caller must free.
    EXPECT_EQ(atomarray_copyatoms(a, &n, &p), 0);
    EXPECT_EQ(n, 2);
    sysmem_freeptr(p);

    t_atom_long sum = 0;
    // The callback gets the test's own pointer as its second argument and adds into sum through
    // it: 3 + 4 = 7. It returns 0 for both atoms, and both are visited.
    atomarray_funall(
        a,
        [](atom *x, void *s) -> t_atom_long {
            *static_cast<t_atom_long *>(s) += x->a_w.w_long;
            return 0;
        },
        &sum);
    EXPECT_EQ(sum, 7);
}

TEST_F(AtomArrayTest, DuplicateSharesObjectsCloneCopiesThem)
{
    dictionary *one = dictionary_new(), *two = dictionary_new();
    // The entry "n" lets the test tell a real copy of the dictionary from a new, empty one.
    dictionary_appendlong(one, k("n"), 1);
    Arr a{O(one), O(two)};
    atomarray *dup = atomarray_duplicate(a);
    atomarray *cl = atomarray_clone(a);
    atom x{}, y{};
    atomarray_getindex(dup, 0, &x);
    EXPECT_EQ(x.a_w.w_obj, reinterpret_cast<object *>(one));
    atomarray_getindex(cl, 0, &y);
    EXPECT_NE(y.a_w.w_obj, reinterpret_cast<object *>(one));
    EXPECT_TRUE(atomisdictionary(&y));
    EXPECT_EQ(dictionary_hasentry(reinterpret_cast<dictionary *>(y.a_w.w_obj), k("n")), 1);
    atomarray_getindex(a, 1, &x);
    EXPECT_EQ(x.a_w.w_obj, reinterpret_cast<object *>(two)); // the source keeps its own
    // Through the class, as dictionaries clone their values.
    auto *cl2 = static_cast<atomarray *>(object_clone(a));
    ASSERT_NE(cl2, nullptr);
    EXPECT_EQ(atomarray_getsize(cl2), 2);

    // The dictionaries inside the two clones are new objects known to nobody else, so they go
    // first, while the arrays can still list them. The duplicate holds the same pointers as the
    // source, so for it just the array is freed.
    for (atomarray *c : {cl, cl2}) {
        t_atom_long n = 0;
        atom *av = nullptr;
        atomarray_getatoms(c, &n, &av);
        for (t_atom_long i = 0; i < n; ++i)
            object_free(av[i].a_w.w_obj);
        object_free(c);
    }
    object_free(dup);
    object_free(one);
    object_free(two);

    containers_test::counted *plain = containers_test::new_counted(1);
    // The first two atoms cannot be cloned, the second because it holds no object at all. Each is
    // reported with its class name, and a null object gives <NULL>.
    Arr b{O(plain), O(nullptr), L(3)};
    testing::internal::CaptureStdout();
    atomarray *cb = atomarray_clone(b);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("atomarray_clone: non-clonable entity; class is ct_counted"),
              std::string::npos);
    EXPECT_NE(out.find("atomarray_clone: non-clonable entity; class is <NULL>"), std::string::npos);
    // An atom that could not be cloned keeps its place and its object type but holds null, so the
    // clone never points at the source's object.
    atomarray_getindex(cb, 0, &x);
    EXPECT_EQ(x.a_type, A_OBJ);
    EXPECT_EQ(x.a_w.w_obj, nullptr);
    object_free(cb);
    object_free(&plain->ob);
}

TEST_F(AtomArrayTest, AnswersItsMethodsByName)
{
    // The zeros are cast to intptr_t so that they are passed at pointer width.
    auto *a = static_cast<atomarray *>(
        object_new(gensym("nobox"), gensym("atomarray"), (intptr_t)0, (intptr_t)0));
    ASSERT_NE(a, nullptr);
    atom two[] = {L(5), L(6)};
    // Results come back in a pointer, so they are cast to intptr_t before being narrowed.
    EXPECT_EQ((t_max_err)(intptr_t)object_method(a, gensym("setvalueof"), (intptr_t)2, two), 0);
    EXPECT_EQ((t_atom_long)(intptr_t)object_method(a, gensym("getsize")), 2);
    t_atom_long n = 0;
    atom *av = nullptr;
    EXPECT_EQ((t_max_err)(intptr_t)object_method(a, gensym("getvalueof"), &n, &av), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(av[1].a_w.w_long, 6);
    // Started with count 0 and a null pointer, "getvalueof" hands out a block that the caller must
    // free, unlike atomarray_getatoms, which lends the array's own.
    sysmem_freeptr(av);
    object_free(a);
}
