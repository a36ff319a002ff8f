// A patcher's index of its boxes: whether a box is in its list, and the box
// of an id. Each is an open table of box pointers (one word a box, kept at
// most three quarters full), as a patcher of many boxes holds one of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "tyx/jbox.h"

namespace tyx::patcher {

// Boxes found by a key each box gives: Key(box) is the key, stable while the
// box is in the table.
template <class KeyOf> class boxtable {
public:
    boxtable() = default;
    ~boxtable() { std::free(slots_); }
    boxtable(const boxtable &) = delete;
    boxtable &operator=(const boxtable &) = delete;

    // The box with this key, or null.
    t_jbox *find(const void *key) const
    {
        if (!slots_)
            return nullptr;
        for (size_t i = start(key);; i = (i + 1) & mask_) {
            t_jbox *b = slots_[i];
            if (!b)
                return nullptr;
            if (b != gone() && KeyOf::of(b) == key)
                return b;
        }
    }
    // False when a box with its key is held already, or memory ran short.
    bool insert(t_jbox *b)
    {
        if (find(KeyOf::of(b)))
            return false;
        if ((used_ + 1) * 4 > capacity() * 3 && !grow())
            return false;
        size_t i = start(KeyOf::of(b));
        while (slots_[i] && slots_[i] != gone())
            i = (i + 1) & mask_;
        if (!slots_[i])
            ++used_;
        slots_[i] = b;
        ++count_;
        return true;
    }
    // False when the box was not held under its key.
    bool erase(t_jbox *b)
    {
        if (!slots_)
            return false;
        for (size_t i = start(KeyOf::of(b));; i = (i + 1) & mask_) {
            t_jbox *s = slots_[i];
            if (!s)
                return false;
            if (s == b) {
                slots_[i] = gone();
                --count_;
                return true;
            }
        }
    }

private:
    t_jbox **slots_ = nullptr;
    size_t mask_ = 0;
    size_t used_ = 0;  // slots holding a box or the mark of one gone
    size_t count_ = 0; // boxes held

    static t_jbox *gone() { return reinterpret_cast<t_jbox *>(uintptr_t(1)); }
    size_t capacity() const { return slots_ ? mask_ + 1 : 0; }
    size_t start(const void *key) const
    {
        uint64_t k = reinterpret_cast<uintptr_t>(key);
        k ^= k >> 29;
        k *= 0xbf58476d1ce4e5b9ull;
        k ^= k >> 32;
        return size_t(k) & mask_;
    }
    // At least twice the room for the boxes held (16 slots or more), the
    // marks of boxes gone dropped.
    bool grow()
    {
        size_t cap = 16;
        while ((count_ + 1) * 2 > cap)
            cap *= 2;
        auto **fresh = static_cast<t_jbox **>(std::calloc(cap, sizeof(t_jbox *)));
        if (!fresh)
            return false;
        t_jbox **old = slots_;
        size_t oldcap = capacity();
        slots_ = fresh;
        mask_ = cap - 1;
        used_ = count_;
        for (size_t j = 0; j < oldcap; ++j) {
            t_jbox *b = old[j];
            if (!b || b == gone())
                continue;
            size_t i = start(KeyOf::of(b));
            while (slots_[i])
                i = (i + 1) & mask_;
            slots_[i] = b;
        }
        std::free(old);
        return true;
    }
};

struct box_itself {
    static const void *of(const t_jbox *b) { return b; }
};
struct box_id {
    static const void *of(const t_jbox *b) { return b->b_id; }
};

} // namespace tyx::patcher
