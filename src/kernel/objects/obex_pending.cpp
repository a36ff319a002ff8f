// The waiting box and patcher values, in a side table keyed by the object.
#include "kernel/objects/obex_pending.h"

#include <atomic>

#include "kernel/containers/sidetable.h"
#include "platform/putback.h"

namespace {

// Keeps up to two pointers for each object in one table under a recursive lock, next to an atomic
// copy of the table's count. store and erase change the table and then republish the count, which
// lets any(), and erase on an empty table, answer without the lock.
struct waiting {
    void *box;
    void *patcher;
};

struct pending_state {
    tyx::sidetable<waiting> table;
    std::atomic<size_t> count{0}; // the table's, for any() without the lock
};

std::recursive_mutex s_lock;
pending_state s_pending;

void **slot_in(waiting *w, tyx::obexpending::slot s)
{
    return s == tyx::obexpending::slot::box ? &w->box : &w->patcher;
}

// Called with s_lock held, after the table has changed; the release store pairs with the acquire
// load in any().
void published() { s_pending.count.store(s_pending.table.count(), std::memory_order_release); }

} // namespace

namespace tyx::obexpending {

std::recursive_mutex &lock() { return s_lock; }

bool any() { return s_pending.count.load(std::memory_order_acquire) != 0; }

bool find(const void *x, slot s, void **value)
{
    std::lock_guard<std::recursive_mutex> g(s_lock);
    waiting *w = s_pending.table.find(x);
    *value = w ? *slot_in(w, s) : nullptr;
    return *value != nullptr;
}

bool find_both(const void *x, void **box, void **patcher)
{
    std::lock_guard<std::recursive_mutex> g(s_lock);
    waiting *w = s_pending.table.find(x);
    if (!w)
        return false;
    *box = w->box;
    *patcher = w->patcher;
    return true;
}

bool store(const void *x, slot s, void *value)
{
    if (!x)
        return false;
    std::lock_guard<std::recursive_mutex> g(s_lock);
    // Only a real value may insert: clearing a slot of an object without an entry must not create
    // one.
    waiting *w = value ? s_pending.table.insert(x) : s_pending.table.find(x);
    if (!w)
        return !value; // a value the table could not take, or nothing to clear
    *slot_in(w, s) = value;
    // Storing a box and then null in the same slot leaves both pointers null, so the entry goes
    // and the count can return to 0.
    if (!w->box && !w->patcher)
        s_pending.table.erase(x);
    published();
    return true;
}

void erase(const void *x)
{
    if (!any())
        return;
    std::lock_guard<std::recursive_mutex> g(s_lock);
    s_pending.table.erase(x);
    published();
}

void putback()
{
    std::lock_guard<std::recursive_mutex> g(s_lock);
    tyx::putback(s_pending);
}

} // namespace tyx::obexpending
