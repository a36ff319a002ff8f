// Each thread's cache of free small blocks, in front of the two heaps: the
// common sizes are taken and given back here without a lock, and the cache
// goes to its heap (under the heap mutex, with the lockout flag raised) only
// to fetch a batch when a class runs empty or to hand half back when one
// holds its share. A thread's blocks go back to the heaps when it ends.
//
// Blocks in a cache are free as far as the heap is concerned: a general-heap
// block's header says so (validity 0), so a second free is still reported.
// The bytes handed out and given back are counted per thread, added to the
// heaps' totals when reported.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/memory/heaps.h"

namespace tyx::heapcache {

constexpr int kGeneral = 0;          // blocks with the header, link word after it
constexpr int k16 = 1;               // header-less blocks of the 16-byte heap, link word first
constexpr size_t kMaxRounded = 4096; // the largest rounded size cached
constexpr size_t kClasses = kMaxRounded / 16 + 1;

struct Cache {
    void *lists[2][kClasses];
    uint16_t room[2][kClasses]; // blocks the class may still take in; 0 before first use
    uint64_t handed[2];         // bytes since the thread began; written by the thread only
    uint64_t given[2];
    uint64_t base_handed[2]; // at the last reset, under the heap mutex
    uint64_t base_given[2];
    int32_t registered;
};

extern __thread Cache t_cache __attribute__((tls_model("local-exec")));

inline size_t link_offset(int which) { return which == kGeneral ? 16 : 0; }

inline void **link_of(int which, void *block)
{
    return reinterpret_cast<void **>(static_cast<char *>(block) + link_offset(which));
}

inline void count(uint64_t &counter, size_t bytes)
{
    __atomic_store_n(&counter, __atomic_load_n(&counter, __ATOMIC_RELAXED) + bytes,
                     __ATOMIC_RELAXED);
}

void *take_slow(int which, size_t rounded, size_t live);
void give_slow(int which, size_t rounded, void *block);

// A free block of the rounded size (16 to kMaxRounded), its first live bytes
// usable; null when the heap has none left.
inline void *take(int which, size_t rounded, size_t live)
{
    Cache &c = t_cache;
    size_t cls = rounded >> 4;
    void *b = c.lists[which][cls];
    if (!b) [[unlikely]]
        return take_slow(which, rounded, live);
    void **link = link_of(which, b);
    TYX_UNPOISON(link, sizeof(void *));
    c.lists[which][cls] = *link;
    ++c.room[which][cls];
    count(c.handed[which], rounded);
    TYX_UNPOISON(b, live);
    return b;
}

// Gives a block of the rounded size back.
inline void give(int which, size_t rounded, void *b)
{
    Cache &c = t_cache;
    size_t cls = rounded >> 4;
    if (!c.room[which][cls]) [[unlikely]] {
        give_slow(which, rounded, b);
        return;
    }
    --c.room[which][cls];
    void **link = link_of(which, b);
    *link = c.lists[which][cls];
    c.lists[which][cls] = b;
    count(c.given[which], rounded);
    char *after = reinterpret_cast<char *>(link + 1);
    TYX_POISON(after, static_cast<size_t>(static_cast<char *>(b) + rounded - after));
}

// The caches' counts since the last reset, added to the heaps' own.
void totals(int which, uint64_t &handed, uint64_t &given);
void reset_totals();

} // namespace tyx::heapcache
