// The linked list's internals shared by its sources: the lock, the visit
// record and the unlocked element operations (the caller holds the lock).
#pragma once

#include "tyx/linklist.h"

// One running visit (funall and its kin). Unlinking an element moves every
// record that names it on to the element's successor.
struct linklist_visit {
    llelem *next;    // the element this visit reaches next
    llelem *current; // the element being visited; null once it was unlinked
    linklist_visit *link;
};

namespace tyx::lists {

inline void lock(linklist *x)
{
    if (!x->l_readonly)
        systhread_mutex_lock(x->l_mutex);
}

inline void unlock(linklist *x)
{
    if (!x->l_readonly)
        systhread_mutex_unlock(x->l_mutex);
}

// Releases what it took, even if the read-only flag changes meanwhile.
struct Lock {
    linklist *x;
    bool held;
    explicit Lock(linklist *l) : x(l), held(!l->l_readonly)
    {
        if (held)
            systhread_mutex_lock(x->l_mutex);
    }
    ~Lock()
    {
        if (held)
            systhread_mutex_unlock(x->l_mutex);
    }
};

// A lock that is taken whether or not the list is read-only.
struct AlwaysLock {
    linklist *x;
    explicit AlwaysLock(linklist *l) : x(l) { systhread_mutex_lock(x->l_mutex); }
    ~AlwaysLock() { systhread_mutex_unlock(x->l_mutex); }
};

// A cleared element holding the item; null when memory is short.
llelem *new_elem(void *item);
// Frees an unlinked element and, unless kept by the flags, its item.
void free_elem(int32_t listflags, llelem *e);

// Links e before the element before (at the end when that is null).
void link_before(linklist *x, llelem *e, llelem *before);
void unlink_elem(linklist *x, llelem *e);
// The element at index, null out of range.
llelem *index_elem(linklist *x, t_atom_long index);
// Links e so that it stands at index (clamped to the list); returns that index.
t_atom_long link_at_index(linklist *x, llelem *e, t_atom_long index);

} // namespace tyx::lists
