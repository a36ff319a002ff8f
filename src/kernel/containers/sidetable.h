// A table of small records kept beside objects that rarely need them, keyed
// by the object's address: open addressing, the entries kept in the order of
// their distance from their home slot, so that a search for a key not in it
// stops early even when the table is nine tenths full. The table takes no
// lock; its owner does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

namespace tyx {

template <class Value> class sidetable {
    static_assert(std::is_trivially_copyable_v<Value>, "records are moved as bytes");

public:
    sidetable() = default;
    sidetable(const sidetable &) = delete;
    sidetable &operator=(const sidetable &) = delete;
    ~sidetable() { std::free(slots_); }

    size_t count() const { return count_; }

    // The record of key, or null.
    Value *find(const void *key)
    {
        size_t at = slot_of(key);
        return at == kNone ? nullptr : &slots_[at].value;
    }

    // The record of key, made value-initialised when new; null when the table
    // could not grow (nothing changed). A pointer returned stays good until
    // the next insert or erase.
    Value *insert(const void *key)
    {
        if (!key)
            return nullptr;
        if (Value *v = find(key))
            return v;
        if ((count_ + 1) * 10 > (mask_ + 1) * 9 || !slots_)
            if (!grow())
                return nullptr;
        place(slots_, mask_, entry{key, Value{}});
        count_ += 1;
        return find(key);
    }

    void erase(const void *key)
    {
        size_t at = slot_of(key);
        if (at == kNone)
            return;
        for (;;) { // the entries after it move back
            size_t next = (at + 1) & mask_;
            entry &after = slots_[next];
            if (!after.key || distance(next, after.key, mask_) == 0)
                break;
            slots_[at] = after;
            at = next;
        }
        slots_[at] = entry{};
        count_ -= 1;
    }

private:
    struct entry {
        const void *key = nullptr; // null: a free slot
        Value value{};
    };
    static constexpr size_t kNone = SIZE_MAX;
    static constexpr size_t kFirstSlots = 64;

    static size_t home(const void *key, size_t mask)
    {
        // Blocks are 16-byte aligned: the low bits say nothing.
        auto h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key) >> 4);
        h *= 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & mask;
    }

    static size_t distance(size_t at, const void *key, size_t mask)
    {
        return (at - home(key, mask)) & mask;
    }

    size_t slot_of(const void *key) const
    {
        if (!count_ || !key)
            return kNone;
        size_t at = home(key, mask_);
        for (size_t d = 0;; ++d, at = (at + 1) & mask_) {
            const entry &e = slots_[at];
            if (!e.key || distance(at, e.key, mask_) < d)
                return kNone;
            if (e.key == key)
                return at;
        }
    }

    // Puts a new entry in, moving nearer entries along (there is room).
    static void place(entry *slots, size_t mask, entry e)
    {
        size_t at = home(e.key, mask);
        for (size_t d = 0;; ++d, at = (at + 1) & mask) {
            entry &here = slots[at];
            if (!here.key) {
                here = e;
                return;
            }
            size_t theirs = distance(at, here.key, mask);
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
        size_t n = slots_ ? (mask_ + 1) * 2 : kFirstSlots;
        // calloc: a large table is the system's fresh zero pages, and a free
        // slot is all zero bits.
        auto *slots = static_cast<entry *>(std::calloc(n, sizeof(entry)));
        if (!slots)
            return false;
        if (slots_)
            for (size_t i = 0; i <= mask_; ++i)
                if (slots_[i].key)
                    place(slots, n - 1, slots_[i]);
        std::free(slots_);
        slots_ = slots;
        mask_ = n - 1;
        return true;
    }

    entry *slots_ = nullptr;
    size_t mask_ = 0; // slot count - 1, a power of two
    size_t count_ = 0;
};

} // namespace tyx
