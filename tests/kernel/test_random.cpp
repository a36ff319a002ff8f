// The random generator: the minimal-standard steps, the table filling, the
// shuffle index taken from entry 0, negative seeds, and range at the edges.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "kernel/atoms/random_internal.h"
#include "tyx/random.h"

namespace {

// The n-th value of seed * 16807^n mod (2^31 - 1), computed the plain way.
int32_t lcg(int64_t seed, int n)
{
    for (int i = 0; i < n; ++i)
        seed = seed * 16807 % 2147483647;
    return static_cast<int32_t>(seed);
}

struct Gen {
    t_atom_long seed;
    t_atom_long table[TYX_RANDOM_TABLESIZE] = {};
    t_atom_long last = 0;
    explicit Gen(t_atom_long s) : seed(s) {}
    t_atom_long next() { return ran1s(&seed, table, &last); }
};

} // namespace

TEST(Random, KnownValuesOfTheStepFromSeedOne)
{
    EXPECT_EQ(lcg(1, 1), 16807);
    EXPECT_EQ(lcg(1, 9), 1458777923);
    EXPECT_EQ(lcg(1, 10000), 1043618065);
}

TEST(Random, FirstDrawFillsTheTableAndPicksByEntryZero)
{
    Gen g(1);
    t_atom_long r = g.next();
    // After filling, entry k holds the (40 - k)-th step; entry 0 the 40th.
    int32_t x40 = lcg(1, 40);
    int j = x40 / 67108864;
    EXPECT_EQ(r, j == 0 ? x40 : lcg(1, 40 - j));
    EXPECT_EQ(g.seed, lcg(1, 41));
    EXPECT_EQ(g.last, r);
    EXPECT_EQ(g.table[j], lcg(1, 41));
    for (int k = 0; k < TYX_RANDOM_TABLESIZE; ++k) {
        if (k != j) {
            EXPECT_EQ(g.table[k], lcg(1, 40 - k)) << k;
        }
    }

    // The next index comes from entry 0, not from the previous result.
    t_atom_long entry0 = g.table[0];
    t_atom_long expect = g.table[entry0 / 67108864];
    EXPECT_EQ(g.next(), expect);
    EXPECT_EQ(g.seed, lcg(1, 42));
}

TEST(Random, NegativeSeedRefillsLikeItsNegation)
{
    Gen a(5), b(-5);
    b.last = 12345; // a drawn-from state: a negative seed still refills
    for (int k = 0; k < TYX_RANDOM_TABLESIZE; ++k)
        b.table[k] = 999;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(a.next(), b.next()) << i;
}

TEST(Random, ProcessGeneratorFollowsTheSameSequence)
{
    rand_setseed(-5); // a negative seed makes the next draw refill
    Gen ref(5);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(rerand(), ref.next()) << i;
    // Setting a positive seed does not refill: the shuffle table stays.
    rand_setseed(77);
    t_atom_long r = rerand();
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 2147483646);
}

TEST(Random, SeedsAtTheEdgesStayInRange)
{
    // The modulus itself and the most negative seed would give 0 for ever
    // (or overflow on negation): both start from a sound seed instead.
    for (t_atom_long s : {static_cast<t_atom_long>(2147483647), static_cast<t_atom_long>(INT32_MIN),
                          static_cast<t_atom_long>(-2147483647), static_cast<t_atom_long>(0)}) {
        Gen g(s);
        for (int i = 0; i < 100; ++i) {
            t_atom_long r = g.next();
            ASSERT_GE(r, 1) << s;
            ASSERT_LE(r, 2147483646) << s;
        }
    }
    Gen zero(0), one(1);
    EXPECT_EQ(zero.next(), one.next());
}

TEST(Random, ConcurrentDrawsStayInRange)
{
    rand_setseed(3);
    std::atomic<bool> bad{false};
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                t_atom_long r = rerand();
                if (r < 1 || r > 2147483646)
                    bad = true;
            }
        });
    for (auto &t : ts)
        t.join();
    EXPECT_FALSE(bad);
}
