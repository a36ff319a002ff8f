// The row order map: both directions agree after every change (appends past
// the growth step, single and multiple deletions, clearing, sorting, moves),
// a row is held once, and a large map stays consistent through a sort.
#include <algorithm>
#include <vector>

#include "dataview/indexmap_internal.h"
#include "support/fixture.h"
#include "tyx/obex.h"

namespace {

// Checks that the row map gives the same answer from position to row and from row to position
// after each kind of change. The map holds plain pointers, so the fixture uses the addresses of
// 300 ints as rows. order() turns the held pointers back into indexes for comparison with an
// expected list, and expect_consistent() looks every held row up again and also reads the position
// stored in its entry.
class IndexMapTest : public tyxtest::KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        map = indexmap_new();
        ASSERT_NE(map, nullptr);
        // Sized once, before any row is handed out: growing the vector later could move the ints
        // and leave the map with stale pointers.
        rows.resize(300);
    }
    void TearDown() override { object_free(map); }

    // The index must be within 0 to 299, since nothing checks it.
    void *row(int i) { return &rows[static_cast<size_t>(i)]; }
    void append(std::initializer_list<int> indexes)
    {
        // A failed assertion here leaves only this helper; the calling test goes on.
        for (int i : indexes)
            ASSERT_EQ(indexmap_append(map, row(i)), 0);
    }
    // The rows in display order, by index.
    std::vector<int> order()
    {
        std::vector<int> out;
        // Subtracting the start of rows gives the index, which holds only for pointers into that
        // vector.
        for (t_atom_long p = 0; p < indexmap_getsize(map); ++p)
            out.push_back(
                static_cast<int>(static_cast<int *>(indexmap_datafromindex(map, p)) - rows.data()));
        return out;
    }
    // Every entry's position agrees with the table.
    void expect_consistent()
    {
        for (t_atom_long p = 0; p < indexmap_getsize(map); ++p) {
            // No position is -5, so a lookup that reports success without writing its answer fails
            // the next check.
            t_atom_long found = -5;
            ASSERT_EQ(indexmap_indexfromdata(map, indexmap_datafromindex(map, p), &found), 0);
            ASSERT_EQ(found, p);
            ASSERT_EQ(map->entries[p]->position, p);
        }
    }

    t_indexmap *map = nullptr;
    std::vector<int> rows;
};

TEST_F(IndexMapTest, AnEmptyMapHoldsNothingAndSortsToNothing)
{
    EXPECT_EQ(indexmap_getsize(map), 0);
    EXPECT_EQ(map->capacity, 100);
    // Position 0 is already outside an empty map, and the answer is null as for a negative one.
    EXPECT_EQ(indexmap_datafromindex(map, 0), nullptr);
    EXPECT_EQ(indexmap_datafromindex(map, -1), nullptr);
    indexmap_sort(map, [](void *, void *) -> t_atom_long { return 1; });
    EXPECT_EQ(indexmap_getsize(map), 0);
}

TEST_F(IndexMapTest, TheHundredAndFirstRowGrowsTheArrayAndKeepsTheOrder)
{
    for (int i = 0; i < 101; ++i)
        ASSERT_EQ(indexmap_append(map, row(i)), 0);
    // The first hundred rows fill the starting capacity; the next one takes it to 200.
    EXPECT_EQ(map->capacity, 200);
    EXPECT_EQ(indexmap_getsize(map), 101);
    std::vector<int> expected(101);
    for (int i = 0; i < 101; ++i)
        expected[static_cast<size_t>(i)] = i;
    EXPECT_EQ(order(), expected);
    expect_consistent();
}

TEST_F(IndexMapTest, DeletingTheLastOrTheFirstRowRenumbersWhatFollows)
{
    append({0, 1, 2, 3});
    EXPECT_EQ(indexmap_delete(map, row(3)), 0);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2}));
    // Rows 1 and 2 move from positions 1 and 2 to 0 and 1.
    EXPECT_EQ(indexmap_delete(map, row(0)), 0);
    EXPECT_EQ(order(), (std::vector<int>{1, 2}));
    expect_consistent();
    t_atom_long p = -5;
    EXPECT_EQ(indexmap_indexfromdata(map, row(0), &p), -1);
    EXPECT_EQ(p, -5) << "untouched for a row not held";
}

TEST_F(IndexMapTest, DeletingARowNotHeldChangesNothing)
{
    append({0, 1});
    EXPECT_EQ(indexmap_delete(map, row(7)), -1);
    EXPECT_EQ(indexmap_delete(map, nullptr), -1);
    EXPECT_EQ(order(), (std::vector<int>{0, 1}));
}

TEST_F(IndexMapTest, ARowAlreadyHeldIsRefusedAndTheMapStaysAsItWas)
{
    append({0, 1, 2});
    // A row held already and a null row are refused with different codes, so a caller can tell
    // them apart.
    EXPECT_EQ(indexmap_append(map, row(1)), TYX_ERR_DUPLICATE);
    EXPECT_EQ(indexmap_append(map, nullptr), TYX_ERR_GENERIC);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2}));
    // Deleting it once takes it out entirely.
    EXPECT_EQ(indexmap_delete(map, row(1)), 0);
    // The second deletion finds nothing, which shows that the refused append left no second entry.
    EXPECT_EQ(indexmap_delete(map, row(1)), -1);
    EXPECT_EQ(order(), (std::vector<int>{0, 2}));
    expect_consistent();
}

TEST_F(IndexMapTest, DeletingSeveralRowsTakesEachHeldOneOnceInOnePass)
{
    append({0, 1, 2, 3, 4, 5});
    // Row 4 is listed twice, row 9 is not held and one entry is null. Rows 0, 1 and 4 go, the call
    // still returns 0, and 2, 3 and 5 remain.
    void *listed[] = {row(4), row(1), row(9), row(4), nullptr, row(0)};
    EXPECT_EQ(indexmap_delete_multi(map, 6, listed), 0);
    EXPECT_EQ(order(), (std::vector<int>{2, 3, 5}));
    expect_consistent();
    // The rows left must carry no mark from the deletion.
    for (t_atom_long p = 0; p < 3; ++p)
        EXPECT_EQ(map->entries[p]->mark, 0);
}

TEST_F(IndexMapTest, DeletingByPositionPassesOverPositionsOutsideTheRows)
{
    append({0, 1, 2, 3, 4});
    // With five rows the last position is 4, so 5 is the first one outside.
    EXPECT_EQ(indexmap_delete_index(map, 5), -1);
    EXPECT_EQ(indexmap_delete_index(map, -1), -1);
    EXPECT_EQ(indexmap_delete_index(map, 1), 0);
    EXPECT_EQ(order(), (std::vector<int>{0, 2, 3, 4}));
    // Position 3 is row 4 and position 0 is row 0. The positions 9 and -2 are passed over, and the
    // repeated 3 takes no further row.
    t_atom_long positions[] = {3, 0, 9, -2, 3};
    EXPECT_EQ(indexmap_delete_index_multi(map, 5, positions), 0);
    EXPECT_EQ(order(), (std::vector<int>{2, 3}));
    expect_consistent();
}

TEST_F(IndexMapTest, AfterClearingTheMapIsAsNewAndTakesAnEarlierRowAgain)
{
    // More rows than the starting capacity, so that clearing has a grown array to bring back to
    // 100.
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(indexmap_append(map, row(i)), 0);
    ASSERT_EQ(indexmap_delete(map, row(3)), 0);
    indexmap_clear(map);
    EXPECT_EQ(indexmap_getsize(map), 0);
    EXPECT_EQ(map->capacity, 100);
    EXPECT_EQ(indexmap_indexfromdata(map, row(5), nullptr), -1);
    // Row 3 was deleted before the clearing and row 5 was still held at it; both must be accepted
    // again.
    append({3, 5});
    EXPECT_EQ(order(), (std::vector<int>{3, 5}));
    expect_consistent();
}

// Rows compared by the value they point to; equal values may stay in order.
t_atom_long ascending(void *a, void *b) { return *static_cast<int *>(a) <= *static_cast<int *>(b); }

TEST_F(IndexMapTest, SortingIsStableForAComparisonThatKeepsEqualRows)
{
    int values[] = {3, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) {
        rows[static_cast<size_t>(i)] = values[i];
        ASSERT_EQ(indexmap_append(map, row(i)), 0);
    }
    indexmap_sort(map, ascending);
    // The ones are rows 1 and 3, the twos rows 2 and 5, the threes rows 0 and 4. Each pair keeps
    // its order of appending because the comparison accepts equal values.
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 2, 5, 0, 4}));
    t_atom_long p = -1;
    EXPECT_EQ(indexmap_indexfromdata(map, row(0), &p), 0);
    EXPECT_EQ(p, 4);
    expect_consistent();
}

TEST_F(IndexMapTest, MovingARowRenumbersBothWays)
{
    append({0, 1, 2, 3, 4});
    EXPECT_EQ(indexmap_move(map, row(4), 1), 0);
    EXPECT_EQ(order(), (std::vector<int>{0, 4, 1, 2, 3}));
    // A target past the end means the last position.
    EXPECT_EQ(indexmap_move(map, row(0), 99), 0);
    EXPECT_EQ(order(), (std::vector<int>{4, 1, 2, 3, 0}));
    // Row 2 is at position 2 already, so the move succeeds and changes nothing.
    EXPECT_EQ(indexmap_move(map, row(2), 2), 0);
    EXPECT_EQ(indexmap_move(map, row(9), 0), -1);
    EXPECT_EQ(order(), (std::vector<int>{4, 1, 2, 3, 0}));
    expect_consistent();
}

TEST_F(IndexMapTest, TenThousandRowsAppendedThenSortedAgreeBothWays)
{
    constexpr int n = 10000;
    // Given its full size at once, so the addresses stored in the map stay valid through the loop.
    std::vector<int> big(n);
    for (int i = 0; i < n; ++i) {
        // 7919 shares no factor with 10000, so each value from 0 to 9999 comes up once. The
        // largest product, about 79 million, fits an int.
        big[static_cast<size_t>(i)] = (i * 7919) % n; // a permutation
        ASSERT_EQ(indexmap_append(map, &big[static_cast<size_t>(i)]), 0);
    }
    EXPECT_EQ(indexmap_getsize(map), n);
    indexmap_sort(map, ascending);
    for (t_atom_long p = 0; p < n; ++p) {
        auto *r = static_cast<int *>(indexmap_datafromindex(map, p));
        // With each value present once, the sorted position equals the value.
        ASSERT_EQ(*r, p);
        t_atom_long found = -1;
        ASSERT_EQ(indexmap_indexfromdata(map, r, &found), 0);
        ASSERT_EQ(found, p);
    }
    // Every other row goes in one pass; the rest keep their sorted order.
    std::vector<void *> odd;
    for (int i = 0; i < n; ++i)
        if (big[static_cast<size_t>(i)] % 2)
            odd.push_back(&big[static_cast<size_t>(i)]);
    indexmap_delete_multi(map, static_cast<t_atom_long>(odd.size()), odd.data());
    ASSERT_EQ(indexmap_getsize(map), n / 2);
    // Only even values remain, so position 3 holds 6.
    for (t_atom_long p = 0; p < n / 2; ++p)
        ASSERT_EQ(*static_cast<int *>(indexmap_datafromindex(map, p)), 2 * p);
    expect_consistent();
}

} // namespace
