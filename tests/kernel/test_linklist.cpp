// Linked list: ordering operations, visits that remove items, sorting,
// ownership, the cursor, and many threads on one list.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kernel/containers/linklist_internal.h"
#include "kernel/containers_fixture.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace containers_test;

namespace {

// Items are the addresses of these characters, so lists print as strings.
char g_items[] = "abcdefghijklmnopqrstuvwxyz";
// Takes a lowercase letter: it('c') is &g_items[2]. The same letter gives the same address each
// time, so tests can compare items by pointer.
void *it(char c) { return &g_items[c - 'a']; }

// A list under test together with its lifetime. Items are flagged as plain data by default,
// because they point into static storage and must not be freed as objects when the list goes.
struct List {
    linklist *l;
    explicit List(const char *items = "", int32_t flags = OBJ_FLAG_DATA)
    {
        // Comes before linklist_new so that a test which begins with a List needs no start call of
        // its own.
        tyx_test_start();
        l = linklist_new();
        linklist_flags(l, flags);
        for (const char *p = items; *p; ++p)
            linklist_append(l, it(*p));
    }
    ~List()
    {
        if (l)
            object_free(l);
    }
    // Reads each item as a character and prints a null item as '0', so it suits lists filled
    // through it() and not those holding ints or objects.
    std::string str() const
    {
        std::string s;
        for (llelem *e = l->l_head; e; e = e->next)
            s += e->thing ? *static_cast<char *>(e->thing) : '0';
        return s;
    }
    // the links agree in both directions and with the count
    bool consistent() const
    {
        // One forward walk checks both directions: each prev must be the element just left, and
        // the last one reached must be the tail. For an empty list prev stays null, so the tail
        // must be null and the count 0. The walk takes no lock, so no other thread may be changing
        // the list.
        int n = 0;
        llelem *prev = nullptr;
        for (llelem *e = l->l_head; e; e = e->next, ++n) {
            if (e->prev != prev)
                return false;
            prev = e;
        }
        return prev == l->l_tail && n == l->l_count;
    }
};

} // namespace

TEST(Linklist, EmptyAndOutOfRangeReads)
{
    List x("pqr");
    EXPECT_EQ(linklist_getindex(x.l, -1), nullptr);
    EXPECT_EQ(linklist_getindex(x.l, 3), nullptr);
    EXPECT_EQ(linklist_getindex(x.l, 2), it('r'));
    EXPECT_EQ(linklist_objptr2index(x.l, nullptr), -1);
    EXPECT_EQ(linklist_objptr2index(x.l, it('z')), -1);
    EXPECT_EQ(linklist_objptr2index(x.l, it('q')), 1);
    void *arr[3] = {};
    // The bound of 2 is kept although the list has three items, so the third slot stays null.
    EXPECT_EQ(linklist_makearray(x.l, arr, 2), 2);
    EXPECT_EQ(arr[0], it('p'));
    EXPECT_EQ(arr[1], it('q'));
    EXPECT_EQ(arr[2], nullptr);
    List empty;
    // An empty list answers -1 here, not a count of 0.
    EXPECT_EQ(linklist_makearray(empty.l, arr, 2), -1);
    // Append returns the size after the insertion, so the first item gives 1.
    EXPECT_EQ(linklist_append(empty.l, it('a')), 1);
    // a null list answers without touching anything
    EXPECT_EQ(linklist_getsize(nullptr), 0);
    EXPECT_EQ(linklist_append(nullptr, it('a')), -1);
    EXPECT_EQ(linklist_getindex(nullptr, 0), nullptr);
}

// An index past the end appends and a negative one goes to the front; the result is where the item
// really landed. On "pqr", index 7 gives 3 and index -5 gives 0.
TEST(Linklist, InsertIndexTable)
{
    struct Case {
        const char *start;
        t_atom_long index;
        t_atom_long result;
        const char *after;
    } cases[] = {
        {"", 0, 0, "n"},        {"", 5, 0, "n"},       {"pqr", 7, 3, "pqrn"}, {"pqr", 3, 3, "pqrn"},
        {"pqr", -5, 0, "npqr"}, {"pqr", 0, 0, "npqr"}, {"pqr", 1, 1, "pnqr"}, {"pqr", 2, 2, "pqnr"},
    };
    for (const Case &c : cases) {
        List x(c.start);
        EXPECT_EQ(linklist_insertindex(x.l, it('n'), c.index), c.result)
            << c.start << " @" << c.index;
        EXPECT_EQ(x.str(), c.after) << c.start << " @" << c.index;
        EXPECT_TRUE(x.consistent());
    }
}

// A positive count moves items from the tail to the head, and counts wrap at the length. On "pqr",
// 4 acts as 1 and gives "rpq"; on "pqrs", 1000000001 leaves remainder 1 and gives "spqr". The huge
// count also shows that the work does not grow with it.
TEST(Linklist, RotateTable)
{
    struct Case {
        const char *start;
        t_atom_long n;
        const char *after;
    } cases[] = {
        {"", 1, ""},         {"", -1, ""},
        {"p", 1, "p"},       {"p", -3, "p"},
        {"pq", 1, "qp"},     {"pq", -1, "qp"},
        {"pq", 2, "pq"},     {"pqr", 1, "rpq"},
        {"pqr", -1, "qrp"},  {"pqr", 4, "rpq"},
        {"pqr", -4, "qrp"},  {"pqr", 0, "pqr"},
        {"pqrs", 2, "rspq"}, {"pqrs", 1000000001, "spqr"},
    };
    for (const Case &c : cases) {
        List x(c.start);
        linklist_rotate(x.l, c.n);
        EXPECT_EQ(x.str(), c.after) << c.start << " by " << c.n;
        EXPECT_TRUE(x.consistent());
    }
}

TEST(Linklist, ReverseSwapAndFind)
{
    List x("pqr");
    linklist_reverse(x.l);
    EXPECT_EQ(x.str(), "rqp");
    // Appending after the reversal shows that the tail was updated too: with a stale tail the new
    // item would land in the wrong place.
    linklist_append(x.l, it('s'));
    EXPECT_EQ(x.str(), "rqps");
    EXPECT_TRUE(x.consistent());

    // element flags stay with the elements when items are swapped
    List f("pq");
    linklist_objptrflags(f.l, it('p'), OBJ_FLAG_REF);
    linklist_swap(f.l, 0, 1);
    EXPECT_EQ(f.str(), "qp");
    // The flag was set while p was in the first element. After the swap q sits there, so q now
    // answers with it.
    EXPECT_EQ(f.l->l_head->flags, OBJ_FLAG_REF);
    EXPECT_EQ(linklist_getobjptrflags(f.l, it('q')), OBJ_FLAG_REF);

    struct Find {
        const char *items;
        char want;
        t_atom_long index;
    } finds[] = {
        {"pqr", 'p', 0}, {"pqr", 'r', 2}, {"pqr", 'z', -1}, {"", 'p', -1}, {"pqp", 'p', 0}};
    for (const Find &c : finds) {
        List y(c.items);
        // Preset to a real item, so a failed search has to write null itself for the check below
        // to pass.
        void *out = it('z');
        EXPECT_EQ(linklist_findfirst(y.l, &out, (linklist_test)linklist_match, it(c.want)),
                  c.index);
        EXPECT_EQ(out, c.index >= 0 ? it(c.want) : nullptr);
    }
}

// Equal indices change nothing, and if either index is outside 0 to 2 neither item moves.
TEST(Linklist, SwapTable)
{
    struct Case {
        t_atom_long a, b;
        const char *after;
    } cases[] = {{0, 2, "rqp"}, {2, 0, "rqp"},  {1, 1, "pqr"},
                 {0, 3, "pqr"}, {-1, 0, "pqr"}, {0, 1, "qpr"}};
    for (const Case &c : cases) {
        List x("pqr");
        linklist_swap(x.l, c.a, c.b);
        EXPECT_EQ(x.str(), c.after) << c.a << "," << c.b;
    }
}

TEST(Linklist, InsertAndMoveAroundReferences)
{
    List x("pqr");
    llelem *e = linklist_insertafterobjptr(x.l, it('n'), it('r'));
    ASSERT_NE(e, nullptr);
    // Inserting after the last item has to move the tail along, just as the next insertion, before
    // the first item, has to move the head.
    EXPECT_EQ(x.l->l_tail, e);
    EXPECT_EQ(linklist_insertbeforeobjptr(x.l, it('m'), it('p')), x.l->l_head);
    EXPECT_EQ(x.str(), "mpqrn");
    // The reference z is not in the list, so nothing is inserted; the strings compared below would
    // show a stray a.
    EXPECT_EQ(linklist_insertafterobjptr(x.l, it('a'), it('z')), nullptr);
    EXPECT_NE(linklist_moveafterobjptr(x.l, it('m'), it('n')), nullptr);
    EXPECT_EQ(x.str(), "pqrnm");
    EXPECT_NE(linklist_movebeforeobjptr(x.l, it('m'), it('p')), nullptr);
    EXPECT_EQ(x.str(), "mpqrn");
    // Moving an item next to itself is accepted as no change and returns the element it already
    // has.
    EXPECT_EQ(linklist_moveafterobjptr(x.l, it('q'), it('q')),
              linklist_objptr2nodeptr(x.l, it('q')));
    // A missing reference must be noticed before q is unlinked, or q would be lost from the list.
    EXPECT_EQ(linklist_moveafterobjptr(x.l, it('q'), it('z')), nullptr);
    EXPECT_EQ(x.str(), "mpqrn");
    EXPECT_TRUE(x.consistent());
}

namespace {
// sorts characters by letter, ignoring case; equal keys may stay in order
t_atom_long by_letter(void *a, void *b)
{
    // Setting bit 0x20 folds ASCII capitals to small letters, for example 'A' 0x41 to 'a' 0x61.
    // Accepting equal letters is what lets the sort keep their order.
    return (*static_cast<char *>(a) | 0x20) <= (*static_cast<char *>(b) | 0x20);
}
// Rejects equal letters, so a merge takes the right-hand one of an equal pair first.
t_atom_long by_letter_strict(void *a, void *b)
{
    return (*static_cast<char *>(a) | 0x20) < (*static_cast<char *>(b) | 0x20);
}
} // namespace

TEST(Linklist, SortIsStableWithANonStrictCompare)
{
    // Items are addresses in this array and are appended from left to right, so among equal
    // letters a lower address means appended earlier. The stability check below rests on that.
    static char data[] = "bAaCcBaDb";
    tyx_test_start();
    linklist *l = linklist_new();
    linklist_flags(l, OBJ_FLAG_DATA);
    for (char *p = data; *p; ++p)
        linklist_append(l, p);
    linklist_sort(l, by_letter);
    std::string got;
    std::vector<char *> order;
    for (llelem *e = l->l_head; e; e = e->next) {
        got += *static_cast<char *>(e->thing);
        order.push_back(static_cast<char *>(e->thing));
    }
    EXPECT_EQ(got, "AaabBbCcD");
    // equal letters keep the order they were appended in
    for (size_t i = 1; i < order.size(); ++i) {
        char a = *order[i - 1] | 0x20, b = *order[i] | 0x20;
        EXPECT_LE(a, b);
        if (a == b) {
            EXPECT_LT(order[i - 1], order[i]) << "at " << i;
        }
    }
    EXPECT_EQ(l->l_head->prev, nullptr);
    EXPECT_EQ(l->l_tail->next, nullptr);
    int n = 0;
    // Counts backwards from the tail, since the forward walk above would not notice prev links
    // left over from before the sort.
    for (llelem *e = l->l_tail; e; e = e->prev)
        ++n;
    EXPECT_EQ(n, 9);
    object_free(l);

    // a strict compare puts the later of two equal items first
    static char two[] = "aA";
    List s;
    linklist_append(s.l, &two[0]);
    linklist_append(s.l, &two[1]);
    linklist_sort(s.l, by_letter_strict);
    // For the pair a, A the strict compare answers false, so the right-hand item is taken and A
    // comes to the head.
    EXPECT_EQ(s.l->l_head->thing, &two[1]);
}

namespace {
// The merge sort as pass after pass over the list: runs of 1, 2, 4 and so on
// from the head, each merged with the run after it (left taken when the
// compare accepts the pair). The order it leaves, for any compare, is the
// one the list's sort must leave.
std::vector<int *> passes(std::vector<int *> v, t_atom_long (*cmp)(void *, void *))
{
    // With no items or one the loop is never entered and the input comes back unchanged.
    for (size_t k = 1; k < v.size(); k *= 2) {
        std::vector<int *> out;
        for (size_t x = 0; x < v.size(); x += 2 * k) {
            // Both ends are clipped to the size, so a short last run merges normally or finds no
            // partner. With five items and k = 2, the first step merges 0 to 1 with 2 to 3, and
            // the second has item 4 alone with an empty right run.
            size_t l = x, le = std::min(x + k, v.size()), r = le,
                   re = std::min(x + 2 * k, v.size());
            while (l < le || r < re) {
                if (l == le)
                    out.push_back(v[r++]);
                else if (r == re || cmp(v[l], v[r]))
                    out.push_back(v[l++]);
                else
                    out.push_back(v[r++]);
            }
        }
        v = out;
    }
    return v;
}
t_atom_long ints_le(void *a, void *b) { return *static_cast<int *>(a) <= *static_cast<int *>(b); }
t_atom_long ints_lt(void *a, void *b) { return *static_cast<int *>(a) < *static_cast<int *>(b); }
// Not an order at all: only the exact pairs and their order decide.
t_atom_long ints_odd(void *a, void *b)
{
    // For values 1 and 2, 7 + 6 = 13 leaves 3 and is rejected; the other way round, 14 + 3 = 17
    // leaves 2 and is rejected as well. No sorted order exists, so the result depends on which
    // pairs are compared and which item is on the left.
    return (*static_cast<int *>(a) * 7 + *static_cast<int *>(b) * 3) % 5 < 2;
}
} // namespace

TEST(Linklist, SortMergesTheRunsOfPassesOverTheList)
{
    tyx_test_start();
    // A fixed seed gives the same keys on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition.
    uint32_t seed = 12345;
    // Lengths at and next to powers of two exercise full runs, runs cut short and a last run with
    // no partner.
    for (int n : {0, 1, 2, 3, 5, 7, 8, 9, 13, 31, 33, 64, 100, 257, 1000}) {
        std::vector<int> keys(static_cast<size_t>(n));
        for (int &k : keys) {
            seed = seed * 1103515245u + 12345u;
            // Keys go from 0 to 6, so at length 1000 some key occurs at least 143 times.
            k = int((seed >> 16) % 7); // many equal keys
        }
        for (auto cmp : {ints_le, ints_lt, ints_odd}) {
            SCOPED_TRACE(n);
            List x;
            std::vector<int *> items;
            // By reference, because the items are the addresses of the keys themselves; keys must
            // not be resized while the list is in use.
            for (int &k : keys) {
                items.push_back(&k);
                linklist_append(x.l, &k);
            }
            linklist_sort(x.l, cmp);
            std::vector<int *> got;
            for (llelem *e = x.l->l_head; e; e = e->next)
                got.push_back(static_cast<int *>(e->thing));
            // Compares addresses and not values, so two equal keys in the wrong order count as a
            // failure.
            EXPECT_EQ(got, passes(items, cmp));
            EXPECT_TRUE(x.consistent());
        }
    }
}

TEST(Linklist, InsertSortedGoesBeforeEqualItems)
{
    static char data[] = "acA";
    List x;
    linklist_append(x.l, &data[0]);
    linklist_append(x.l, &data[1]);
    // The scan stops at the first item the compare accepts after the new one. 'A' is accepted
    // against 'a' at once, so it lands at index 0.
    EXPECT_EQ(linklist_insert_sorted(x.l, &data[2], by_letter), 0);
    EXPECT_EQ(x.l->l_head->thing, &data[2]);
    // z is accepted before none of the three items, so it goes to the end.
    EXPECT_EQ(linklist_insert_sorted(x.l, it('z'), by_letter), 3);
}

namespace {
// State handed to the visiting functions: l must be the list being visited, since removals go
// through it, and seen collects the order of the visits.
struct Visit {
    linklist *l;
    std::string seen;
    char remove_when; // the item whose visit removes something
    int offset;       // 0: remove the current item, 1: the next one
};
t_atom_long visit_and_remove(void *item, void *data)
{
    auto *v = static_cast<Visit *>(data);
    char c = *static_cast<char *>(item);
    v->seen += c;
    if (c == v->remove_when) {
        // The index is looked up at the moment of removal, because earlier removals may have
        // shifted it.
        t_atom_long i = linklist_objptr2index(v->l, item);
        linklist_deleteindex(v->l, i + v->offset);
    }
    // Zero lets a visit go on; stop_at_r below returns non-zero to end one.
    return 0;
}
} // namespace

TEST(Linklist, VisitWhoseFunctionRemovesTheCurrentOrNextItem)
{
    // Removing the current item loses no visit, while removing the next one means it is not seen.
    // At 'p' with offset 1, q goes before it is reached, leaving "prs" both seen and in the list.
    struct Case {
        char at;
        int offset;
        const char *seen;
        const char *left;
    } cases[] = {
        {'p', 0, "pqrs", "qrs"}, {'q', 0, "pqrs", "prs"}, {'s', 0, "pqrs", "pqr"},
        {'p', 1, "prs", "prs"},  {'q', 1, "pqs", "pqs"},  {'r', 1, "pqr", "pqr"},
    };
    for (const Case &c : cases) {
        List x("pqrs");
        Visit v{x.l, "", c.at, c.offset};
        linklist_funall(x.l, visit_and_remove, &v);
        EXPECT_EQ(v.seen, c.seen) << c.at << "+" << c.offset;
        EXPECT_EQ(x.str(), c.left) << c.at << "+" << c.offset;
        EXPECT_TRUE(x.consistent());
        // A finished visit has to take its own record off the list.
        EXPECT_EQ(x.l->l_visits, nullptr);
    }
}

namespace {
t_atom_long stop_at_r(void *item, void *data)
{
    *static_cast<std::string *>(data) += *static_cast<char *>(item);
    // The item is added before the answer is given, so the r that stops the visit is in the text
    // too.
    return *static_cast<char *>(item) == 'r';
}
// Starts a second visit of the same list from inside the first, at p alone, and puts what it saw
// in parentheses.
t_atom_long nested_visit(void *item, void *data)
{
    auto *v = static_cast<Visit *>(data);
    v->seen += *static_cast<char *>(item);
    if (*static_cast<char *>(item) == 'p') {
        v->seen += '(';
        Visit inner{v->l, "", 'q', 0};
        linklist_funall(v->l, visit_and_remove, &inner);
        v->seen += inner.seen + ')';
    }
    return 0;
}
} // namespace

TEST(Linklist, FunallBreakAndNestedVisits)
{
    List x("pqrs");
    std::string seen;
    // The 1 says that the visit was stopped; it is not the index, which would be 2 for r. A visit
    // that runs to its end gives 0.
    EXPECT_EQ(linklist_funall_break(x.l, stop_at_r, &seen), 1);
    EXPECT_EQ(seen, "pqr");
    seen.clear();
    List y("pq");
    EXPECT_EQ(linklist_funall_break(y.l, stop_at_r, &seen), 0);

    // the inner visit removes q, which the outer visit was about to reach
    List z("pqrs");
    Visit v{z.l, "", 0, 0};
    linklist_funall(z.l, nested_visit, &v);
    // The outer visit sees p, the inner one sees all four items and removes q, then the outer one
    // goes on with r and s.
    EXPECT_EQ(v.seen, "p(pqrs)rs");
    EXPECT_EQ(z.str(), "prs");
}

namespace {
t_atom_long is_vowel_or_null(void *item, void *)
{
    // A null item is answered with 0 before it is read, so it does not match.
    if (!item)
        return 0;
    char c = *static_cast<char *>(item);
    return c == 'a' || c == 'e' || c == 'i';
}
t_atom_long always(void *, void *) { return 1; }
} // namespace

TEST(Linklist, PruneAndFindall)
{
    List x("abcdefghi");
    linklist *found = nullptr;
    linklist_findall(x.l, &found, is_vowel_or_null, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(linklist_getsize(found), 3);
    // The found list belongs to the caller, but its items are static characters. It has to be
    // marked as data before it is freed, or they would be freed as objects.
    linklist_flags(found, OBJ_FLAG_DATA);
    object_free(found);

    linklist_prune(x.l, is_vowel_or_null, nullptr, 1);
    EXPECT_EQ(x.str(), "bcdfgh");
    EXPECT_TRUE(x.consistent());

    List none("bcd");
    // A non-null marker: a search without a match must overwrite it with null, and an untouched
    // result would show.
    linklist *nothing = it('z') ? reinterpret_cast<linklist *>(it('z')) : nullptr;
    linklist_findall(none.l, &nothing, is_vowel_or_null, nullptr);
    EXPECT_EQ(nothing, nullptr);

    // pruning owned objects frees them unless mode bit 1 is set
    freed() = 0;
    List owned("", OBJ_FLAG_OBJ);
    for (int i = 0; i < 3; ++i)
        linklist_append(owned.l, new_counted(i));
    linklist_prune(owned.l, always, nullptr, 0);
    EXPECT_EQ(linklist_getsize(owned.l), 0);
    EXPECT_EQ(freed(), 3);
}

TEST(Linklist, OwnershipFlagsDecideWhatIsFreed)
{
    tyx_test_start();
    // owned objects go with the list; an element flag keeps one item
    freed() = 0;
    linklist *l = linklist_new();
    counted *keep = new_counted(0);
    linklist_append(l, new_counted(1));
    linklist_append(l, keep);
    linklist_append(l, new_counted(2));
    // Freeing the list has to pass over a null item and go on.
    linklist_append(l, nullptr);
    // The flag on the element overrides the ownership of the list, so keep outlives it and the
    // test has to free it.
    linklist_objptrflags(l, keep, OBJ_FLAG_REF);
    object_free(l);
    EXPECT_EQ(freed(), 2);
    EXPECT_EQ(keep->ob.o_magic, TYX_OBJECT_MAGIC);
    object_free(keep);
    EXPECT_EQ(freed(), 3);

    // references and plain data survive a clear
    for (int32_t flags : {OBJ_FLAG_REF, OBJ_FLAG_DATA}) {
        freed() = 0;
        linklist *r = linklist_new();
        linklist_flags(r, flags);
        counted *a = new_counted(1);
        linklist_append(r, a);
        linklist_clear(r);
        EXPECT_EQ(linklist_getsize(r), 0);
        EXPECT_EQ(freed(), 0);
        object_free(r);
        object_free(a);
    }

    // memory blocks are freed as memory (the leak checker sees the rest)
    linklist *m = linklist_new();
    linklist_flags(m, OBJ_FLAG_MEMORY);
    linklist_append(m, sysmem_newptr(32));
    linklist_append(m, sysmem_newptr(8));
    // Returns the index removed and frees that block at once; the other one goes with the list.
    EXPECT_EQ(linklist_deleteindex(m, 1), 1);
    EXPECT_EQ(linklist_deleteindex(m, 5), -1);
    object_free(m);

    // chucking the list leaves every item alive
    freed() = 0;
    linklist *c = linklist_new();
    counted *a = new_counted(1);
    linklist_append(c, a);
    // Disposes of the list itself, so c is not freed or used after this and the test frees just
    // the item.
    linklist_chuck(c);
    EXPECT_EQ(freed(), 0);
    object_free(a);
}

namespace {
// An owned item whose destructor looks itself up in the list that frees it.
linklist *g_home = nullptr;
// 99 is neither -1 nor an index in a list of two, so it shows when the destructor never ran.
t_atom_long g_found_at = 99;
// Calls back into the list in the middle of its removal, so the element must be unlinked first and
// the list must not block its own thread.
void looking_free(counted *x) { g_found_at = linklist_objptr2index(g_home, x); }
} // namespace

TEST(Linklist, ItemDestructorMayUseTheListThatFreesIt)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get(
        [&] { return registered_class("ll_looking", sizeof(counted), (method)looking_free); });
    for (int how = 0; how < 3; ++how) {
        g_home = linklist_new();
        void *item = object_alloc(c);
        linklist_append(g_home, it('a'));
        linklist_append(g_home, item);
        // This list owns its items as objects by default, so the static character needs a flag of
        // its own to keep it from being freed as one.
        linklist_objptrflags(g_home, it('a'), OBJ_FLAG_DATA);
        g_found_at = 99;
        void *range[] = {it('a'), it('a'), nullptr};
        if (how == 0)
            linklist_clear(g_home);
        else if (how == 1)
            linklist_deleteobjrange(g_home, range);
        else
            linklist_deleteindex(g_home, 1);
        EXPECT_EQ(g_found_at, -1) << how; // no hang, and the item was already out
        object_free(g_home);
    }
}

TEST(Linklist, ChuckAndSubstituteNeverFreeItems)
{
    tyx_test_start();
    freed() = 0;
    linklist *l = linklist_new();
    counted *a = new_counted(1);
    counted *b = new_counted(2);
    linklist_append(l, a);
    // b was never added, so this reports -1 and the list keeps a.
    EXPECT_EQ(linklist_chuckobject(l, b), -1);
    // substituting an item by itself keeps the one object the list owns
    EXPECT_EQ(linklist_substitute(l, a, a), 0);
    EXPECT_EQ(freed(), 0);
    // The replaced item is handed back alive and not freed; the test still holds a and appends it
    // again below.
    EXPECT_EQ(linklist_substitute(l, a, b), 0);
    EXPECT_EQ(freed(), 0);
    EXPECT_EQ(linklist_chuckobject(l, b), 0);
    EXPECT_EQ(linklist_getsize(l), 0);
    EXPECT_EQ(freed(), 0);
    linklist_append(l, a);
    linklist_append(l, b);
    // The array is ended by null. Both objects are owned by the list again, so deleting the range
    // frees them and the test must not.
    void *range[] = {a, b, nullptr};
    linklist_deleteobjrange(l, range);
    EXPECT_EQ(linklist_getsize(l), 0);
    EXPECT_EQ(freed(), 2);
    object_free(l);
}

TEST(Linklist, CursorStepsThroughTheList)
{
    List x("pqr");
    void *item = nullptr;
    linklist_last(x.l, &item);
    EXPECT_EQ(item, it('r'));
    EXPECT_EQ(x.l->l_cursor, x.l->l_tail);
    // Stepping past the last item gives null and also leaves no cursor.
    linklist_next(x.l, it('r'), &item);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(x.l->l_cursor, nullptr);
    // The step starts from the item passed in and not from the cursor, which is null at this
    // point.
    linklist_prev(x.l, it('q'), &item);
    EXPECT_EQ(item, it('p'));
    EXPECT_EQ(x.l->l_cursor, x.l->l_head);
    // an absent item gives null and leaves the cursor
    linklist_next(x.l, it('z'), &item);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(x.l->l_cursor, x.l->l_head);
    // removing the cursor's element clears it
    linklist_deleteindex(x.l, 0);
    EXPECT_EQ(x.l->l_cursor, nullptr);

    std::string walked;
    List y("abcdef");
    // The same variable is read as the current item and written as the next one, and the null
    // written after the last item ends the loop.
    for (void *i = linklist_getindex(y.l, 0); i; linklist_next(y.l, i, &i))
        walked += *static_cast<char *>(i);
    EXPECT_EQ(walked, "abcdef");
}

TEST(Linklist, ElementOperations)
{
    List x("pr");
    llelem *r = linklist_objptr2nodeptr(x.l, it('r'));
    // The new element goes in before r, so r moves from index 1 to 2.
    llelem *q = linklist_insertptr(x.l, it('q'), r);
    EXPECT_EQ(x.str(), "pqr");
    EXPECT_EQ(linklist_ptr2index(x.l, q), 1);
    EXPECT_EQ(linklist_index2ptr(x.l, 2), r);
    EXPECT_EQ(linklist_insertptr(x.l, it('a'), nullptr), nullptr);
    // Returns the count left. The element is unlinked but not freed, so q can be put back below.
    EXPECT_EQ(linklist_removenode(x.l, q), 2);
    EXPECT_EQ(x.str(), "pr");
    // The index is beyond the end and is brought down to 2, the last place in the new list of
    // three.
    EXPECT_EQ(linklist_insertnodeindex(x.l, q, 9), 2);
    EXPECT_EQ(x.str(), "prq");
    EXPECT_EQ(linklist_removenode(x.l, q), 2);
    EXPECT_EQ(linklist_appendnode(x.l, q), 3);
    // Takes the element out for good: q is not used after this.
    EXPECT_EQ(linklist_chuckptr(x.l, q), 2);
    EXPECT_EQ(linklist_appendnode(x.l, nullptr), -1);
    EXPECT_EQ(linklist_removenode(x.l, nullptr), -1);
    EXPECT_TRUE(x.consistent());
}

TEST(Linklist, ReachableThroughObjectMethod)
{
    List x("pq");
    EXPECT_EQ(linklist_class(), object_class(x.l));
    // Method results come back pointer-sized, so the count is read through intptr_t.
    EXPECT_EQ((intptr_t)object_method(x.l, gensym("getsize")), 2);
    object_method(x.l, gensym("append"), it('r'));
    // The count is passed at pointer size, to match how the integer argument is received.
    object_method(x.l, gensym("rotate"), (intptr_t)1);
    EXPECT_EQ(x.str(), "rpq");
    EXPECT_EQ(class_findbyname(gensym("nobox"), gensym("linklist")), linklist_class());
}

namespace {
// Visits from several threads may overlap, so the counter is atomic.
struct Sum {
    std::atomic<long> visits{0};
};
t_atom_long count_visit(void *item, void *data)
{
    // Relaxed order is enough: the total is read after the threads are joined, and nothing else is
    // synchronised through it.
    if (item)
        static_cast<Sum *>(data)->visits.fetch_add(1, std::memory_order_relaxed);
    return 0;
}
// Tests bit 4 of the address, so with four-byte ints four neighbouring cells share an answer and
// the next four get the opposite one.
t_atom_long remove_odd(void *item, void *) { return (reinterpret_cast<uintptr_t>(item) >> 4) & 1; }
} // namespace

TEST(Linklist, ManyThreadsAppendVisitAndRemove)
{
    List x("");
    constexpr int kThreads = 6, kPerThread = 400;
    // 2400 distinct addresses, one for each append, so an item found twice means a damaged list
    // and not repeated input.
    static int cells[kThreads][kPerThread];
    Sum sum;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                linklist_append(x.l, &cells[t][i]);
                // Eight visits per thread, at 0, 50 and so on up to 350, run against the appends
                // and prunes of the others.
                if (i % 50 == 0)
                    linklist_funall(x.l, count_visit, &sum);
                // Threads 0 and 3 prune, five times each. Mode 1 leaves the items themselves
                // unfreed, as static cells require.
                if (t % 3 == 0 && i % 97 == 0)
                    linklist_prune(x.l, remove_odd, nullptr, 1);
                if (i % 60 == 0) {
                    void *item = nullptr;
                    linklist_last(x.l, &item);
                    // Another thread may have pruned the item since the call before, so the result
                    // is not checked; the cursor just has to survive it.
                    linklist_prev(x.l, item, &item);
                }
            }
        });
    }
    // Joined before the links are walked, because neither consistent() nor the loop below takes a
    // lock.
    for (auto &th : threads)
        th.join();
    EXPECT_TRUE(x.consistent());
    EXPECT_GT(sum.visits.load(), 0);
    EXPECT_EQ(x.l->l_visits, nullptr);
    // every item appended and not pruned is there exactly once
    std::vector<int *> items;
    for (llelem *e = x.l->l_head; e; e = e->next)
        items.push_back(static_cast<int *>(e->thing));
    // Sorting by address puts duplicates side by side, where adjacent_find can see them.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(std::adjacent_find(items.begin(), items.end()), items.end());
    // An upper bound and not an exact count, since how many items a prune removes depends on
    // timing.
    EXPECT_LE(items.size(), static_cast<size_t>(kThreads * kPerThread));
}
