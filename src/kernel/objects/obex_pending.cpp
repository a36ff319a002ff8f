// The waiting box and patcher values: an open-addressed table of three
// words an entry, with the entries kept in the order of their distance from
// their home slot, so that a search for an object not in it stops early even
// when the table is nine tenths full.
#include "kernel/objects/obex_pending.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/putback.h"

namespace {

struct entry {
    const void *key; // null: a free slot
    void *box;
    void *patcher;
};

struct pending_state {
    entry *slots = nullptr;
    size_t mask = 0; // slot count - 1 (a power of two), 0 before the first store
    size_t count = 0;
    std::atomic<size_t> published{0}; // count, for any() without the lock

    pending_state() = default;
    ~pending_state() { std::free(slots); }
};

std::recursive_mutex s_lock;
pending_state s_pending;

constexpr size_t kFirstSlots = 64;

size_t home_of(const void *key, size_t mask)
{
    // Blocks are 16-byte aligned: the low bits say nothing.
    auto h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key) >> 4);
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & mask;
}

size_t distance_of(size_t at, const entry &e, size_t mask)
{
    return (at - home_of(e.key, mask)) & mask;
}

// The slot holding key, or SIZE_MAX.
size_t slot_of(const void *key)
{
    if (!s_pending.count)
        return SIZE_MAX;
    const size_t mask = s_pending.mask;
    size_t at = home_of(key, mask);
    for (size_t d = 0;; ++d, at = (at + 1) & mask) {
        const entry &e = s_pending.slots[at];
        if (!e.key || distance_of(at, e, mask) < d)
            return SIZE_MAX;
        if (e.key == key)
            return at;
    }
}

// Puts a new entry in, moving nearer entries along (the table has room).
void place(entry *slots, size_t mask, entry e)
{
    size_t at = home_of(e.key, mask);
    for (size_t d = 0;; ++d, at = (at + 1) & mask) {
        entry &here = slots[at];
        if (!here.key) {
            here = e;
            return;
        }
        size_t theirs = distance_of(at, here, mask);
        if (theirs < d) {
            entry moved = here;
            here = e;
            e = moved;
            d = theirs;
        }
    }
}

bool grow()
{
    size_t n = s_pending.mask ? (s_pending.mask + 1) * 2 : kFirstSlots;
    auto *slots = static_cast<entry *>(std::calloc(n, sizeof(entry)));
    if (!slots)
        return false;
    if (s_pending.slots)
        for (size_t i = 0; i <= s_pending.mask; ++i)
            if (s_pending.slots[i].key)
                place(slots, n - 1, s_pending.slots[i]);
    std::free(s_pending.slots);
    s_pending.slots = slots;
    s_pending.mask = n - 1;
    return true;
}

// Takes the entry at a slot out, moving the ones after it back.
void remove_at(size_t at)
{
    const size_t mask = s_pending.mask;
    for (;;) {
        size_t next = (at + 1) & mask;
        entry &after = s_pending.slots[next];
        if (!after.key || distance_of(next, after, mask) == 0)
            break;
        s_pending.slots[at] = after;
        at = next;
    }
    s_pending.slots[at] = entry{};
    s_pending.count -= 1;
    s_pending.published.store(s_pending.count, std::memory_order_release);
}

} // namespace

namespace tyx::obexpending {

std::recursive_mutex &lock() { return s_lock; }

bool any() { return s_pending.published.load(std::memory_order_acquire) != 0; }

bool find(const void *x, slot s, void **value)
{
    *value = nullptr;
    std::lock_guard<std::recursive_mutex> g(s_lock);
    size_t at = slot_of(x);
    if (at == SIZE_MAX)
        return false;
    const entry &e = s_pending.slots[at];
    *value = s == slot::box ? e.box : e.patcher;
    return *value != nullptr;
}

bool find_both(const void *x, void **box, void **patcher)
{
    std::lock_guard<std::recursive_mutex> g(s_lock);
    size_t at = slot_of(x);
    if (at == SIZE_MAX)
        return false;
    *box = s_pending.slots[at].box;
    *patcher = s_pending.slots[at].patcher;
    return true;
}

bool store(const void *x, slot s, void *value)
{
    if (!x)
        return false;
    std::lock_guard<std::recursive_mutex> g(s_lock);
    size_t at = slot_of(x);
    if (at == SIZE_MAX) {
        if (!value)
            return true;
        // at most nine tenths full
        if ((s_pending.count + 1) * 10 > (s_pending.mask + 1) * 9 || !s_pending.mask)
            if (!grow())
                return false;
        entry e{x, nullptr, nullptr};
        (s == slot::box ? e.box : e.patcher) = value;
        place(s_pending.slots, s_pending.mask, e);
        s_pending.count += 1;
        s_pending.published.store(s_pending.count, std::memory_order_release);
        return true;
    }
    entry &e = s_pending.slots[at];
    (s == slot::box ? e.box : e.patcher) = value;
    if (!e.box && !e.patcher)
        remove_at(at);
    return true;
}

void erase(const void *x)
{
    if (!any())
        return;
    std::lock_guard<std::recursive_mutex> g(s_lock);
    size_t at = slot_of(x);
    if (at != SIZE_MAX)
        remove_at(at);
}

void putback()
{
    std::lock_guard<std::recursive_mutex> g(s_lock);
    tyx::putback(s_pending);
}

} // namespace tyx::obexpending
