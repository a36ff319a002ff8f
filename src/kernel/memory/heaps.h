// The two small-block heaps behind getbytes and getbytes16, and the record of
// which memory is ours, so that frees of foreign or freed pointers are told
// apart without reading memory that is not ours.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TYX_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TYX_ASAN 1
#endif
#ifdef TYX_ASAN
#include <sanitizer/asan_interface.h>
#define TYX_POISON(p, n) __asan_poison_memory_region((p), (n))
#define TYX_UNPOISON(p, n) __asan_unpoison_memory_region((p), (n))
#else
#define TYX_POISON(p, n) ((void)(p), (void)(n))
#define TYX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

struct memoryheap;

// The heaps exist once utils_init has run.
bool heaps_exist();

// True when the environment variable TYX_MEMORY_DIRECT is "1" (read once, at
// the first call): every block, small ones included, then comes straight from
// the system allocator (still with its header), so that a sanitizer sees each
// block's bounds, its use after free and its leaks, and a leak checker sees
// blocks that the heaps would hide. The heap algorithm itself is exercised
// through heap_new either way.
bool heap_direct();
memoryheap *heap_general();
memoryheap *heap_16();

// The one mutex of both heaps and of the record of large blocks.
std::mutex &heap_mutex();

// How blocks are served, read with one load on every allocation: before
// utils_init every block comes from the system allocator; then from the
// heaps, or in direct mode from the system allocator again.
enum heap_mode : int { heap_mode_none = 0, heap_mode_heaps = 1, heap_mode_direct = 2 };
extern std::atomic<int> g_heap_mode;

// The general heap carves its arenas from one reserved address range, so
// that whether a header is ours is known from its address alone, without a
// lock: the part of the range given out so far, published as it grows.
extern std::atomic<uintptr_t> g_heap_reserved_lo;
extern std::atomic<uintptr_t> g_heap_reserved_hi;

// True when a 16-byte header at hdr lies in an arena of the general heap
// carved from the reserved range and may be read (a block's start or not).
inline bool heap_header_in_reserve(const void *hdr)
{
    auto a = reinterpret_cast<uintptr_t>(hdr);
    if (a - g_heap_reserved_lo.load(std::memory_order_relaxed) >=
        g_heap_reserved_hi.load(std::memory_order_acquire) -
            g_heap_reserved_lo.load(std::memory_order_relaxed))
        return false;
    if (a & 15)
        return false;
#ifdef TYX_ASAN
    if (__asan_region_is_poisoned(const_cast<void *>(hdr), 16))
        return false;
#endif
    return true;
}

// Central work for the threads' caches (heapcache.h): up to want blocks of
// the rounded size, from the class list and then the arena, chained through
// their link words; how many came. And the return of a chain of n blocks.
// Both take the heap mutex and raise the lockout flag around list work.
int heap_take(memoryheap *h, size_t rounded, int want, void **chain);
void heap_give(memoryheap *h, size_t rounded, void *chain, int n);
// Adds bytes to a heap's totals (the counts of a thread's cache that ends);
// heap mutex held.
void heap_add_totals_locked(memoryheap *h, uint64_t handed, uint64_t given);

// Holds the heap mutex with the lockout flag raised (free-list work). The
// flag is raised and restored only while the mutex is held, so two threads in
// the heaps cannot restore each other's values out of order and leave it
// raised.
class heap_listlock {
public:
    heap_listlock();
    ~heap_listlock();
    // Restores the lockout flag and releases the mutex early.
    void release();

private:
    std::unique_lock<std::mutex> lock_;
    int16_t old_ = 0;
    bool held_ = true;
};

// True when the heap serves blocks of this size (after rounding to its granule).
bool heap_serves(const memoryheap *h, size_t size);
// A block of at least size bytes, or null; the first `live` bytes are usable.
// Takes the lockout flag and the heap mutex itself.
void *heap_alloc(memoryheap *h, size_t size, size_t live);
// Puts a block back on its free list; the caller holds the heap mutex and has
// raised the lockout flag.
void heap_push_locked(memoryheap *h, void *block, size_t size);

// With the heap mutex held: true when a 16-byte header at hdr lies inside an
// arena of the general heap and may be read.
bool heap_header_readable_locked(const void *hdr);
// The record of live blocks taken from the system allocator (by header
// address). Addresses are kept disguised so that the record does not make
// leaked blocks look reachable to a leak checker.
void large_add(void *hdr);
bool large_has_locked(const void *hdr);
void large_remove_locked(const void *hdr, uint32_t kind);
// In direct mode: the kind of a block that was freed at this address, or 0.
uint32_t large_freedkind_locked(const void *hdr);
// After large_remove_locked: the block the caller may now give back to the
// system allocator, or null. In direct mode small blocks are held back a
// while (the oldest comes out instead, its free forgotten), so that the
// address of a remembered free is never handed to anybody else meanwhile.
void *large_holdback_locked(void *hdr, uint32_t kind);

// Counts a direct-mode block in a heap's totals, as the heap would have.
void heap_count(memoryheap *h, size_t size, bool handed);

// A separate heap with its own arenas (for tests of the heap itself): arena
// size, granule (a power of two), class count, class shift, offset of the
// free-list link inside a free block.
memoryheap *heap_new(size_t arena, size_t granule, size_t classes, int shift, size_t linkoffset);
// Frees such a heap with all its arenas.
void heap_delete(memoryheap *h);
