// Guarded pointer blocks: every block has a 16-byte header {size, kind,
// validity, 0} in front of it. Small blocks come from the general heap, large
// ones (and all of them before the heaps exist) from the system allocator;
// in direct mode (see heap_direct) every block comes from the system allocator.
//
// A free first checks that the header belongs to us (inside an arena of the
// general heap, or a live system block) before reading it, so freeing a block
// twice or freeing a foreign pointer is reported and never crashes.
#include "tyx/memory.h"

#include <cstdlib>
#include <cstring>

#include "kernel/memory/failpoints.h"
#include "kernel/memory/heapcache.h"
#include "kernel/memory/heaps.h"
#include "kernel/memory/memory_internal.h"
#include "platform/report.h"
#include "tyx/lockout.h"

namespace {

constexpr t_atom_long kHeapPtrLimit = 32751; // 0x7FEF: largest sysmem block sent to getbytes

sysmem_header *header_of(void *p)
{
    return reinterpret_cast<sysmem_header *>(static_cast<char *>(p) - sizeof(sysmem_header));
}

// A block from the system allocator with its header: "LARG", or in direct
// mode also "SMAL" for a block the general heap would have served.
// Cleared, a block comes from calloc: a large one is then the system's
// fresh zero pages, touched only where it is used.
void *large_new(t_atom_long size, uint32_t kind = TYX_MEM_LARG, bool clear = false)
{
    const size_t total = static_cast<size_t>(size) + sizeof(sysmem_header);
    auto *h = static_cast<sysmem_header *>(clear ? std::calloc(1, total) : std::malloc(total));
    if (!h)
        return nullptr;
    *h = sysmem_header{size, kind, TYX_MEM_GOOD, 0};
    large_add(h);
    return h + 1;
}

// Frees a live system block; heap mutex held, released here.
void large_free(sysmem_header *h, heap_listlock &lock)
{
    h->valid = 0;
    const uint32_t kind = h->kind;
    const size_t total = static_cast<size_t>(h->size) + sizeof(sysmem_header);
    large_remove_locked(h, kind);
    void *gone = large_holdback_locked(h, kind);
    // A block held back is out of bounds until it goes: a use after its free
    // is caught then, not only once the system has it.
    if (gone != h)
        TYX_POISON(h + 1, static_cast<size_t>(h->size));
    if (gone && gone != h)
        TYX_UNPOISON(static_cast<sysmem_header *>(gone) + 1,
                     static_cast<size_t>(static_cast<sysmem_header *>(gone)->size));
    lock.release();
    if (kind == TYX_MEM_SMAL)
        heap_count(heap_general(), total, false);
    std::free(gone);
}

inline size_t rounded_of(size_t bytes) { return (bytes + 15) & ~size_t(15); }

inline bool heaps_serve_quickly()
{
    return g_heap_mode.load(std::memory_order_relaxed) == heap_mode_heaps;
}

unsigned bad_bits(const void *p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

[[gnu::noinline]] void release_to_heap(sysmem_header *h)
{
    heap_listlock lock;
    heap_push_locked(heap_general(), h, static_cast<size_t>(h->size) + sizeof(sysmem_header));
}

// The quick way to free a block whose header lies in the general heap's
// reserved range: the thread's cache takes it. False when it was not a live
// block (the caller reports it); an empty size does nothing.
inline bool release_quickly(sysmem_header *h)
{
    int32_t size = h->size;
    if (size == 0)
        return true;
    if (h->valid != TYX_MEM_GOOD || size < 0 || size > 16383)
        return false;
    h->valid = 0;
    size_t rounded = rounded_of(static_cast<size_t>(size) + sizeof(sysmem_header));
    if (rounded <= tyx::heapcache::kMaxRounded)
        tyx::heapcache::give(tyx::heapcache::kGeneral, rounded, h);
    else
        release_to_heap(h);
    return true;
}

[[gnu::noinline, gnu::cold]] void report_bad(const char *what, const void *p)
{
    platform_report(PLATFORM_REPORT_BUG, what, bad_bits(p));
}

enum class owner { foreign, heap, large };

// Which memory the header of p lies in; heap mutex held.
owner owner_locked(void *p)
{
    sysmem_header *h = header_of(p);
    if (heap_header_readable_locked(h))
        return owner::heap;
    if (large_has_locked(h))
        return owner::large;
    return owner::foreign;
}

// Frees a block of the general heap whose header is readable; heap mutex held
// and lockout raised. False when it was not a live block.
bool heap_release_locked(sysmem_header *h)
{
    if (h->valid != TYX_MEM_GOOD)
        return false;
    h->valid = 0;
    heap_push_locked(heap_general(), h, static_cast<size_t>(h->size) + sizeof(sysmem_header));
    return true;
}

} // namespace

namespace {

// Every size the thread caches do not serve, and every mode.
[[gnu::noinline]] void *getbytes_general(int16_t size)
{
    if (size < 0) {
        platform_report(PLATFORM_REPORT_ERROR,
                        "getbytes: trying to alloc negative number of bytes");
        return nullptr;
    }
    if (size == 0)
        return nullptr;
    if (tyx::failpoints::fail(tyx::failpoints::site::alloc))
        return nullptr;
    size_t total = static_cast<size_t>(size) + sizeof(sysmem_header);
    bool small = ((total + 7) & ~size_t(7)) < 16384;
    if (small && heaps_exist() && heap_direct()) {
        heap_count(heap_general(), total, true);
        return large_new(size, TYX_MEM_SMAL);
    }
    if (small && heaps_exist()) {
        auto *h = static_cast<sysmem_header *>(heap_alloc(heap_general(), total, total));
        if (!h)
            return nullptr;
        *h = sysmem_header{size, TYX_MEM_SMAL, TYX_MEM_GOOD, 0};
        return h + 1;
    }
    return large_new(size);
}

} // namespace

// The common sizes come from the thread's cache; everything else takes the
// general way.
extern "C" void *getbytes(int16_t size)
{
    size_t total = static_cast<size_t>(size) + sizeof(sysmem_header);
    if (size > 0 && rounded_of(total) <= tyx::heapcache::kMaxRounded && heaps_serve_quickly())
        [[likely]] {
        if (tyx::failpoints::fail(tyx::failpoints::site::alloc))
            return nullptr;
        auto *h = static_cast<sysmem_header *>(
            tyx::heapcache::take(tyx::heapcache::kGeneral, rounded_of(total), total));
        if (!h)
            return nullptr;
        *h = sysmem_header{size, TYX_MEM_SMAL, TYX_MEM_GOOD, 0};
        return h + 1;
    }
    return getbytes_general(size);
}

namespace {

// Blocks outside the reserved range: system blocks, blocks of arenas from
// elsewhere, foreign pointers.
[[gnu::noinline]] void freebytes_general(void *p)
{
    sysmem_header *h = header_of(p);
    bool bad = false;
    {
        heap_listlock lock;
        switch (owner_locked(p)) {
        case owner::heap:
            if (h->size == 0)
                break;
            bad = !heap_release_locked(h);
            break;
        case owner::large:
            if (h->kind == TYX_MEM_SMAL) {
                large_free(h, lock);
                return;
            }
            lock.release();
            sysmem_freeptr(p);
            return;
        case owner::foreign:
            bad = true;
            break;
        }
    }
    if (bad)
        platform_report(PLATFORM_REPORT_BUG, "freebytes: trying to free bad ptr %x\n", bad_bits(p));
}

} // namespace

extern "C" void freebytes(void *p, int16_t)
{
    if (!p)
        return;
    sysmem_header *h = header_of(p);
    if (heap_header_in_reserve(h)) [[likely]] {
        if (!release_quickly(h))
            report_bad("freebytes: trying to free bad ptr %x\n", p);
        return;
    }
    freebytes_general(p);
}

extern "C" void *sysmem_newptr(t_atom_long size)
{
    if (size <= 0)
        return nullptr;
    if (heaps_exist() && size <= kHeapPtrLimit)
        return getbytes(static_cast<int16_t>(size));
    if (tyx::failpoints::fail(tyx::failpoints::site::alloc))
        return nullptr;
    return large_new(size);
}

extern "C" void *sysmem_newptrclear(t_atom_long size)
{
    if (size <= 0)
        return nullptr;
    if (heaps_exist() && size <= kHeapPtrLimit) {
        void *p = getbytes(static_cast<int16_t>(size));
        if (p)
            std::memset(p, 0, static_cast<size_t>(size));
        return p;
    }
    if (tyx::failpoints::fail(tyx::failpoints::site::alloc))
        return nullptr;
    return large_new(size, TYX_MEM_LARG, true);
}

extern "C" t_atom_long sysmem_ptrsize(void *p)
{
    if (!p)
        return 0;
    if (heap_header_in_reserve(header_of(p)))
        return header_of(p)->valid == TYX_MEM_GOOD ? header_of(p)->size : 0;
    std::lock_guard<std::mutex> lock(heap_mutex());
    if (owner_locked(p) == owner::foreign || header_of(p)->valid != TYX_MEM_GOOD)
        return 0;
    return header_of(p)->size;
}

extern "C" void sysmem_freeptr(void *p)
{
    if (!p)
        return;
    sysmem_header *h = header_of(p);
    if (heap_header_in_reserve(h) && h->size <= kHeapPtrLimit && h->kind == TYX_MEM_SMAL)
        [[likely]] {
        if (!release_quickly(h))
            report_bad("freebytes: trying to free bad ptr %x\n", p);
        return;
    }
    const char *bad = nullptr;
    {
        heap_listlock lock;
        owner o = owner_locked(p);
        if (o == owner::heap && h->size <= kHeapPtrLimit && h->kind == TYX_MEM_SMAL) {
            if (!heap_release_locked(h))
                bad = "freebytes: trying to free bad ptr %x\n";
        } else if (o == owner::large && h->valid == TYX_MEM_GOOD) {
            large_free(h, lock);
            return;
        } else if (o == owner::foreign && large_freedkind_locked(h) == TYX_MEM_SMAL) {
            bad = "freebytes: trying to free bad ptr %x\n"; // a small block freed twice
        } else {
            bad = "sysmem_freeptr: trying to free bad ptr %x\n";
        }
    }
    if (bad)
        platform_report(PLATFORM_REPORT_BUG, bad, bad_bits(p));
}

// Unlike a plain "allocate, copy, free", a failed allocation keeps the old
// block: the caller gets null and still owns its data.
extern "C" void *sysmem_resizeptr(void *p, t_atom_long newsize)
{
    if (!p)
        return sysmem_newptr(newsize);
    t_atom_long oldsize;
    {
        std::lock_guard<std::mutex> lock(heap_mutex());
        oldsize = owner_locked(p) == owner::foreign ? -1 : header_of(p)->size;
        if (oldsize >= 0 && header_of(p)->valid != TYX_MEM_GOOD)
            oldsize = -1;
    }
    if (oldsize < 0) {
        sysmem_freeptr(p); // reports the bad pointer
        return nullptr;
    }
    void *n = sysmem_newptr(newsize);
    if (!n)
        return nullptr;
    std::memcpy(n, p, static_cast<size_t>(oldsize < newsize ? oldsize : newsize));
    sysmem_freeptr(p);
    return n;
}

extern "C" void *sysmem_resizeptrclear(void *p, t_atom_long newsize)
{
    t_atom_long oldsize = p ? sysmem_ptrsize(p) : 0;
    void *n = sysmem_resizeptr(p, newsize);
    if (n && newsize > oldsize)
        std::memset(static_cast<char *>(n) + oldsize, 0, static_cast<size_t>(newsize - oldsize));
    return n;
}

extern "C" void sysmem_copyptr(const void *src, void *dst, t_atom_long bytes)
{
    if (bytes <= 0 || !src || !dst)
        return;
    std::memmove(dst, src, static_cast<size_t>(bytes));
}

extern "C" void *getbytes16(int16_t size)
{
    if (size <= 0)
        return nullptr;
    if (tyx::failpoints::fail(tyx::failpoints::site::alloc))
        return nullptr;
    utils_init();
    memoryheap *h = heap_16();
    if (heap_direct()) {
        heap_count(h, static_cast<size_t>(size), true);
        return std::aligned_alloc(16, (static_cast<size_t>(size) + 15) & ~size_t(15));
    }
    if (!heap_serves(h, static_cast<size_t>(size)))
        return sysmem_newptr(size);
    if (rounded_of(static_cast<size_t>(size)) <= tyx::heapcache::kMaxRounded)
        return tyx::heapcache::take(tyx::heapcache::k16, rounded_of(static_cast<size_t>(size)),
                                    static_cast<size_t>(size));
    return heap_alloc(h, static_cast<size_t>(size), static_cast<size_t>(size));
}

extern "C" void freebytes16(void *p, int16_t size)
{
    if (!p || size <= 0)
        return;
    memoryheap *h = heap_16();
    if (heap_direct()) {
        heap_count(h, static_cast<size_t>(size), false);
        std::free(p);
        return;
    }
    if (!heaps_exist() || !heap_serves(h, static_cast<size_t>(size))) {
        sysmem_freeptr(p);
        return;
    }
    if (rounded_of(static_cast<size_t>(size)) <= tyx::heapcache::kMaxRounded) {
        size_t rounded = rounded_of(static_cast<size_t>(size));
        tyx::heapcache::give(tyx::heapcache::k16, rounded, p);
        return;
    }
    heap_listlock lock;
    heap_push_locked(h, p, static_cast<size_t>(size));
}
