// The threads' caches of free small blocks (see heapcache.h): their batches
// from the heaps and back, the return of a thread's blocks when it ends, and
// the counts they add to the heaps' totals.
#include "kernel/memory/heapcache.h"

#include <pthread.h>

#include <algorithm>
#include <vector>

namespace tyx::heapcache {

__thread Cache t_cache __attribute__((tls_model("local-exec")));

namespace {

memoryheap *heap_of(int which) { return which == kGeneral ? heap_general() : heap_16(); }

// How many blocks of a class a cache keeps at most: about 128 KB of them,
// between 16 and 128 blocks.
uint16_t share(size_t rounded)
{
    return static_cast<uint16_t>(std::clamp<size_t>(131072 / rounded, 16, 128));
}

// The caches of the live threads that have used theirs, for the totals and
// resets; changed and read under the heap mutex. Never destroyed.
std::vector<Cache *> &caches()
{
    static auto *v = new std::vector<Cache *>();
    return *v;
}

pthread_key_t s_key;

void give_all(Cache *c);

void thread_ends(void *p) { give_all(static_cast<Cache *>(p)); }

void enrol(Cache &c)
{
    static pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once(&once, [] { pthread_key_create(&s_key, thread_ends); });
    {
        std::lock_guard<std::mutex> g(heap_mutex());
        caches().push_back(&c);
    }
    pthread_setspecific(s_key, &c);
    for (int which : {kGeneral, k16})
        for (size_t cls = 1; cls < kClasses; ++cls)
            c.room[which][cls] = c.lists[which][cls] ? c.room[which][cls] : share(cls << 4);
    c.registered = 1;
}

// Hands every cached block back to its heap, adds the thread's counts to the
// heaps' totals and forgets the cache; the thread is ending.
void give_all(Cache *c)
{
    for (int which : {kGeneral, k16}) {
        memoryheap *h = heap_of(which);
        for (size_t cls = 1; cls < kClasses; ++cls) {
            int n = 0;
            for (void *b = c->lists[which][cls]; b; b = *link_of(which, b))
                ++n;
            if (n)
                heap_give(h, cls << 4, c->lists[which][cls], n);
            c->lists[which][cls] = nullptr;
            c->room[which][cls] = 0;
        }
    }
    std::lock_guard<std::mutex> g(heap_mutex());
    auto &v = caches();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
    for (int which : {kGeneral, k16}) {
        uint64_t handed =
            __atomic_load_n(&c->handed[which], __ATOMIC_RELAXED) - c->base_handed[which];
        uint64_t given = __atomic_load_n(&c->given[which], __ATOMIC_RELAXED) - c->base_given[which];
        c->handed[which] = c->given[which] = c->base_handed[which] = c->base_given[which] = 0;
        heap_add_totals_locked(heap_of(which), handed, given);
    }
    c->registered = 0;
}

} // namespace

void *take_slow(int which, size_t rounded, size_t live)
{
    Cache &c = t_cache;
    if (!c.registered)
        enrol(c);
    size_t cls = rounded >> 4;
    uint16_t limit = share(rounded);
    void *chain = nullptr;
    int got = heap_take(heap_of(which), rounded, limit / 2, &chain);
    if (got == 0)
        return nullptr;
    c.lists[which][cls] = chain;
    c.room[which][cls] = static_cast<uint16_t>(limit - got);
    return take(which, rounded, live);
}

void give_slow(int which, size_t rounded, void *block)
{
    Cache &c = t_cache;
    if (!c.registered)
        enrol(c);
    size_t cls = rounded >> 4;
    uint16_t limit = share(rounded);
    // Full (or first used): half the class goes back to the heap.
    int held = limit - c.room[which][cls];
    int back = held > 0 ? held - limit / 2 : 0;
    if (back > 0) {
        void *first = c.lists[which][cls];
        void *last = first;
        for (int i = 1; i < back; ++i)
            last = *link_of(which, last);
        c.lists[which][cls] = *link_of(which, last);
        *link_of(which, last) = nullptr;
        heap_give(heap_of(which), rounded, first, back);
        held -= back;
    }
    c.room[which][cls] = static_cast<uint16_t>(limit - held);
    give(which, rounded, block);
}

void totals(int which, uint64_t &handed, uint64_t &given)
{
    // Heap mutex held by the caller.
    for (Cache *c : caches()) {
        handed += __atomic_load_n(&c->handed[which], __ATOMIC_RELAXED) - c->base_handed[which];
        given += __atomic_load_n(&c->given[which], __ATOMIC_RELAXED) - c->base_given[which];
    }
}

void reset_totals()
{
    // Heap mutex held by the caller.
    for (Cache *c : caches())
        for (int which : {kGeneral, k16}) {
            c->base_handed[which] = __atomic_load_n(&c->handed[which], __ATOMIC_RELAXED);
            c->base_given[which] = __atomic_load_n(&c->given[which], __ATOMIC_RELAXED);
        }
}

} // namespace tyx::heapcache
