// The symbol table, context substitution, dollar expansion, unique names,
// sorting, the lockout flag and the event serial numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kernel/messages/lockout_internal.h"
#include "kernel/objects/hooks.h"
#include "kernel/symbols/symbolhash.h"
#include "kernel/symbols/symbols_internal.h"
#include "kernel/symbols/symbols_static.h"
#include "support/console.h"
#include "support/failpoints.h"
#include "support/fixture.h"
#include "tyx/atoms.h"
#include "tyx/lockout.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

using tyxtest::ERROR;
using tyxtest::POST;
using tyxtest::Row;
using tyxtest::row_texts;
using tyxtest::rows;

using Symbols = tyxtest::KernelTest;

TEST_F(Symbols, EveryStaticNameReturnsItsStaticRecord)
{
    t_atom_long before = symtab_total();
    for (int k = 0; k < TYX_STATIC_SYMBOL_COUNT; ++k) {
        symbol *s = &g_static_symbols[k];
        // Compares addresses, not texts: a second record with the same name would break code that
        // tells symbols apart by pointer.
        ASSERT_EQ(gensym(s->s_name), s) << k << " " << s->s_name;
    }
    // None of them made a run-time record.
    EXPECT_EQ(symtab_total(), before);
    EXPECT_STREQ(g_static_symbols[0].s_name, "tyx");
    EXPECT_EQ(gensym(""), ps_);
    // The empty name sits in the last static record, and a null name leads to the same record, so
    // neither lookup gives null.
    EXPECT_EQ(ps_, &g_static_symbols[TYX_STATIC_SYMBOL_COUNT - 1]);
    EXPECT_STREQ(ps_->s_name, "");
    EXPECT_EQ(gensym(nullptr), ps_);
}

TEST_F(Symbols, SelectorGlobalsAndPortNames)
{
    struct Case {
        symbol *s;
        const char *name;
    };
    // Each global has to be the very record that gensym returns for its name; otherwise comparing
    // a selector with the global by pointer would miss.
    const Case cases[] = {
        {ps_int, "int"},       {ps_bang, "bang"},         {ps_float, "float"},
        {ps_list, "list"},     {ps_set, "set"},           {ps_in1, "in1"},
        {ps_in2, "in2"},       {ps_ft1, "ft1"},           {ps_ft2, "ft2"},
        {ps_assist, "assist"}, {ps_anything, "anything"}, {ps_dblclick, "dblclick"},
        {ps_click, "click"},   {ps_enable, "enable"},     {ps_update, "update"},
        {ps_symbol, "symbol"}, {ps_monitor, "monitor"},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.s, nullptr);
        EXPECT_STREQ(c.s->s_name, c.name);
        EXPECT_EQ(gensym(c.name), c.s);
    }
    const char *ports[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ps_portname[i], gensym(ports[i])) << i;
}

TEST_F(Symbols, HashTakesTheFirstEightBytesAsSigned)
{
    // The values in this test fit h = (h + c) * c for each byte c, starting from 1 and kept to 32
    // bits. The empty name leaves the 1. "ab" gives (1 + 97) * 97 = 9506, then (9506 + 98) * 98 =
    // 941192.
    EXPECT_EQ(symbol_hash(""), 1u);
    EXPECT_EQ(symbol_hash("ab"), 941192u);
    // As a signed byte 0xff is -1: (1 - 1) * -1 = 0, then (0 + 1) * 1 = 1, the same hash as the
    // empty name.
    EXPECT_EQ(symbol_hash("\xff\x01"), 1u); // unsigned bytes would give 65281
    // The literal is split because "\x80a" would be read as one hex escape. With -128 for the
    // first byte the steps are 16256 and (16256 + 97) * 97 = 1586241.
    EXPECT_EQ(symbol_hash("\x80"
                          "a"),
              1586241u);
    EXPECT_EQ(symbol_hash("zzzzzzzz"), 1319500476u); // wraps at 32 bits
    // The ninth character adds nothing, so names that differ only after the eighth byte collide.
    EXPECT_EQ(symbol_hash("zzzzzzzzq"), symbol_hash("zzzzzzzz"));
}

TEST_F(Symbols, RunTimeSymbolsAreInternedOnce)
{
    symbol *a = gensym("runtime_name");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->s_name, "runtime_name");
    EXPECT_EQ(a->s_thing, nullptr);
    // The same text at another address, so a lookup that compared pointers instead of characters
    // would make a second record here.
    std::string copy = "runtime_name";
    EXPECT_EQ(gensym(copy.c_str()), a);
    EXPECT_NE(a->s_name, copy.c_str()); // the table owns its copy

    // Names equal in their first eight bytes hash alike and stay distinct.
    const char *names[] = {"abcdefgh", "abcdefgh1", "abcdefgh2", "abcdefghij"};
    std::set<symbol *> seen;
    for (const char *n : names) {
        symbol *s = gensym(n);
        EXPECT_STREQ(s->s_name, n);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 4u);
    // Looking the names up again shows that a search goes past records with an equal hash and
    // compares the whole name; a miss would return a record not in the set.
    for (const char *n : names)
        EXPECT_EQ(seen.count(gensym(n)), 1u);

    // Bytes above 127 are names like any other.
    symbol *high = gensym("caf\xc3\xa9");
    EXPECT_EQ(gensym("caf\xc3\xa9"), high);
    EXPECT_NE(high, gensym("cafe"));
}

TEST_F(Symbols, SymtabTotalCountsRunTimeSymbols)
{
    t_atom_long before = symtab_total();
    EXPECT_GT(before, 1973);
    for (int i = 0; i < 5; ++i)
        gensym(("total_" + std::to_string(i)).c_str());
    // This name exists already, so six calls add only five to the total.
    gensym("total_0");
    EXPECT_EQ(symtab_total(), before + 5);
    auto rows = row_texts();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "1973 static symbols");
}

TEST_F(Symbols, ManyThreadsGetOneRecordPerName)
{
    constexpr int kThreads = 8, kNames = 2000;
    // The outer vector gets its full size before any thread starts and each thread appends only to
    // its own inner vector, so the results need no lock.
    std::vector<std::vector<symbol *>> got(kThreads);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value, because the loop changes t while the threads run.
        threads.emplace_back([t, &got, &go] {
            // The threads wait here until all have been created, so that they ask for the same
            // names at the same time instead of one after another.
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kNames; ++i)
                got[t].push_back(gensym(("threaded_" + std::to_string(i)).c_str()));
        });
    }
    go = true;
    for (auto &th : threads)
        th.join();
    // Read only after the joins. All eight threads must have received the same pointer for a name,
    // whichever of them made the record.
    for (int i = 0; i < kNames; ++i) {
        ASSERT_NE(got[0][i], nullptr);
        for (int t = 1; t < kThreads; ++t)
            ASSERT_EQ(got[t][i], got[0][i]) << i;
        ASSERT_EQ(std::string(got[0][i]->s_name), "threaded_" + std::to_string(i));
    }
}

TEST_F(Symbols, LongNamesAreCutBeforeTheLookup)
{
    std::string big(40000, 'x');
    big[100] = 'y';
    symbol *a = gensym(big.c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::strlen(a->s_name), 32767u);
    EXPECT_EQ(std::string(a->s_name), big.substr(0, 32767));
    // The uncut text finds the record made from the cut one. If the name were cut only when
    // stored, this lookup would compare 40000 characters with 32767, miss, and make a duplicate.
    EXPECT_EQ(gensym(big.c_str()), a);
    EXPECT_EQ(gensym(big.substr(0, 32767).c_str()), a);
    EXPECT_EQ(gensym(big.substr(0, 32768).c_str()), a);
    // One character below the limit nothing is cut, so this is a name of its own.
    EXPECT_NE(gensym(big.substr(0, 32766).c_str()), a);

    // Several long names in a row each get a fresh name block.
    std::set<symbol *> many;
    for (char c = 'a'; c <= 'e'; ++c)
        many.insert(gensym(std::string(32767, c).c_str()));
    EXPECT_EQ(many.size(), 5u);
    EXPECT_EQ(std::string(gensym(std::string(32767, 'c').c_str())->s_name),
              std::string(32767, 'c'));
}

TEST_F(Symbols, ContextSubstitution)
{
    utils_setcontext(7);
    // The call returns the setting before it: 0 here, and 1 when it is switched off further down.
    EXPECT_EQ(utils_usecontext(1), 0);
    struct Case {
        const char *in, *out;
    };
    // Only exactly three dashes at the very start are replaced, by the context number in three
    // digits. Four dashes, two dashes and dashes further in stay as they are.
    const Case on[] = {
        {"---abc", "007abc"}, {"----abc", "----abc"}, {"--abc", "--abc"},
        {"abc", "abc"},       {"---", "007"},         {"a---b", "a---b"},
    };
    for (const Case &c : on)
        EXPECT_STREQ(gensym(c.in)->s_name, c.out) << c.in;
    // The replacement comes before the lookup, so both spellings lead to one record.
    EXPECT_EQ(gensym("---abc"), gensym("007abc"));

    utils_setcontext(1234); // the three low digits
    EXPECT_STREQ(gensym("---z")->s_name, "234z");
    utils_setcontext(12);
    EXPECT_STREQ(gensym("---foo")->s_name, "012foo");

    // Puts back the 0 found at the start. From here on the dashes are ordinary characters and
    // "---abc" is a name of its own.
    EXPECT_EQ(utils_usecontext(0), 1);
    EXPECT_STREQ(gensym("---abc")->s_name, "---abc");
    EXPECT_NE(gensym("---abc"), gensym("007abc"));
}

TEST_F(Symbols, DollarSymbols)
{
    atom argv[3];
    atom_setlong(&argv[0], 1001); // the $0 value
    atom_setlong(&argv[1], 42);
    atom_setsym(&argv[2], gensym("foo"));
    struct Case {
        const char *name;
        // Counts the atoms with the $0 value included, so a count of 1 offers only index 0 and
        // "1-x" gives null.
        int16_t count;
        const char *result; // null: no symbol
    };
    // The leading digit picks the atom and the rest of the name follows its text: "2-x" takes
    // argv[2], foo, and gives "foo-x". With 3 atoms the index 3 is out of range. The byte 0xb1 is
    // the digit 1 with its high bit set and must not pass as a digit.
    const Case cases[] = {
        {"1-x", 3, "42-x"},  {"2-x", 3, "foo-x"},    {"0-x", 3, "1001-x"}, {"1", 3, "42"},
        {"1-x", 1, nullptr}, {"1-x", 0, nullptr},    {"3-x", 3, nullptr},  {"a-x", 3, nullptr},
        {"", 3, nullptr},    {"\xb1-x", 3, nullptr},
    };
    for (const Case &c : cases) {
        symbol *s = getdollsym(gensym(c.name), c.count, argv);
        if (c.result)
            EXPECT_EQ(s, gensym(c.result)) << c.name << " " << c.count;
        else
            EXPECT_EQ(s, nullptr) << c.name << " " << c.count;
    }
    // The composed text is cut at 1024 bytes.
    std::string tail = "1" + std::string(2000, 'q');
    // "42" and 2000 letters would make 2002 characters; 1023 and the terminator fill the 1024
    // bytes.
    symbol *cut = getdollsym(gensym(tail.c_str()), 3, argv);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::strlen(cut->s_name), 1023u);
    EXPECT_EQ(getdollsym(nullptr, 3, argv), nullptr);
}

TEST_F(Symbols, GeneratedNameTest)
{
    struct Case {
        const char *name;
        int unique;
    };
    // The test looks at the form alone: a lower-case u and exactly nine digits. "u000000000"
    // passes although nothing here generated it.
    const Case cases[] = {
        {"u123456789", 1},  {"u000000000", 1}, {"u12345678", 0},
        {"u1234567890", 0}, {"x123456789", 0}, {"u12345678a", 0},
        {"U123456789", 0},  {"u", 0},          {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(symbol_isunique(gensym(c.name)), c.unique) << c.name;
    EXPECT_EQ(symbol_isunique(nullptr), 0);
}

TEST_F(Symbols, UniqueNamesAreFresh)
{
    std::set<symbol *> seen;
    for (int i = 0; i < 100; ++i) {
        symbol *s = symbol_unique();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(symbol_isunique(s)) << s->s_name;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 100u);
    // The last six digits count the names made.
    symbol *a = symbol_unique();
    symbol *b = symbol_unique();
    // Adding 4 skips the u and the three digits after it. For "u042000101" that leaves "000101",
    // which stoi reads as 101.
    EXPECT_EQ(std::stoi(b->s_name + 4), std::stoi(a->s_name + 4) + 1);
}

// The name is written as "u%03d%06u" writes it, whatever the two numbers.
TEST(UniqueName, IsWrittenAsTheFormatWritesIt)
{
    // The remainder keeps the sign of the number: -42 gives "-42", -999 takes four characters, and
    // -1000005 leaves -5, written "-05".
    const t_atom_long tags[] = {0, 7, 42, 999, 1000, 123456, -1, -42, -999, -1000005};
    // Six digits are a minimum width, not a limit: 1000000 takes seven and the largest value ten.
    const uint32_t counts[] = {0, 1, 999999, 1000000, 4294967295u};
    for (t_atom_long r : tags)
        for (uint32_t n : counts) {
            // The longest text here is the u, "-999" and ten digits, 16 bytes with the terminator.
            char want[32], got[32];
            std::snprintf(want, sizeof want, "u%03d%06u", static_cast<int>(r % 1000), n);
            tyx::symbols::unique_name(got, r, n);
            EXPECT_STREQ(got, want) << "r " << r << ", n " << n;
        }
}

TEST_F(Symbols, ReleasedNamesAreReusedOnlyAboveTenThousand)
{
    // A name without the generated form is refused with 0, and so is null; neither joins the
    // waiting names.
    EXPECT_EQ(symbol_unique_release(gensym("not_generated")), 0);
    EXPECT_EQ(symbol_unique_release(nullptr), 0);

    std::vector<symbol *> released;
    // The counts below rely on no released name waiting at the start. Each name is released as
    // soon as it is made, yet stays out of use while the queue fills.
    for (int i = 0; i < 10000; ++i) {
        released.push_back(symbol_unique());
        ASSERT_EQ(symbol_unique_release(released.back()), 1);
    }
    // Exactly 10000 waiting: a fresh name is made.
    symbol *fresh = symbol_unique();
    EXPECT_EQ(std::find(released.begin(), released.end(), fresh), released.end());

    released.push_back(fresh);
    // The released names come back first in, first out: this one makes 10001, and the next request
    // gets released[0], not the name just handed in.
    ASSERT_EQ(symbol_unique_release(fresh), 1);
    // 10001 waiting: the oldest comes back, then (10000 left) new ones again.
    EXPECT_EQ(symbol_unique(), released[0]);
    symbol *next = symbol_unique();
    EXPECT_EQ(std::find(released.begin(), released.end(), next), released.end());
}

TEST_F(Symbols, SortingByName)
{
    // The result is a yes or no, not a three-way order: 1 when the first name sorts before or
    // equal to the second, otherwise 0.
    EXPECT_EQ(symbol_compare(gensym("a"), gensym("b")), 1);
    EXPECT_EQ(symbol_compare(gensym("a"), gensym("a")), 1);
    EXPECT_EQ(symbol_compare(gensym("b"), gensym("a")), 0);
    // 0xe9 is 233 and sorts after z, 122. As a signed byte it would be -23 and the result would be
    // 1.
    EXPECT_EQ(symbol_compare(gensym("\xe9"), gensym("z")), 0); // bytes compare unsigned

    symbol *v[] = {gensym("pear"),  gensym("apple"), gensym("Zed"),   gensym("fig"),
                   gensym("apple"), gensym(""),      gensym("apples")};
    // The array is sorted in place and both "apple" entries stay. Plain byte order puts "Zed"
    // before the lower-case names and a shorter name before its extension.
    ASSERT_EQ(symbolarray_sort(7, v), 0);
    const char *want[] = {"", "Zed", "apple", "apple", "apples", "fig", "pear"};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(v[i]->s_name, want[i]) << i;
    EXPECT_EQ(symbolarray_sort(0, v), 0);
}

TEST_F(Symbols, PostSymAndErrorSymPostTheName)
{
    // On the main thread with no timer-level flag raised the call runs at once.
    post_sym(nullptr, gensym("a line 100%s"));
    error_sym(nullptr, gensym("an error"));
    auto rows = row_texts();
    ASSERT_EQ(rows.size(), 2u);
    // The percent sign arrives as written: the name is posted as text and not used as a format,
    // which would look for an argument that was not given.
    EXPECT_EQ(rows[0], "a line 100%s");
    EXPECT_EQ(rows[1], "an error");
}

TEST(Lockout, SetReturnsThePreviousValueSoCallsNest)
{
    ASSERT_EQ(lockout_get(), 0);
    int16_t outer = lockout_set(1);
    EXPECT_EQ(outer, 0);
    int16_t inner = lockout_set(1);
    EXPECT_EQ(inner, 1);
    // Putting back the inner value, 1, leaves the flag raised; only the outer restore lowers it. A
    // plain reset to 0 at the inner level would end the outer raise too early.
    EXPECT_EQ(lockout_set(inner), 1);
    EXPECT_EQ(lockout_get(), 1);
    lockout_set(outer);
    EXPECT_EQ(lockout_get(), 0);
    EXPECT_EQ(lockout_set(0x1203), 0); // only the low byte is kept
    // 0x1203 was kept as 3. This call also leaves the flag clear for the tests that follow.
    EXPECT_EQ(lockout_set(0), 3);
}

// Raises on other threads, in the order that used to leave a shared flag
// raised for good: the second raiser must not keep the first one's 1.
TEST(Lockout, EachThreadRaisesAndRestoresItsOwnFlag)
{
    // Fixes the order across the threads: the first raises (1), the second raises (2), the first
    // restores (3), and then the second restores.
    std::atomic<int> step{0};
    auto wait_for = [&](int n) {
        while (step.load() < n)
            std::this_thread::yield();
    };
    // Starting from -1 makes a value that was not written fail the checks for 0 below.
    int16_t first_prev = -1, second_prev = -1, first_after = -1, second_after = -1;
    int16_t main_during = -1;
    std::thread first([&] {
        first_prev = lockout_set(1);
        step = 1;
        wait_for(2);
        lockout_set(first_prev); // the first raiser lowers before the second
        step = 3;
        first_after = lockout_get();
    });
    std::thread second([&] {
        wait_for(1);
        second_prev = lockout_set(1);
        step = 2;
        wait_for(3);
        lockout_set(second_prev);
        second_after = lockout_get();
    });
    wait_for(2);
    main_during = lockout_get();
    // The plain variables the threads write are compared only after both joins, which make those
    // writes visible here.
    first.join();
    second.join();
    EXPECT_EQ(first_prev, 0);
    EXPECT_EQ(second_prev, 0);
    EXPECT_EQ(first_after, 0);
    EXPECT_EQ(second_after, 0);
    EXPECT_EQ(main_during, 0); // the other threads' raises are theirs
    EXPECT_EQ(lockout_get(), 0);
}

// The heaps raise the flag around their free lists from every thread at once;
// afterwards no thread's flag, the main thread's included, is left raised.
TEST(Lockout, HeapsOnManyThreadsLeaveEveryFlagClear)
{
    int16_t outer = lockout_set(1); // a raise on this thread survives theirs
    std::vector<int16_t> after(4, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                // The sizes run from 16 to 128 bytes in steps of 16. The block must be freed with
                // the size it was asked for, so both calls use the same expression.
                void *p = getbytes(static_cast<int16_t>(16 + (i % 8) * 16));
                // The thread's own raise encloses the free, so the heap's raise nests inside it
                // and has to put back 1; then this loop puts back what it found.
                int16_t was = lockout_set(1);
                freebytes(p, static_cast<int16_t>(16 + (i % 8) * 16));
                lockout_set(was);
            }
            after[t] = lockout_get();
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(after, std::vector<int16_t>(4, 0));
    // Still 1: the work of the four threads has not lowered this thread's own raise.
    EXPECT_EQ(lockout_set(outer), 1);
    EXPECT_EQ(lockout_get(), 0);
}

TEST(EventNumbers, MainAndOtherThreadsCountApart)
{
    tyx_test_start(); // records this thread as the main thread
    t_atom_long main0 = evnum_get();
    t_atom_long other0 = -1, other1 = -1;
    std::thread([&] { other0 = evnum_get(); }).join();
    EXPECT_EQ(other0, 100000);

    // Any non-null pointer will do, as this test only checks that it is gone: evnum_incr on the
    // main thread has to clear it.
    ps_->s_thing = reinterpret_cast<object *>(&main0);
    evnum_incr();
    EXPECT_EQ(ps_->s_thing, nullptr);
    EXPECT_EQ(evnum_get(), main0 + 1);

    std::thread([&] {
        evnum_incr();
        evnum_incr();
        other1 = evnum_get();
    }).join();
    EXPECT_EQ(other1, 100002);
    // Two steps on another thread leave the main thread's number where it was.
    EXPECT_EQ(evnum_get(), main0 + 1);
}

// With no memory to be had, a name that needs a new record or name block
// gives null and a message on the diagnostic output; the table stays whole:
// every name made before is found as its own record, and the name that failed
// is made once memory is there again.
TEST_F(Symbols, NoMemoryGivesNullAndLeavesTheTableWhole)
{
    TYX_NEEDS_FAILPOINTS();
    // Makes the names new each time the test runs in one process; a name left by an earlier run
    // would be found without needing memory. Being static, it can also be used by the lambdas
    // below, which must capture nothing to convert to function pointers.
    static int round = 0;
    ++round;
    struct Case {
        const char *name;
        std::string (*make)(int i);
    } cases[] = {
        {"short names",
         [](int i) { return "nomem-" + std::to_string(round) + "-" + std::to_string(i); }},
        {"long names",
         [](int i) {
             // The suffix keeps the name below 32767 characters, so it is not cut off and the
             // names stay distinct.
             return std::string(32000, 'n') + std::to_string(round) + "-" + std::to_string(i);
         }},
    };
    symbol *before = gensym("made before memory ran out");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        std::vector<symbol *> made;
        testing::internal::CaptureStderr();
        {
            // The object's block ends before the lookups below, which need memory again.
            tyxtest::Failing f(tyxtest::site::alloc, 1, -1);
            // at most one record block's worth of names fits without memory
            while (names.size() < 200 && (made.empty() || made.back())) {
                // The size before the append is the index of the new name. The loop ends at the
                // first null or at 200 names; a run without a null fails the assertion on
                // made.back().
                names.push_back(c.make(static_cast<int>(names.size())));
                made.push_back(gensym(names.back().c_str()));
            }
        }
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(made.back(), nullptr);
        // The whole output is compared, so the failed name must give exactly one message and the
        // names made before it none. Which text appears depends on whether the record or the name
        // block was missing.
        EXPECT_TRUE(err == "no space for new symbol\n" || err == "no space for new string\n")
            << err;
        EXPECT_EQ(gensym("made before memory ran out"), before);
        // Stops one short because the last entry is the null of the failed name.
        for (size_t i = 0; i + 1 < made.size(); ++i) {
            EXPECT_EQ(gensym(names[i].c_str()), made[i]);
            EXPECT_EQ(made[i]->s_name, names[i]);
        }
        // The failed attempt must not have left a half-made record behind: the name is now made in
        // full, and the next lookup finds that same record.
        symbol *now = gensym(names.back().c_str());
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->s_name, names.back());
        EXPECT_EQ(gensym(names.back().c_str()), now);
    }
}

} // namespace
