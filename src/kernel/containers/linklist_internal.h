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

// The list's mutex, made at its first use: most lists (a read-only
// dictionary's, a box's tables filled on one thread) never lock, and the
// mutex is then never made. Lists whose mutex cannot be made share one.
systhread_mutex mutex_slow(linklist *x);
systhread_mutex shared_mutex();
inline systhread_mutex mutex_of(linklist *x)
{
    systhread_mutex m = __atomic_load_n(&x->l_mutex, __ATOMIC_ACQUIRE);
    return m ? m : mutex_slow(x);
}

inline void lock(linklist *x)
{
    if (!x->l_readonly)
        systhread_mutex_lock(mutex_of(x));
}

inline void unlock(linklist *x)
{
    if (!x->l_readonly)
        systhread_mutex_unlock(mutex_of(x));
}

// Releases what it took, even if the read-only flag changes meanwhile.
struct Lock {
    linklist *x;
    bool held;
    explicit Lock(linklist *l) : x(l), held(!l->l_readonly)
    {
        if (held)
            systhread_mutex_lock(mutex_of(x));
    }
    ~Lock()
    {
        if (held)
            systhread_mutex_unlock(mutex_of(x));
    }
};

// A lock that is taken whether or not the list is read-only.
struct AlwaysLock {
    linklist *x;
    explicit AlwaysLock(linklist *l) : x(l) { systhread_mutex_lock(mutex_of(x)); }
    ~AlwaysLock() { systhread_mutex_unlock(mutex_of(x)); }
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

TYX_BEGIN_DECLS

// The class; made by the first linklist_new or by obex_init.
void linklist_init(void);
mclass *linklist_class(void);

void linklist_free(linklist *x); // class destructor: clear, then the mutex

llelem *linklist_objptr2nodeptr(linklist *x, void *item);
llelem *linklist_index2ptr(linklist *x, t_atom_long index);
t_atom_long linklist_ptr2index(linklist *x, llelem *elem);
t_atom_long linklist_getobjptrflags(linklist *x, void *item);

void linklist_deleteobjrange(linklist *x, void **items);

t_atom_long linklist_findfirst_hashkey(linklist *x, void **out, symbol *key);
// mode bit 1: matching items survive (chucked), else they are freed by the flags.
void linklist_prune(linklist *x, linklist_test test, void *data, t_atom_long mode);

void linklist_readonly(linklist *x, t_atom_long flag);
t_atom_long linklist_objptrflags(linklist *x, void *item, t_atom_long flags);

// Element-level operations on elements the caller holds.
llelem *linklist_insertptr(linklist *x, void *item, llelem *before);
llelem *linklist_insertnodeptr(linklist *x, llelem *elem, llelem *before);
t_atom_long linklist_appendnode(linklist *x, llelem *elem);
t_atom_long linklist_insertnodeindex(linklist *x, llelem *elem, t_atom_long index);
t_atom_long linklist_removenode(linklist *x, llelem *elem);
t_atom_long linklist_deleteptr(linklist *x, llelem *elem);
t_atom_long linklist_chuckptr(linklist *x, llelem *elem);
void linklist_print(linklist *x);

// Lock and unlock the list's mutex unless the list is read-only.
void linklist_critical_enter(linklist *x);
void linklist_critical_exit(linklist *x);

TYX_END_DECLS
