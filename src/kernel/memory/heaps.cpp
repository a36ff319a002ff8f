// Small-block heaps: per-size free lists, a bump pointer through an arena, and
// a spare arena prepared on the main loop so that switching arenas during an
// allocation (possibly on the timer thread) makes no system call.
//
// Freed blocks stay on their class lists for reuse and are never coalesced or
// given back. Under AddressSanitizer the unused parts of arenas and freed
// blocks are poisoned, so overruns of heap blocks are caught like those of
// system blocks.
#include "kernel/memory/heaps.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#ifdef TYX_ASAN
#include <sanitizer/lsan_interface.h>
#endif

#include "kernel/memory/heapcache.h"
#include "kernel/memory/memory_internal.h"
#include "kernel/messages/lockout_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "platform/report.h"
#include "tyx/lockout.h"
#include "tyx/memory.h"

int16_t g_tyx_memislow = 0;
std::atomic<int> g_heap_mode{heap_mode_none};
std::atomic<uintptr_t> g_heap_reserved_lo{0};
std::atomic<uintptr_t> g_heap_reserved_hi{0};

struct memoryheap {
    char *bump = nullptr;     // next free byte of the current arena
    char *raw = nullptr;      // the current arena as allocated
    char *end = nullptr;      // arena end
    char *lowwater = nullptr; // arena end minus 1024
    char *spare = nullptr;    // aligned spare arena, or null
    char *spare_raw = nullptr;
    void **freelists = nullptr;
    size_t arenasize = 0;
    size_t granule = 0;
    size_t classes = 0;
    size_t limit = 0;    // granule times class count: rounded sizes at or above are not served
    uint64_t handed = 0; // bytes handed out since the last reset
    uint64_t given = 0;  // bytes given back since the last reset
    int shift = 0;
    size_t linkoffset = 0; // where the free-list link lives in a free block
    bool general = false;  // blocks carry the 16-byte header
    const char *name = "";
    std::vector<char *> raws; // every arena as allocated, kept for the life of the heap
};

namespace {

std::mutex s_mutex;
std::atomic<bool> s_exist{false};
memoryheap s_general;
memoryheap s_16;

// Arenas of the general heap, sorted by start, and the live system blocks.
// Made on first use and never destroyed, so frees during exit still work.
struct registry {
    std::vector<std::pair<const char *, const char *>> arenas;
    std::unordered_set<uintptr_t> large;           // disguised header addresses
    std::unordered_map<uintptr_t, uint32_t> freed; // direct mode: freed address -> kind
    std::deque<void *> heldback;                   // direct mode: freed small blocks, oldest first
};

// In direct mode the last freed small blocks are held back from the system
// allocator: while a free is remembered its address cannot come back as
// somebody else's block, so that a second free of it is told apart from a
// foreign pointer that happens to lie there.
constexpr size_t kHeldBack = 1024;

constexpr uintptr_t kDisguise = 0xA5C3F00DB16B00B5u;
uintptr_t disguise(const void *p) { return reinterpret_cast<uintptr_t>(p) ^ kDisguise; }
registry &reg()
{
    static registry *r = new registry;
    return *r;
}

size_t round_up(size_t n, size_t g) { return (n + g - 1) & ~(g - 1); }

// The address range the general heap's arenas come from: reserved once
// without access, then given out arena by arena from its start.
constexpr size_t kReserve = size_t(16) << 30;
char *s_reserve_next = nullptr;
char *s_reserve_end = nullptr;

// An arena from the reserved range, or null when the range is used up (or
// could not be reserved); heap mutex held.
char *reserved_arena(size_t bytes)
{
    if (!s_reserve_end) {
        void *base =
            mmap(nullptr, kReserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED) {
            s_reserve_next = s_reserve_end = reinterpret_cast<char *>(uintptr_t(1)); // never again
            return nullptr;
        }
        s_reserve_next = static_cast<char *>(base);
        s_reserve_end = s_reserve_next + kReserve;
#ifdef TYX_ASAN
        // The leak checker looks for pointers in the blocks of the arenas, as
        // it does in the system allocator's (it scans the readable part).
        __lsan_register_root_region(base, kReserve);
#endif
        g_heap_reserved_lo.store(reinterpret_cast<uintptr_t>(base), std::memory_order_relaxed);
        g_heap_reserved_hi.store(reinterpret_cast<uintptr_t>(base), std::memory_order_release);
    }
    if (static_cast<size_t>(s_reserve_end - s_reserve_next) < bytes)
        return nullptr;
    // Populated at once: an arena is made ahead of its use (as the spare),
    // so its pages are faulted in here in one call instead of one fault a
    // page as its blocks are first written.
    void *p = mmap(s_reserve_next, bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    s_reserve_next += bytes;
    g_heap_reserved_hi.store(reinterpret_cast<uintptr_t>(s_reserve_next),
                             std::memory_order_release);
    return static_cast<char *>(p);
}

// Allocates a spare arena: arena size plus one granule, started at the first
// granule boundary after the raw start (the general heap's come from its
// reserved range, aligned already). Heap mutex held.
void make_spare(memoryheap *h)
{
    if (h->spare)
        return;
    if (h->general && h == &s_general) {
        if (char *arena = reserved_arena(h->arenasize)) {
            h->spare_raw = arena;
            h->spare = arena;
            TYX_POISON(arena, h->arenasize);
            return;
        }
    }
    char *raw = static_cast<char *>(std::malloc(h->arenasize + h->granule));
    if (!raw)
        return;
    auto a = reinterpret_cast<uintptr_t>(raw) + h->granule;
    char *aligned = reinterpret_cast<char *>(a & ~(uintptr_t)(h->granule - 1));
    h->raws.push_back(raw);
    h->spare_raw = raw;
    h->spare = aligned;
    TYX_POISON(aligned, h->arenasize);
    if (h->general) {
        auto &v = reg().arenas;
        auto range = std::make_pair(static_cast<const char *>(aligned),
                                    static_cast<const char *>(aligned + h->arenasize));
        v.insert(std::upper_bound(v.begin(), v.end(), range), range);
    }
}

void use_spare(memoryheap *h)
{
    h->raw = h->spare_raw;
    h->bump = h->spare;
    h->end = h->spare + h->arenasize;
    h->lowwater = h->end - 1024;
    h->spare = nullptr;
    h->spare_raw = nullptr;
}

void heap_make(memoryheap *h, size_t arena, size_t granule, size_t classes, int shift,
               size_t linkoffset, bool general, const char *name)
{
    std::lock_guard<std::mutex> guard(s_mutex);
    h->arenasize = arena;
    h->granule = granule;
    h->classes = classes;
    h->limit = granule * classes;
    h->shift = shift;
    h->linkoffset = linkoffset;
    h->general = general;
    h->name = name;
    h->freelists = static_cast<void **>(std::calloc(classes, sizeof(void *)));
    make_spare(h);
    if (h->spare)
        use_spare(h);
    make_spare(h);
}

void **link_of(memoryheap *h, void *block)
{
    return reinterpret_cast<void **>(static_cast<char *>(block) + h->linkoffset);
}

} // namespace

bool heaps_exist() { return s_exist.load(std::memory_order_acquire); }
memoryheap *heap_general() { return &s_general; }
memoryheap *heap_16() { return &s_16; }
std::mutex &heap_mutex() { return s_mutex; }

heap_listlock::heap_listlock() : lock_(s_mutex) { old_ = lockout_set(1); }

heap_listlock::~heap_listlock() { release(); }

void heap_listlock::release()
{
    if (!held_)
        return;
    held_ = false;
    lockout_set(old_);
    lock_.unlock();
}

bool heap_serves(const memoryheap *h, size_t size) { return round_up(size, h->granule) < h->limit; }

void *heap_alloc(memoryheap *h, size_t size, size_t live)
{
    if (!h->freelists)
        return nullptr; // the heap could not be made
    size_t rounded = round_up(size, h->granule);
    size_t cls = rounded >> h->shift;
    bool low_note = false, ate_note = false;
    void *block = nullptr;
    {
        std::unique_lock<std::mutex> lock(s_mutex);
        int16_t old = lockout_set(1);
        h->handed += rounded;
        if (void *head = h->freelists[cls]) {
            TYX_UNPOISON(link_of(h, head), sizeof(void *));
            h->freelists[cls] = *link_of(h, head);
            lockout_set(old);
            TYX_UNPOISON(head, live);
            return head;
        }
        lockout_set(old);

        if (!h->spare)
            make_spare(h);
        size_t room = h->bump ? static_cast<size_t>(h->end - h->bump) : 0;
        if (!h->spare && room < rounded + 1024) {
            g_tyx_memislow = 1;
            low_note = true;
        }
        if (rounded <= room) {
            block = h->bump;
            h->bump += rounded;
        } else if (h->spare) {
            // The rest of the old arena is abandoned.
            use_spare(h);
            make_spare(h);
            ate_note = true;
            block = h->bump;
            h->bump += rounded;
        }
    }
    if (g_tyx_kerneldebug) {
        if (low_note)
            platform_report(PLATFORM_REPORT_POST, "%s heap: memory is low", h->name);
        if (ate_note)
            platform_report(PLATFORM_REPORT_POST, "ate new alloc %lx",
                            static_cast<unsigned long>(h->arenasize));
    }
    if (block)
        TYX_UNPOISON(block, live);
    return block;
}

void heap_push_locked(memoryheap *h, void *block, size_t size)
{
    if (!h->freelists)
        return;
    size_t rounded = round_up(size, h->granule);
    h->given += rounded;
    size_t cls = rounded >> h->shift;
    void **link = link_of(h, block);
    TYX_UNPOISON(link, sizeof(void *));
    *link = h->freelists[cls];
    h->freelists[cls] = block;
    char *after = reinterpret_cast<char *>(link + 1);
    char *stop = static_cast<char *>(block) + rounded;
    TYX_POISON(after, static_cast<size_t>(stop - after));
}

int heap_take(memoryheap *h, size_t rounded, int want, void **chain)
{
    *chain = nullptr;
    if (!h->freelists)
        return 0;
    size_t cls = rounded >> h->shift;
    void *head = nullptr, *tail = nullptr;
    int got = 0;
    auto append = [&](void *b) {
        void **link = link_of(h, b);
        TYX_UNPOISON(link, sizeof(void *));
        *link = nullptr;
        if (tail)
            *link_of(h, tail) = b;
        else
            head = b;
        tail = b;
        ++got;
    };
    bool low_note = false, ate_note = false;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        int16_t old = lockout_set(1);
        while (got < want && h->freelists[cls]) {
            void *b = h->freelists[cls];
            TYX_UNPOISON(link_of(h, b), sizeof(void *));
            h->freelists[cls] = *link_of(h, b);
            append(b);
        }
        lockout_set(old);
        // Carved in address order, so that a batch is handed out in it.
        while (got < want) {
            if (!h->spare)
                make_spare(h);
            size_t room = h->bump ? static_cast<size_t>(h->end - h->bump) : 0;
            if (!h->spare && room < rounded + 1024 && !low_note) {
                g_tyx_memislow = 1;
                low_note = true;
            }
            if (rounded > room) {
                if (!h->spare)
                    break;
                use_spare(h); // the rest of the old arena is abandoned
                make_spare(h);
                ate_note = true;
            }
            char *b = h->bump;
            h->bump += rounded;
            append(b);
        }
    }
    if (g_tyx_kerneldebug) {
        if (low_note)
            platform_report(PLATFORM_REPORT_POST, "%s heap: memory is low", h->name);
        if (ate_note)
            platform_report(PLATFORM_REPORT_POST, "ate new alloc %lx",
                            static_cast<unsigned long>(h->arenasize));
    }
    *chain = head;
    return got;
}

void heap_give(memoryheap *h, size_t rounded, void *chain, int n)
{
    if (!h->freelists || !chain)
        return;
    size_t cls = rounded >> h->shift;
    std::lock_guard<std::mutex> lock(s_mutex);
    int16_t old = lockout_set(1);
    void *last = chain;
    for (int i = 1; i < n && *link_of(h, last); ++i)
        last = *link_of(h, last);
    *link_of(h, last) = h->freelists[cls];
    h->freelists[cls] = chain;
    lockout_set(old);
}

void heap_add_totals_locked(memoryheap *h, uint64_t handed, uint64_t given)
{
    h->handed += handed;
    h->given += given;
}

bool heap_header_readable_locked(const void *hdr)
{
    if (heap_header_in_reserve(hdr))
        return true;
    const char *p = static_cast<const char *>(hdr);
    if (reinterpret_cast<uintptr_t>(p) & 15)
        return false;
    // Most frees hit the arena of the previous one.
    static const char *last_first = nullptr, *last_second = nullptr;
    if (!(p >= last_first && p + 16 <= last_second)) {
        auto &v = reg().arenas;
        auto it = std::upper_bound(v.begin(), v.end(),
                                   std::make_pair(p, static_cast<const char *>(nullptr)),
                                   [](const auto &a, const auto &b) { return a.first < b.first; });
        if (it == v.begin())
            return false;
        --it;
        if (p < it->first || p + 16 > it->second)
            return false;
        last_first = it->first;
        last_second = it->second;
    }
#ifdef TYX_ASAN
    if (__asan_region_is_poisoned(const_cast<char *>(p), 16))
        return false;
#endif
    return true;
}

void large_add(void *hdr)
{
    std::lock_guard<std::mutex> guard(s_mutex);
    reg().large.insert(disguise(hdr));
    if (heap_direct())
        reg().freed.erase(disguise(hdr));
}

bool large_has_locked(const void *hdr) { return reg().large.count(disguise(hdr)) != 0; }

void large_remove_locked(const void *hdr, uint32_t kind)
{
    reg().large.erase(disguise(hdr));
    if (heap_direct())
        reg().freed[disguise(hdr)] = kind;
}

void *large_holdback_locked(void *hdr, uint32_t kind)
{
    if (!heap_direct() || kind != TYX_MEM_SMAL)
        return hdr;
    auto &held = reg().heldback;
    held.push_back(hdr);
    if (held.size() <= kHeldBack)
        return nullptr;
    void *oldest = held.front();
    held.pop_front();
    reg().freed.erase(disguise(oldest));
    return oldest;
}

uint32_t large_freedkind_locked(const void *hdr)
{
    auto it = reg().freed.find(disguise(hdr));
    return it == reg().freed.end() ? 0 : it->second;
}

bool heap_direct()
{
    // Read once: the mode must not change while blocks exist.
    static std::atomic<int> state{-1};
    int v = state.load(std::memory_order_relaxed);
    if (v < 0) {
        const char *e = std::getenv("TYX_MEMORY_DIRECT");
        v = e && e[0] == '1' ? 1 : 0;
        state.store(v, std::memory_order_relaxed);
    }
    return v == 1;
}

void heap_count(memoryheap *h, size_t size, bool handed)
{
    std::lock_guard<std::mutex> guard(s_mutex);
    size_t rounded = round_up(size, h->granule);
    (handed ? h->handed : h->given) += rounded;
}

memoryheap *heap_new(size_t arena, size_t granule, size_t classes, int shift, size_t linkoffset)
{
    auto *h = new memoryheap;
    heap_make(h, arena, granule, classes, shift, linkoffset, false, "test");
    return h;
}

void heap_delete(memoryheap *h)
{
    {
        std::lock_guard<std::mutex> guard(s_mutex);
        for (char *raw : h->raws)
            std::free(raw);
        std::free(h->freelists);
    }
    delete h;
}

extern "C" void utils_init(void)
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Granule 16 for the general heap so that every block is 16-byte
        // aligned; 1025 classes keep it serving every rounded size up to 16384,
        // which covers all that getbytes sends to it.
        heap_make(&s_general, 262144, 16, 1025, 4, 16, true, "general");
        heap_make(&s_16, 32768, 16, 512, 4, 0, false, "16-byte");
        s_exist.store(true, std::memory_order_release);
        g_heap_mode.store(heap_direct() ? heap_mode_direct : heap_mode_heaps,
                          std::memory_order_release);
    });
}

namespace {
std::atomic<int (*)(void)> s_timerlevel{nullptr};
}

extern "C" void utils_settimerlevelquery(int (*query)(void)) { s_timerlevel.store(query); }

extern "C" void utils_poll(void)
{
    if (!heaps_exist())
        return;
    // Without the scheduler's query no timer-level code can be running.
    int (*query)(void) = s_timerlevel.load();
    if (query && query())
        return;
    std::lock_guard<std::mutex> guard(s_mutex);
    make_spare(&s_general);
    make_spare(&s_16);
}

extern "C" void utils_report(void)
{
    uint64_t gh, gg, sh, sg;
    {
        std::lock_guard<std::mutex> guard(s_mutex);
        gh = s_general.handed;
        gg = s_general.given;
        sh = s_16.handed;
        sg = s_16.given;
        tyx::heapcache::totals(tyx::heapcache::kGeneral, gh, gg);
        tyx::heapcache::totals(tyx::heapcache::k16, sh, sg);
    }
    platform_report(PLATFORM_REPORT_POST, "general heap: %llu bytes allocated, %llu bytes freed",
                    static_cast<unsigned long long>(gh), static_cast<unsigned long long>(gg));
    platform_report(PLATFORM_REPORT_POST, "16-byte heap: %llu bytes allocated, %llu bytes freed",
                    static_cast<unsigned long long>(sh), static_cast<unsigned long long>(sg));
}

extern "C" void utils_resetcount(void)
{
    std::lock_guard<std::mutex> guard(s_mutex);
    s_general.handed = s_general.given = 0;
    s_16.handed = s_16.given = 0;
    tyx::heapcache::reset_totals();
}

// The heaps themselves stay; the scheduler's query and the low-memory flag
// go.
void heaps_putback(void)
{
    utils_settimerlevelquery(nullptr);
    g_tyx_memislow = 0;
}
