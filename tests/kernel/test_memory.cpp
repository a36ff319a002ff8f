// Guarded blocks, the small-block heaps, raw blocks and handles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kernel/console/consolecapture.h"
#include "kernel/memory/heaps.h"
#include "kernel/memory/memory_internal.h"
#include "support/failpoints.h"
#include "support/fixture.h"
#include "tyx/memory.h"

namespace {

// The header ends exactly where the caller's bytes begin, so stepping back one whole sysmem_header
// from the user pointer finds it. This holds only for pointers from the guarded allocators. The
// tests use it to read the size, kind and valid mark directly, without going through
// sysmem_ptrsize.
const sysmem_header *header(const void *p) { return static_cast<const sysmem_header *>(p) - 1; }

using Memory = tyxtest::KernelTest;

TEST_F(Memory, NullAndZeroAreHarmless)
{
    // Zero and negative sizes give null from sysmem_newptr without a console row, which the last
    // line of the test checks. getbytes is stricter: 0 is quiet, but a negative count is reported,
    // as NegativeGetbytesIsAnError shows.
    EXPECT_EQ(sysmem_newptr(0), nullptr);
    EXPECT_EQ(sysmem_newptr(-5), nullptr);
    EXPECT_EQ(sysmem_ptrsize(nullptr), 0);
    sysmem_freeptr(nullptr);
    freebytes(nullptr, 10);
    EXPECT_EQ(getbytes(0), nullptr);
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(Memory, BlocksCarryKindAndRequestedSize)
{
    struct Case {
        t_atom_long size;
        uint32_t kind;
    };
    // getbytes serves from the general heap while size + 16, rounded to 8, is
    // below 16384; sysmem_newptr goes to getbytes up to 32751.
    const Case cases[] = {
        {1, TYX_MEM_SMAL},     {100, TYX_MEM_SMAL},   {16360, TYX_MEM_SMAL}, {16361, TYX_MEM_LARG},
        {20000, TYX_MEM_LARG}, {32751, TYX_MEM_LARG}, {32752, TYX_MEM_LARG}, {40000, TYX_MEM_LARG},
    };
    // The sizes sit on both sides of the two limits. 16360 + 16 = 16376 is already a multiple of 8
    // and below 16384, so it stays small; 16361 + 16 = 16377 rounds up to 16384 and becomes large.
    // 32751 and 32752 take different routes but must end up with the same kind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        char *p = static_cast<char *>(sysmem_newptr(c.size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        // The header keeps the size as requested, not as rounded, so sysmem_ptrsize can give the
        // caller back the exact number.
        EXPECT_EQ(header(p)->size, c.size);
        EXPECT_EQ(header(p)->kind, c.kind);
        EXPECT_EQ(header(p)->valid, TYX_MEM_GOOD);
        EXPECT_EQ(header(p)->zero, 0u);
        EXPECT_EQ(sysmem_ptrsize(p), c.size);
        std::memset(p, 0xAB, static_cast<size_t>(c.size)); // the whole size is usable
        sysmem_freeptr(p);
    }
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(Memory, ClearVariantZeroes)
{
    // One size for each route: 24 comes from the small heap, 20000 is a large block made through
    // getbytes, and 40000 is past the getbytes limit. Each has to be cleared on its own path.
    for (t_atom_long size : {24, 20000, 40000}) {
        // Dirty a block of the size first, so that reuse would show.
        char *d = static_cast<char *>(sysmem_newptr(size));
        std::memset(d, 0x5A, static_cast<size_t>(size));
        sysmem_freeptr(d);
        char *p = static_cast<char *>(sysmem_newptrclear(size));
        ASSERT_NE(p, nullptr);
        for (t_atom_long i = 0; i < size; ++i)
            ASSERT_EQ(p[i], 0) << size << " at " << i;
        sysmem_freeptr(p);
    }
}

TEST_F(Memory, FreedBlocksAreReusedAndNeverHandedOutTwice)
{
    void *a = getbytes(100);
    freebytes(a, 100);
    void *b = getbytes(100);
    if (!heap_direct()) {
        EXPECT_EQ(a, b); // constant-time reuse from the class list
    }

    // A second free of the same block is refused, so the list does not get
    // the block twice and two later allocations stay distinct.
    freebytes(b, 100);
    freebytes(b, 100);
    void *c = getbytes(100);
    void *d = getbytes(100);
    // If the list held the block twice, both calls would pop the same address and two owners would
    // write over each other.
    EXPECT_NE(c, d);
    freebytes(c, 100);
    freebytes(d, 100);
}

TEST_F(Memory, DoubleFreesAndForeignPointersAreReported)
{
    struct Case {
        const char *what;
        bool use_freebytes;
        t_atom_long size;
        const char *message;
    };
    // The prefix tells which function refused the pointer. A small block given to sysmem_freeptr
    // is refused under the name of freebytes, because that is where small blocks end up; a
    // 40000-byte block is refused by sysmem_freeptr itself.
    const Case cases[] = {
        {"small via sysmem_freeptr", false, 100, "freebytes: trying to free bad ptr "},
        {"small via freebytes", true, 100, "freebytes: trying to free bad ptr "},
        {"large via sysmem_freeptr", false, 40000, "sysmem_freeptr: trying to free bad ptr "},
        {"large via freebytes", true, 20000, "freebytes: trying to free bad ptr "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        void *p = sysmem_newptr(c.size);
        ASSERT_NE(p, nullptr);
        if (c.use_freebytes) {
            // The size passed is 0 although the block holds 100 or 20000 bytes, and this first
            // free must still be quiet. freebytes therefore does not depend on the caller's size
            // for a guarded block.
            freebytes(p, 0);
            EXPECT_TRUE(console_takerows().empty());
            freebytes(p, 0);
        } else {
            sysmem_freeptr(p);
            EXPECT_TRUE(console_takerows().empty());
            sysmem_freeptr(p);
        }
        auto rows = console_takerows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].kind, 3); // internal error
        // rfind with position 0 can match only at the start, so this is a prefix test. What
        // follows the prefix depends on the pointer and is left open.
        EXPECT_EQ(rows[0].text.rfind(c.message, 0), 0u) << rows[0].text;
        EXPECT_EQ(rows[0].text.back(), '\n');
    }

    // Pointers that never came from us: the stack, the system allocator, and
    // the inside of one of our blocks.
    alignas(16) char stack[64] = {};
    void *sys = std::malloc(64);
    char *ours = static_cast<char *>(sysmem_newptr(200));
    std::memset(ours, 0xAB, 200); // what lies before an inside pointer is not a header
    // Each pointer has at least 16 bytes of its own surrounding storage in front of it, so a look
    // at the place where a header would be stays inside memory the test owns.
    void *foreign[] = {stack + 32, static_cast<char *>(sys) + 16, ours + 48};
    for (void *p : foreign) {
        sysmem_freeptr(p);
        freebytes(p, 0);
        EXPECT_EQ(sysmem_ptrsize(p), 0);
        auto rows = console_takerows();
        // Two rows for three calls: each of the two frees reports once, while sysmem_ptrsize
        // answers 0 for a foreign pointer without a word.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].text.rfind("sysmem_freeptr: trying to free bad ptr ", 0), 0u);
        EXPECT_EQ(rows[1].text.rfind("freebytes: trying to free bad ptr ", 0), 0u);
    }
    // The heaps are intact afterwards.
    std::memset(ours, 1, 200);
    sysmem_freeptr(ours);
    std::free(sys);
    EXPECT_TRUE(console_takerows().empty());
}

// In direct mode a freed small block is held back from the system allocator
// while its free is remembered: the next block the system hands anybody does
// not lie where it was, so a second free of the old pointer is still told as
// one and a foreign pointer there is never taken for it.
TEST_F(Memory, AFreedSmallBlockIsNotHandedOnWhileItsFreeIsRemembered)
{
    if (!heap_direct())
        GTEST_SKIP() << "the heaps hand out their own blocks again";
    const void *p = sysmem_newptr(100);
    ASSERT_NE(p, nullptr);
    // The address of the header is kept, not the user pointer, because the header is where the
    // block begins and so is what can be compared with a pointer from malloc.
    const void *was = header(p);
    sysmem_freeptr(const_cast<void *>(p));
    // 100 + 16 = 116 bytes, the same request as the freed block made. An allocator is most likely
    // to answer an equal request with a block that was just given back, so this is the case where
    // early reuse would show.
    void *next = std::malloc(100 + sizeof(sysmem_header)); // what the block took of the system
    EXPECT_NE(next, was);
    // The second free happens while next is still allocated, so it must be recognised as a repeat
    // even after the system allocator has served someone else.
    sysmem_freeptr(const_cast<void *>(p));
    auto rows = console_takerows();
    // Exactly one row means the first free was quiet and only the second was refused.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text.rfind("freebytes: trying to free bad ptr ", 0), 0u) << rows[0].text;
    std::free(next);
}

TEST_F(Memory, ResizeKeepsBytes)
{
    char *p = static_cast<char *>(sysmem_newptr(10));
    std::memcpy(p, "0123456789", 10);
    // After a successful resize the old pointer is spent and only the returned one may be used,
    // which is why every step here continues with a new variable.
    char *q = static_cast<char *>(sysmem_resizeptr(p, 4));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(sysmem_ptrsize(q), 4);
    EXPECT_EQ(std::memcmp(q, "0123", 4), 0);

    char *r = static_cast<char *>(sysmem_resizeptr(q, 10));
    ASSERT_NE(r, nullptr);
    // Only four bytes are compared. Shrinking to 4 gave up the rest, and plain sysmem_resizeptr
    // makes no promise about the six bytes gained by growing back to 10.
    EXPECT_EQ(std::memcmp(r, "0123", 4), 0);
    sysmem_freeptr(r);

    char *s = static_cast<char *>(sysmem_newptr(4));
    std::memcpy(s, "abcd", 4);
    // The clearing variant does promise the gained bytes: 4 to 10 keeps "abcd" and zeroes the six
    // after it.
    char *t = static_cast<char *>(sysmem_resizeptrclear(s, 10));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::memcmp(t, "abcd\0\0\0\0\0\0", 10), 0);

    // Across the heap boundary and back.
    char *u = static_cast<char *>(sysmem_resizeptr(t, 50000));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(header(u)->kind, TYX_MEM_LARG);
    EXPECT_EQ(std::memcmp(u, "abcd", 4), 0);
    // The kind follows the new size in both directions: 50000 bytes made the block large, and 8
    // bytes bring it back to the small heap with its first bytes kept.
    char *v = static_cast<char *>(sysmem_resizeptr(u, 8));
    EXPECT_EQ(header(v)->kind, TYX_MEM_SMAL);
    EXPECT_EQ(std::memcmp(v, "abcd", 4), 0);
    sysmem_freeptr(v);

    // Resizing null acts as a plain allocation.
    char *w = static_cast<char *>(sysmem_resizeptr(nullptr, 12));
    EXPECT_EQ(sysmem_ptrsize(w), 12);
    sysmem_freeptr(w);
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(Memory, FailedResizeKeepsTheOldBlock)
{
    char *p = static_cast<char *>(sysmem_newptr(16));
    std::memcpy(p, "keep these bytes", 16);
    // Null from a resize does not mean the block is gone. A caller that overwrites its only
    // pointer with the result loses the block, so the result must be checked first. Size 0 is
    // refused in the same way and does not act as a free.
    EXPECT_EQ(sysmem_resizeptr(p, -1), nullptr);
    EXPECT_EQ(sysmem_resizeptrclear(p, 0), nullptr);
    // Still allocated, still intact, freed once without complaint.
    EXPECT_EQ(header(p)->valid, TYX_MEM_GOOD);
    EXPECT_EQ(std::memcmp(p, "keep these bytes", 16), 0);
    sysmem_freeptr(p);
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(Memory, CopyHandlesOverlap)
{
    char buf[] = "abcdefgh";
    // The source comes first and the destination second, the reverse of memcpy. Copying five bytes
    // two places up must give "ab" + "abcde" + "h"; a plain forward loop would reread bytes it had
    // just written and leave "abababah".
    sysmem_copyptr(buf, buf + 2, 5);
    EXPECT_STREQ(buf, "ababcdeh");
    // Now the destination lies below the source, so the opposite copying order would do the
    // damage. Both directions are needed to show that overlap is handled.
    sysmem_copyptr(buf + 2, buf, 5);
    EXPECT_STREQ(buf, "abcdedeh");
    sysmem_copyptr(buf, buf + 1, 0);
    // A negative count copies nothing. Turned into a size_t unchecked, -3 would become an enormous
    // length.
    sysmem_copyptr(buf, buf + 1, -3);
    EXPECT_STREQ(buf, "abcdedeh");
}

TEST_F(Memory, NegativeGetbytesIsAnError)
{
    EXPECT_EQ(getbytes(-1), nullptr);
    auto rows = console_takerows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, 1);
    // The whole text is compared, and unlike the bad pointer messages it has no newline at the
    // end.
    EXPECT_EQ(rows[0].text, "getbytes: trying to alloc negative number of bytes");
}

TEST_F(Memory, SixteenByteHeap)
{
    std::vector<char *> blocks;
    // 8176 is 511 times 16 and is the largest size for which the test demands reuse of the same
    // address. 8177 and 20000 must still give aligned, writable blocks, but may come back from
    // anywhere.
    for (int16_t size : {1, 16, 17, 100, 8176, 8177, 20000}) {
        char *p = static_cast<char *>(getbytes16(size));
        ASSERT_NE(p, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        std::memset(p, 0x33, static_cast<size_t>(size));
        freebytes16(p, size);
        char *again = static_cast<char *>(getbytes16(size));
        if (size <= 8176 && !heap_direct()) {
            EXPECT_EQ(again, p) << size; // reused from its class list
        }
        freebytes16(again, size);
    }
    freebytes16(nullptr, 10);
    EXPECT_EQ(getbytes16(0), nullptr);
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(Memory, ArenasAreReplacedWithoutLosingBlocks)
{
    // More than one 262144-byte arena of distinct, live blocks.
    std::vector<char *> blocks;
    // With its header each block takes at least 1016 bytes, so 400 of them need more than 406000
    // bytes and cannot fit in one arena. All stay live until the second loop, so a block lost or
    // overlapped when the arena changes would be noticed.
    for (int i = 0; i < 400; ++i) {
        auto *p = static_cast<char *>(getbytes(1000));
        ASSERT_NE(p, nullptr);
        std::memset(p, i & 0xFF, 1000);
        blocks.push_back(p);
        // Polling happens at i = 0, 100, 200 and 300, between allocations, and must leave the
        // blocks already handed out untouched.
        if (i % 100 == 0)
            utils_poll();
    }
    std::set<char *> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());
    for (int i = 0; i < 400; ++i) {
        // The last byte is checked because a block placed too close behind would overwrite it. The
        // pattern wraps at 256, so block 300 holds 44; the cast to unsigned char keeps values
        // above 127 from turning negative where char is signed.
        ASSERT_EQ(static_cast<unsigned char>(blocks[i][999]), static_cast<unsigned>(i & 0xFF));
        freebytes(blocks[i], 1000);
    }
    EXPECT_EQ(g_tyx_memislow, 0);
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(Memory, HeapKeepsOneFreeListPerRoundedSize)
{
    // Granule 16 times 64 classes gives 1024, and a rounded size must stay below that. 1008 is 63
    // times 16 and is served; 1009 rounds up to 1024 and is not.
    memoryheap *h = heap_new(4096, 16, 64, 4, 0);
    EXPECT_TRUE(heap_serves(h, 1008));
    EXPECT_FALSE(heap_serves(h, 1009)); // rounds to 1024 = granule times classes

    // 20 and 30 both round to 32, so the two blocks share a class and lie 32 bytes apart.
    void *a = heap_alloc(h, 20, 20);
    void *b = heap_alloc(h, 30, 30);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<char *>(b) - static_cast<char *>(a), 32); // carved in order
    {
        // heap_push_locked expects the list lock to be held already. The braces end the lock
        // before the heap_alloc calls below.
        heap_listlock lock;
        heap_push_locked(h, a, 20);
        heap_push_locked(h, b, 30);
    }
    // 40 rounds to 48, so neither freed 32-byte block may be used for it.
    EXPECT_EQ(heap_alloc(h, 40, 40) == a || heap_alloc(h, 40, 40) == b, false); // another class
    // 17 also rounds to 32 and draws from the list holding a and b. The list works as a stack: b
    // was pushed last and comes out first, then a.
    EXPECT_EQ(heap_alloc(h, 17, 17), b); // last pushed, first out
    EXPECT_EQ(heap_alloc(h, 32, 32), a);
    // The heap is deleted with blocks still handed out, so none of them may be used after this.
    heap_delete(h);
}

TEST_F(Memory, HeapMovesToItsSpareArena)
{
    memoryheap *h = heap_new(4096, 16, 64, 4, 0);
    std::set<char *> seen;
    // 40 rounds to 48, and at most 85 such blocks fit in 4096 bytes (85 times 48 is 4080). The
    // loop calls nothing but heap_alloc, so the heap has to move on to new arenas by itself, with
    // no polling in between.
    for (int i = 0; i < 400; ++i) { // 400 blocks of 48 bytes: almost five arenas
        auto *p = static_cast<char *>(heap_alloc(h, 40, 40));
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        std::memset(p, i, 40);
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 400u);
    // Moving to another arena is ordinary work and must not raise the low memory flag.
    EXPECT_EQ(g_tyx_memislow, 0);
    heap_delete(h);
}

TEST_F(Memory, ManyThreadsAllocateAndFree)
{
    std::vector<std::thread> threads;
    std::atomic<int> bad{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &bad] {
            std::vector<std::pair<unsigned char *, int>> live;
            for (int i = 0; i < 3000; ++i) {
                // Sizes run from 1 to 600 and differ between threads at the same step: step 1 asks
                // for 38 bytes in thread 0 and 49 in thread 1.
                int size = 1 + (i * 37 + t * 11) % 600;
                auto *p =
                    static_cast<unsigned char *>(i % 3 ? getbytes(static_cast<int16_t>(size))
                                                       : getbytes16(static_cast<int16_t>(size)));
                // Each thread fills its blocks with its own number, 0 to 7. If two threads were
                // ever given overlapping memory, one would later find the other's number in its
                // block.
                std::memset(p, t, static_cast<size_t>(size));
                // The sign records which heap the block came from: negative for getbytes16,
                // positive for getbytes. Sizes start at 1, so the sign is never lost to a zero.
                live.push_back({p, i % 3 ? size : -size});
                // Beyond 40 live blocks the oldest goes first, so a block stays in use across many
                // allocations by the other threads before its bytes are checked.
                if (live.size() > 40) {
                    auto [q, s] = live.front();
                    live.erase(live.begin());
                    int n = s < 0 ? -s : s;
                    for (int k = 0; k < n; ++k)
                        if (q[k] != t)
                            ++bad;
                    if (s < 0)
                        freebytes16(q, static_cast<int16_t>(n));
                    else
                        freebytes(q, 0);
                }
            }
            for (auto [q, s] : live) {
                if (s < 0)
                    freebytes16(q, static_cast<int16_t>(-s));
                else
                    freebytes(q, 0);
            }
        });
    }
    for (auto &th : threads)
        th.join();
    // The threads only count mismatches in the atomic; the result is judged here, after every
    // thread has been joined.
    EXPECT_EQ(bad.load(), 0);
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(Memory, ReportAndResetCounts)
{
    // Starts the totals from zero, so that the exact numbers below come from this test alone.
    utils_resetcount();
    void *p = getbytes(10); // 26 bytes with the header, 32 rounded
    freebytes(p, 10);
    utils_report();
    auto rows = console_takerows();
    ASSERT_EQ(rows.size(), 2u);
    // The report gives running totals, not what is in use: one block taken and returned counts 32
    // on both sides. The second row stays at 0 because nothing here touches what it counts.
    EXPECT_NE(rows[0].text.find("32 bytes allocated, 32 bytes freed"), std::string::npos)
        << rows[0].text;
    EXPECT_NE(rows[1].text.find("0 bytes allocated, 0 bytes freed"), std::string::npos)
        << rows[1].text;
    utils_resetcount();
    utils_report();
    rows = console_takerows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].text.find("0 bytes allocated, 0 bytes freed"), std::string::npos);
}

// Blocks taken and given back on a thread that has ended still count, and a
// block given back on another thread than the one that took it is reused.
TEST_F(Memory, CountsOfEndedThreadsAndBlocksCrossingThreads)
{
    utils_resetcount();
    void *crossing = nullptr;
    std::thread t([&] {
        void *p = getbytes(10); // 32 bytes rounded
        freebytes(p, 10);
        crossing = getbytes(100); // 128 rounded, given back below on this thread
    });
    // The join must come before crossing is read. The variable is written by the other thread
    // without a lock, and the join is what makes that write visible here.
    t.join();
    freebytes(crossing, 100);
    void *again = getbytes(100);
    if (!heap_direct()) {
        EXPECT_EQ(again, crossing); // this thread's cache has it now
    }
    freebytes(again, 100);
    utils_report();
    auto rows = console_takerows();
    ASSERT_EQ(rows.size(), 2u);
    // 32 for the block the thread freed itself, 128 for the crossing block and 128 for its second
    // use make 288. 100 bytes plus the 16-byte header are 116, rounded to 128. The thread's share
    // must survive its end.
    EXPECT_NE(rows[0].text.find("288 bytes allocated, 288 bytes freed"), std::string::npos)
        << rows[0].text;
}

int s_freed = 0;
void *count_free(void *, ...)
{
    // Counting is all this does; it lets the test tell whether freeraw called the class's
    // function.
    ++s_freed;
    return nullptr;
}

TEST_F(Memory, FreerawCallsTheClassFreeFunction)
{
    mclass c{};
    c.c_freefun = count_free;
    s_freed = 0;
    freeraw(sysmem_newptr(40), &c);
    EXPECT_EQ(s_freed, 1);
    // A class without a free function and no class at all are both accepted: the count stays at 1
    // and nothing is printed.
    c.c_freefun = nullptr;
    freeraw(sysmem_newptr(40), &c);
    freeraw(sysmem_newptr(40), nullptr);
    EXPECT_EQ(s_freed, 1);
    EXPECT_TRUE(console_takerows().empty());
}

// Handles.

std::string bytes(t_handle h) { return std::string(*h, static_cast<size_t>(sysmem_handlesize(h))); }

TEST_F(Memory, HandleBasics)
{
    t_handle h = sysmem_newhandleclear(5);
    ASSERT_NE(h, nullptr);
    // bytes builds its string from the handle's size, not up to the first zero, so embedded and
    // trailing zeros take part in every comparison.
    EXPECT_EQ(bytes(h), std::string(5, '\0'));
    std::memcpy(*h, "hello", 5);
    EXPECT_EQ(sysmem_resizehandle(h, 100000), 0); // the data may move
    EXPECT_EQ(sysmem_handlesize(h), 100000);
    EXPECT_EQ(std::memcmp(*h, "hello", 5), 0);
    // The number is the new total size, not an amount to add: growhandle takes the handle from
    // 100000 bytes down to 3. A negative size answers 1 and changes nothing.
    EXPECT_EQ(growhandle(h, 3), 0);
    EXPECT_EQ(bytes(h), "hel");
    EXPECT_EQ(growhandle(h, -1), 1);
    EXPECT_EQ(bytes(h), "hel");

    // The return value is the state before the call, 0 for unlocked and 128 for locked. That gives
    // 0, 128, 128, 0 here and lets a caller put the earlier state back afterwards.
    EXPECT_EQ(sysmem_lockhandle(h, 1), 0);
    EXPECT_EQ(sysmem_lockhandle(h, 1), 128);
    EXPECT_EQ(sysmem_lockhandle(h, 0), 128);
    EXPECT_EQ(sysmem_lockhandle(h, 0), 0);
    disposhandle(h);

    // An empty handle is a real handle with a non-null data pointer, unlike sysmem_newptr(0),
    // which gives null. It must be freed like any other.
    t_handle e = newhandle(0);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(*e, nullptr);
    EXPECT_EQ(sysmem_handlesize(e), 0);
    sysmem_freehandle(e);
    EXPECT_EQ(sysmem_newhandle(-1), nullptr);
    EXPECT_TRUE(console_takerows().empty());
}

TEST_F(Memory, LockedHandleDoesNotMove)
{
    t_handle h = sysmem_newhandle(4);
    std::memcpy(*h, "abcd", 4);
    sysmem_hlock(h);
    char *pinned = *h;
    // A lock forbids moving, not resizing: shrinking from 4 to 2 works in place. Growing to
    // 1048576 bytes is refused, and the handle keeps its address, its size of 2 and its bytes.
    EXPECT_EQ(sysmem_resizehandle(h, 2), 0);
    EXPECT_NE(sysmem_resizehandle(h, 1 << 20), 0); // would have to move
    EXPECT_EQ(*h, pinned);
    EXPECT_EQ(bytes(h), "ab");
    sysmem_hunlock(h);
    // The same request succeeds once the lock is gone. Pointers taken from *h earlier may no
    // longer be used after this.
    EXPECT_EQ(sysmem_resizehandle(h, 1 << 20), 0);
    EXPECT_EQ(std::memcmp(*h, "ab", 2), 0);
    sysmem_freehandle(h);
}

TEST_F(Memory, AppendTextKeepsOneTerminator)
{
    struct Case {
        std::string before;
        const char *text;
        std::string after;
    };
    // A terminator already at the end is overwritten by the new text, so "abc" with its zero plus
    // "def" gives 7 bytes, not 8. Without one the text is simply appended, and an empty text still
    // adds a missing zero. The lengths are spelled out because a string built from a bare literal
    // would stop at the first zero.
    const Case cases[] = {
        {std::string("abc\0", 4), "def", std::string("abcdef\0", 7)},
        {"abc", "def", std::string("abcdef\0", 7)},
        {"", "x", std::string("x\0", 2)},
        {std::string("\0", 1), "", std::string("\0", 1)},
        {"ab", "", std::string("ab\0", 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        t_handle h = sysmem_newhandle(static_cast<t_atom_long>(c.before.size()));
        std::memcpy(*h, c.before.data(), c.before.size());
        EXPECT_EQ(sysmem_appendtextptrtohand(c.text, h), 0);
        EXPECT_EQ(bytes(h), c.after);
        sysmem_freehandle(h);
    }
    EXPECT_EQ(sysmem_appendtextptrtohand(nullptr, nullptr), -1);
}

TEST_F(Memory, NullTerminateHandle)
{
    struct Case {
        std::string before, after;
    };
    // The zero is added only when the last byte is not one already, so calling this twice adds
    // nothing more: "ab" grows to 3 bytes and stays there.
    const Case cases[] = {
        {"", std::string("\0", 1)},
        {"ab", std::string("ab\0", 3)},
        {std::string("ab\0", 3), std::string("ab\0", 3)},
    };
    for (const Case &c : cases) {
        t_handle h = sysmem_newhandle(static_cast<t_atom_long>(c.before.size()));
        std::memcpy(*h, c.before.data(), c.before.size());
        EXPECT_EQ(sysmem_nullterminatehandle(h), 0);
        EXPECT_EQ(bytes(h), c.after);
        sysmem_freehandle(h);
    }
    EXPECT_EQ(sysmem_nullterminatehandle(nullptr), -1);
}

TEST_F(Memory, PtrAndHandAndPtrBeforeHand)
{
    t_handle h = sysmem_newhandle(0);
    EXPECT_EQ(sysmem_ptrandhand("abc", h, 3), 0);
    EXPECT_EQ(sysmem_ptrandhand("de", h, 2), 0);
    EXPECT_EQ(bytes(h), "abcde");
    // A count of 0 is an error here, not a quiet success, even with a good pointer and handle.
    EXPECT_EQ(sysmem_ptrandhand("x", h, 0), -1);
    EXPECT_EQ(sysmem_ptrandhand(nullptr, h, 1), -1);
    EXPECT_EQ(sysmem_ptrandhand("x", nullptr, 1), -1);
    EXPECT_EQ(sysmem_ptrbeforehand("12", h, 2), 0);
    EXPECT_EQ(bytes(h), "12abcde");
    EXPECT_EQ(sysmem_ptrbeforehand(nullptr, h, 2), -1);

    // Appending the handle's own bytes survives the data moving.
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(sysmem_ptrandhand(*h, h, sysmem_handlesize(h)), 0);
    // Each round doubles the handle, so twelve rounds turn 7 bytes into 7 times 4096, or 28672.
    // The source is the handle's own data, which may move while it grows, so a stale source
    // pointer would spoil the last copy checked below.
    EXPECT_EQ(sysmem_handlesize(h), 7 * 4096);
    EXPECT_EQ(bytes(h).substr(7 * 4095), "12abcde");
    // The source is "abc", two bytes into the handle, and making room in front shifts it by three.
    // The result must begin with the bytes as they were before the shift: "abc" and then "12abc".
    EXPECT_EQ(sysmem_ptrbeforehand(*h + 2, h, 3), 0);
    EXPECT_EQ(bytes(h).substr(0, 8), "abc12abc");
    sysmem_freehandle(h);
}

TEST_F(Memory, BadHandlesAreRefused)
{
    t_handle h = sysmem_newhandle(8);
    sysmem_freehandle(h);
    EXPECT_TRUE(console_takerows().empty());
    // The handle has already been freed, so this is reported once as an internal error. The size,
    // resize and append calls after it refuse the same handle without printing, which the final
    // empty console check covers.
    sysmem_freehandle(h);
    auto rows = console_takerows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, 3);
    EXPECT_EQ(sysmem_handlesize(h), 0);
    EXPECT_NE(sysmem_resizehandle(h, 4), 0);
    EXPECT_EQ(sysmem_ptrandhand("x", h, 1), -1);
    sysmem_freehandle(nullptr);
    EXPECT_TRUE(console_takerows().empty());
}

using tyxtest::Failing;
using tyxtest::site;

// A refused allocation gives null from every allocator, small or large, and
// the next one works again.
TEST_F(Memory, RefusedAllocationsGiveNull)
{
    TYX_NEEDS_FAILPOINTS();
    struct Case {
        const char *name;
        void *(*alloc)();
        void (*release)(void *);
    } cases[] = {
        {"sysmem_newptr small", [] { return sysmem_newptr(24); }, sysmem_freeptr},
        {"sysmem_newptr large", [] { return sysmem_newptr(100000); }, sysmem_freeptr},
        {"sysmem_newptrclear", [] { return sysmem_newptrclear(40); }, sysmem_freeptr},
        {"getbytes", [] { return getbytes(10); }, [](void *p) { freebytes(p, 10); }},
        {"getbytes16", [] { return getbytes16(32); }, [](void *p) { freebytes16(p, 32); }},
        {"sysmem_resizeptr of null", [] { return sysmem_resizeptr(nullptr, 64); }, sysmem_freeptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The first allocation made while f lives is refused. The braces end f, so the same
            // allocator must succeed right after. Checking failed() proves that the null came from
            // the refusal and not from some other cause.
            Failing f(site::alloc, 1);
            EXPECT_EQ(c.alloc(), nullptr);
            EXPECT_EQ(f.failed(), 1);
        }
        void *p = c.alloc();
        EXPECT_NE(p, nullptr);
        c.release(p);
    }
    EXPECT_TRUE(console_takerows().empty());
}

// A resize that cannot get its new block gives null and leaves the old block
// allocated and unchanged, small or large, growing or shrinking.
TEST_F(Memory, RefusedResizeKeepsTheOldBlock)
{
    TYX_NEEDS_FAILPOINTS();
    // Two starting sizes, three targets and both resize functions make twelve cases. Even 16 to 8
    // must give null, so a shrink also needs a new block and callers cannot count on it
    // succeeding.
    for (t_atom_long from : {16, 40000})
        for (t_atom_long to : {8, 200, 80000}) {
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
            for (bool clear : {false, true}) {
                char *p = static_cast<char *>(sysmem_newptr(from));
                ASSERT_NE(p, nullptr);
                for (t_atom_long i = 0; i < from; ++i)
                    p[i] = static_cast<char>('a' + i % 26);
                {
                    Failing f(site::alloc, 1);
                    EXPECT_EQ(clear ? sysmem_resizeptrclear(p, to) : sysmem_resizeptr(p, to),
                              nullptr);
                }
                // The old block must still be marked good, have its old size and hold every byte,
                // so the caller can go on using it and free it as usual.
                EXPECT_EQ(header(p)->valid, TYX_MEM_GOOD);
                EXPECT_EQ(sysmem_ptrsize(p), from);
                bool intact = true;
                for (t_atom_long i = 0; i < from; ++i)
                    intact = intact && p[i] == static_cast<char>('a' + i % 26);
                EXPECT_TRUE(intact);
                sysmem_freeptr(p);
            }
        }
    EXPECT_TRUE(console_takerows().empty());
}

// A handle that cannot be made is null whichever of its allocations fails;
// an operation that cannot grow a handle reports an error and leaves its
// size and bytes as they were.
TEST_F(Memory, RefusedHandleAllocations)
{
    TYX_NEEDS_FAILPOINTS();
    // n chooses which allocation is refused. With two inside sysmem_newhandleclear, the first and
    // second refusals each give null; when n is past them, the handle is made and freed, and the
    // lambda returns false.
    long made = tyxtest::each_allocation_failing([](long n) {
        Failing f(site::alloc, n);
        t_handle h = sysmem_newhandleclear(8);
        EXPECT_EQ(h == nullptr, f.failed() > 0);
        if (h)
            sysmem_freehandle(h);
        return f.failed() > 0;
    });
    EXPECT_EQ(made, 2); // the record and the data

    struct Case {
        const char *name;
        t_atom_long (*op)(t_handle);
        bool error_is_one; // growhandle answers 1 for a failure
    } cases[] = {
        {"resizehandle", [](t_handle h) -> t_atom_long { return sysmem_resizehandle(h, 4096); },
         false},
        {"growhandle", [](t_handle h) -> t_atom_long { return growhandle(h, 10); }, true},
        {"ptrandhand", [](t_handle h) { return sysmem_ptrandhand("defg", h, 4); }, false},
        {"ptrandhand of its own bytes", [](t_handle h) { return sysmem_ptrandhand(*h, h, 3); },
         false},
        {"ptrbeforehand", [](t_handle h) { return sysmem_ptrbeforehand("12", h, 2); }, false},
        {"appendtextptrtohand", [](t_handle h) { return sysmem_appendtextptrtohand("xyz", h); },
         false},
        {"nullterminatehandle", [](t_handle h) { return sysmem_nullterminatehandle(h); }, false},
    };
    // Every operation needs more than the 3 bytes the handle starts with, even if only one more
    // for the terminator, and must therefore ask for memory; failed() being 1 confirms that it
    // did.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_handle h = sysmem_newhandle(3);
        ASSERT_NE(h, nullptr);
        std::memcpy(*h, "abc", 3);
        t_atom_long r;
        {
            Failing f(site::alloc, 1);
            r = c.op(h);
            EXPECT_EQ(f.failed(), 1);
        }
        if (c.error_is_one)
            EXPECT_EQ(r, 1);
        else
            EXPECT_EQ(r, TYX_ERR_OUT_OF_MEMORY);
        EXPECT_EQ(bytes(h), "abc");
        // Running the same operation on the same handle shows that the failure left nothing half
        // done.
        EXPECT_EQ(c.op(h), 0); // and works once memory is there
        sysmem_freehandle(h);
    }
    EXPECT_TRUE(console_takerows().empty());
}

} // namespace
