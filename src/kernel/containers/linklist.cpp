// The linked list: a doubly linked list of item pointers with a plain mutex,
// made at the first lock.
//
// Every running visit (funall and its kin) keeps its own record of the element
// it will visit next, chained on the list; unlinking an element moves every
// record that names it on to the element's successor. So a visited function may
// remove any item, and visits of one list may nest or run on several threads at
// once without one visit steering another.
//
// Here: the element operations, the class, making and emptying a list,
// reading, inserting, removing and the flags. Searches and visits are in
// linklist_visit.cpp, reordering in linklist_order.cpp, the calls that take
// elements themselves in linklist_nodes.cpp.
#include "kernel/containers/linklist_internal.h"

#include "kernel/containers/containers_boot.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"

using namespace tyx::lists;

namespace {

// The list class, made when the containers boot; the kernel's shut-down puts
// it back.
struct linklist_classes {
    mclass *list = nullptr;
};
linklist_classes s_linklists;

constexpr int32_t kKeepItem = OBJ_FLAG_REF | OBJ_FLAG_DATA;

} // namespace

// ---- unlocked forms; the caller holds the lock

namespace tyx::lists {

systhread_mutex shared_mutex()
{
    // Made once and kept for the process, like the heaps: a list of any start
    // may still hold it.
    static systhread_mutex s_shared = [] {
        systhread_mutex m = nullptr;
        systhread_mutex_new(&m, 0);
        return m;
    }();
    return s_shared;
}

systhread_mutex mutex_slow(linklist *x)
{
    systhread_mutex made = nullptr;
    if (systhread_mutex_new(&made, 0) != 0 || !made)
        made = shared_mutex();
    systhread_mutex seen = nullptr;
    if (__atomic_compare_exchange_n(&x->l_mutex, &seen, made, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        return made;
    // Another thread made it first.
    if (made != shared_mutex())
        systhread_mutex_free(made);
    return seen;
}

llelem *new_elem(void *item)
{
    auto *e = static_cast<llelem *>(sysmem_newptrclear(sizeof(llelem)));
    if (e)
        e->thing = item;
    return e;
}

void free_elem(int32_t listflags, llelem *e)
{
    void *item = e->thing;
    if (item && !((listflags | e->flags) & kKeepItem)) {
        if (listflags & OBJ_FLAG_MEMORY)
            sysmem_freeptr(item);
        else
            object_free(item);
    }
    sysmem_freeptr(e);
}

void link_before(linklist *x, llelem *e, llelem *before)
{
    if (!before) {
        e->next = nullptr;
        e->prev = x->l_tail;
        if (x->l_tail)
            x->l_tail->next = e;
        else
            x->l_head = e;
        x->l_tail = e;
    } else {
        e->next = before;
        e->prev = before->prev;
        if (before->prev)
            before->prev->next = e;
        else
            x->l_head = e;
        before->prev = e;
    }
    x->l_count++;
}

void unlink_elem(linklist *x, llelem *e)
{
    if (x->l_cursor == e)
        x->l_cursor = nullptr;
    for (linklist_visit *v = x->l_visits; v; v = v->link) {
        if (v->next == e)
            v->next = e->next;
        if (v->current == e)
            v->current = nullptr;
    }
    if (e->prev)
        e->prev->next = e->next;
    else
        x->l_head = e->next;
    if (e->next)
        e->next->prev = e->prev;
    else
        x->l_tail = e->prev;
    e->next = e->prev = nullptr;
    x->l_count--;
}

llelem *index_elem(linklist *x, t_atom_long index)
{
    if (index < 0 || index >= x->l_count)
        return nullptr;
    llelem *e = x->l_head;
    while (index-- > 0 && e)
        e = e->next;
    return e;
}

t_atom_long link_at_index(linklist *x, llelem *e, t_atom_long index)
{
    if (index <= 0 || !x->l_head) {
        link_before(x, e, x->l_head);
        return 0;
    }
    if (index >= x->l_count) {
        t_atom_long at = x->l_count;
        link_before(x, e, nullptr);
        return at;
    }
    link_before(x, e, index_elem(x, index));
    return index;
}

} // namespace tyx::lists

namespace {

void link_after(linklist *x, llelem *e, llelem *after) { link_before(x, e, after->next); }

llelem *find_item(linklist *x, void *item)
{
    if (!item)
        return nullptr;
    if (x->l_cursor && x->l_cursor->thing == item)
        return x->l_cursor;
    for (llelem *e = x->l_head; e; e = e->next)
        if (e->thing == item)
            return e;
    return nullptr;
}

t_atom_long elem_index(linklist *x, llelem *target)
{
    if (!target)
        return -1;
    t_atom_long i = 0;
    for (llelem *e = x->l_head; e; e = e->next, ++i)
        if (e == target)
            return i;
    return -1;
}

// Takes every element off the list at once (the visits running on it have
// nothing left to reach); the chain they form through next.
llelem *detach_all(linklist *x)
{
    llelem *chain = x->l_head;
    x->l_count = 0;
    x->l_head = x->l_tail = x->l_cursor = nullptr;
    for (linklist_visit *v = x->l_visits; v; v = v->link)
        v->next = v->current = nullptr;
    return chain;
}

// Frees a chain of unlinked elements linked through next, with their items
// unless the flags keep them.
void free_chain(int32_t listflags, llelem *chain)
{
    while (chain) {
        llelem *next = chain->next;
        free_elem(listflags, chain);
        chain = next;
    }
}

// ---- locked steps shared by the calls below

// Gives the item after (or before) item and makes its element the cursor.
[[gnu::noinline]] t_atom_long step_from(linklist *x, void *item, void **out, bool forward)
{
    if (out)
        *out = nullptr;
    if (!x)
        return 0;
    Lock l(x);
    llelem *e = find_item(x, item);
    if (!e)
        return 0;
    llelem *to = forward ? e->next : e->prev;
    x->l_cursor = to;
    if (out && to)
        *out = to->thing;
    return 0;
}

// A new element for the item, linked after (or before) the one holding ref.
llelem *insert_by_ref(linklist *x, void *item, void *ref, bool after)
{
    if (!x)
        return nullptr;
    Lock l(x);
    llelem *r = find_item(x, ref);
    if (!r)
        return nullptr;
    llelem *e = new_elem(item);
    if (!e)
        return nullptr;
    if (after)
        link_after(x, e, r);
    else
        link_before(x, e, r);
    return e;
}

llelem *move_elem(linklist *x, void *item, void *ref, bool after)
{
    if (!x)
        return nullptr;
    Lock l(x);
    llelem *e = find_item(x, item);
    llelem *r = find_item(x, ref);
    if (!e || !r)
        return nullptr;
    if (e == r)
        return e;
    unlink_elem(x, e);
    if (after)
        link_after(x, e, r);
    else
        link_before(x, e, r);
    return e;
}

// ---- methods of the class

// The "methodall" and "methodindex" methods: a raw call brings 16 words in
// all, so the selector and the index take some of them and the rest are passed on.
void *methodall_method(linklist *x, symbol *s, void *w1, void *w2, void *w3, void *w4, void *w5,
                       void *w6, void *w7, void *w8, void *w9, void *w10, void *w11, void *w12,
                       void *w13, void *w14, void *w15)
{
    (linklist_methodall)(x, s, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14, w15,
                         nullptr);
    return nullptr;
}

void *methodindex_method(linklist *x, intptr_t index, symbol *s, void *w1, void *w2, void *w3,
                         void *w4, void *w5, void *w6, void *w7, void *w8, void *w9, void *w10,
                         void *w11, void *w12, void *w13, void *w14)
{
    return (linklist_methodindex)(x, static_cast<t_atom_long>(index), s, w1, w2, w3, w4, w5, w6, w7,
                                  w8, w9, w10, w11, w12, w13, w14, nullptr, nullptr);
}

} // namespace

// ---- the class

mclass *linklist_class(void) { return s_linklists.list; }

void linklist_init(void) { containers_boot(); }

void linklist_makeclass(void)
{
    if (s_linklists.list)
        return;
    s_linklists.list = class_new("linklist", (method)linklist_new, (method)linklist_free,
                                 sizeof(linklist), nullptr, A_CANT, 0);
    if (s_linklists.list)
        s_linklists.list->c_flags |= CLASS_FLAG_DO_NOT_ZERO;
}

void linklist_addmethods(void)
{
    mclass *c = s_linklists.list;
    if (!c)
        return;
    class_addmethod(c, (method)linklist_chuck, "chuck", A_CANT, 0);
    class_addmethod(c, (method)linklist_getsize, "getsize", A_CANT, 0);
    class_addmethod(c, (method)linklist_getindex, "getindex", A_CANT, 0);
    class_addmethod(c, (method)linklist_objptr2index, "objptr2index", A_CANT, 0);
    class_addmethod(c, (method)linklist_append, "append", A_CANT, 0);
    class_addmethod(c, (method)linklist_insertindex, "insert", A_CANT, 0);
    class_addmethod(c, (method)linklist_deleteindex, "delete", A_CANT, 0);
    class_addmethod(c, (method)linklist_clear, "clear", A_CANT, 0);
    class_addmethod(c, (method)linklist_makearray, "makearray", A_CANT, 0);
    class_addmethod(c, (method)linklist_reverse, "reverse", A_CANT, 0);
    class_addmethod(c, (method)linklist_rotate, "rotate", A_CANT, 0);
    class_addmethod(c, (method)linklist_shuffle, "shuffle", A_CANT, 0);
    class_addmethod(c, (method)linklist_swap, "swap", A_CANT, 0);
    class_addmethod(c, (method)linklist_findfirst, "findfirst", A_CANT, 0);
    class_addmethod(c, (method)linklist_findall, "findall", A_CANT, 0);
    class_addmethod(c, (method)methodall_method, "methodall", A_CANT, 0);
    class_addmethod(c, (method)methodindex_method, "methodindex", A_CANT, 0);
    class_addmethod(c, (method)linklist_sort, "sort", A_CANT, 0);
    class_addmethod(c, (method)linklist_funall, "funall", A_CANT, 0);
    class_addmethod(c, (method)linklist_funall_break, "funall_break", A_CANT, 0);
    class_addmethod(c, (method)linklist_funindex, "funindex", A_CANT, 0);
    class_addmethod(c, (method)linklist_substitute, "substitute", A_CANT, 0);
    class_addmethod(c, (method)linklist_prev, "prev", A_CANT, 0);
    class_addmethod(c, (method)linklist_next, "next", A_CANT, 0);
    class_addmethod(c, (method)linklist_last, "last", A_CANT, 0);
    class_addmethod(c, (method)linklist_readonly, "readonly", A_CANT, 0);
    class_addmethod(c, (method)linklist_flags, "flags", A_CANT, 0);
    class_addmethod(c, (method)linklist_getflags, "getflags", A_CANT, 0);
    class_addmethod(c, (method)linklist_objptrflags, "objptrflags", A_CANT, 0);
    class_addmethod(c, (method)linklist_getobjptrflags, "getobjptrflags", A_CANT, 0);
}

// ---- creating and destroying

linklist *linklist_new(void)
{
    if (!s_linklists.list)
        containers_boot();
    auto *x = static_cast<linklist *>(object_alloc(s_linklists.list));
    if (!x)
        return nullptr;
    x->l_count = 0;
    x->l_head = x->l_tail = nullptr;
    x->l_readonly = 0;
    x->l_mutex = nullptr;
    x->l_cursor = nullptr;
    x->l_flags = 0;
    x->l_visits = nullptr;
    return x;
}

void linklist_free(linklist *x)
{
    if (!x)
        return;
    linklist_clear(x);
    systhread_mutex m = x->l_mutex;
    x->l_mutex = nullptr;
    if (m && m != tyx::lists::shared_mutex())
        systhread_mutex_free(m);
}

// Items are freed after the lock is released: an item's destructor may take
// the timer region (whose holder may be waiting for this list) or use the list.
t_atom_long linklist_clear(linklist *x)
{
    if (!x)
        return 0;
    lock(x);
    llelem *chain = detach_all(x);
    int32_t flags = x->l_flags;
    unlock(x);
    free_chain(flags, chain);
    return 0;
}

void linklist_chuck(linklist *x)
{
    if (!x)
        return;
    lock(x);
    llelem *e = detach_all(x);
    unlock(x);
    while (e) {
        llelem *next = e->next;
        sysmem_freeptr(e);
        e = next;
    }
    freeobject(x);
}

// ---- reading

t_atom_long linklist_getsize(linklist *x) { return x ? x->l_count : 0; }

void *linklist_getindex(linklist *x, t_atom_long index)
{
    if (!x)
        return nullptr;
    Lock l(x);
    llelem *e = index_elem(x, index);
    return e ? e->thing : nullptr;
}

t_atom_long linklist_objptr2index(linklist *x, void *item)
{
    if (!x || !item)
        return -1;
    Lock l(x);
    t_atom_long i = 0;
    for (llelem *e = x->l_head; e; e = e->next, ++i)
        if (e->thing == item)
            return i;
    return -1;
}

llelem *linklist_objptr2nodeptr(linklist *x, void *item)
{
    if (!x)
        return nullptr;
    Lock l(x);
    return find_item(x, item);
}

llelem *linklist_index2ptr(linklist *x, t_atom_long index)
{
    if (!x)
        return nullptr;
    Lock l(x);
    return index_elem(x, index);
}

t_atom_long linklist_ptr2index(linklist *x, llelem *elem)
{
    if (!x)
        return -1;
    Lock l(x);
    return elem_index(x, elem);
}

t_atom_long linklist_makearray(linklist *x, void **array, t_atom_long max)
{
    if (!x || !array)
        return -1;
    Lock l(x);
    if (!x->l_head)
        return -1;
    t_atom_long n = 0;
    for (llelem *e = x->l_head; e && n < max; e = e->next)
        array[n++] = e->thing;
    return n;
}

t_atom_long linklist_last(linklist *x, void **item)
{
    if (!x) {
        if (item)
            *item = nullptr;
        return 0;
    }
    Lock l(x);
    x->l_cursor = x->l_tail;
    if (item)
        *item = x->l_tail ? x->l_tail->thing : nullptr;
    return 0;
}

// A read-only list takes no lock: the step from the cursor is then a few
// loads and one store, the loop of the cursor's purpose.
t_atom_long linklist_next(linklist *x, void *item, void **next)
{
    if (x && x->l_readonly && item) {
        llelem *e = x->l_cursor;
        if (e && e->thing == item) {
            llelem *to = e->next;
            x->l_cursor = to;
            if (next)
                *next = to ? to->thing : nullptr;
            return 0;
        }
    }
    return step_from(x, item, next, true);
}

t_atom_long linklist_prev(linklist *x, void *item, void **prev)
{
    if (x && x->l_readonly && item) {
        llelem *e = x->l_cursor;
        if (e && e->thing == item) {
            llelem *to = e->prev;
            x->l_cursor = to;
            if (prev)
                *prev = to ? to->thing : nullptr;
            return 0;
        }
    }
    return step_from(x, item, prev, false);
}

t_atom_long linklist_getflags(linklist *x)
{
    if (!x)
        return 0;
    AlwaysLock l(x);
    return x->l_flags;
}

t_atom_long linklist_getobjptrflags(linklist *x, void *item)
{
    if (!x)
        return 0;
    Lock l(x);
    llelem *e = find_item(x, item);
    return e ? e->flags : 0;
}

// ---- inserting and moving

t_atom_long linklist_append(linklist *x, void *item)
{
    if (!x)
        return -1;
    llelem *e = new_elem(item);
    if (!e)
        return -1;
    Lock l(x);
    link_before(x, e, nullptr);
    return x->l_count;
}

t_atom_long linklist_insertindex(linklist *x, void *item, t_atom_long index)
{
    if (!x)
        return -1;
    llelem *e = new_elem(item);
    if (!e)
        return -1;
    Lock l(x);
    return link_at_index(x, e, index);
}

t_atom_long linklist_insert_sorted(linklist *x, void *item, linklist_compare cmp)
{
    if (!x || !cmp)
        return -1;
    llelem *e = new_elem(item);
    if (!e)
        return -1;
    Lock l(x);
    t_atom_long i = 0;
    llelem *at = x->l_head;
    for (; at; at = at->next, ++i)
        if (cmp(item, at->thing))
            break;
    link_before(x, e, at);
    return i;
}

llelem *linklist_insertafterobjptr(linklist *x, void *item, void *ref)
{
    return insert_by_ref(x, item, ref, true);
}

llelem *linklist_insertbeforeobjptr(linklist *x, void *item, void *ref)
{
    return insert_by_ref(x, item, ref, false);
}

llelem *linklist_moveafterobjptr(linklist *x, void *item, void *ref)
{
    return move_elem(x, item, ref, true);
}

llelem *linklist_movebeforeobjptr(linklist *x, void *item, void *ref)
{
    return move_elem(x, item, ref, false);
}

// ---- removing and replacing

t_atom_long linklist_deleteindex(linklist *x, t_atom_long index)
{
    if (!x)
        return -1;
    lock(x);
    llelem *e = index_elem(x, index);
    if (!e) {
        unlock(x);
        return -1;
    }
    unlink_elem(x, e);
    int32_t flags = x->l_flags;
    unlock(x);
    free_elem(flags, e);
    return index;
}

t_atom_long linklist_chuckindex(linklist *x, t_atom_long index)
{
    if (!x)
        return -1;
    Lock l(x);
    llelem *e = index_elem(x, index);
    if (!e)
        return -1;
    unlink_elem(x, e);
    sysmem_freeptr(e);
    return index;
}

t_atom_long linklist_chuckobject(linklist *x, void *item)
{
    if (!x)
        return -1;
    void *found = nullptr;
    t_atom_long index = linklist_findfirst(x, &found, (linklist_test)linklist_match, item);
    if (index < 0)
        return -1;
    return linklist_chuckindex(x, index);
}

void linklist_deleteobjrange(linklist *x, void **items)
{
    if (!x || !items || !items[0])
        return;
    llelem *doomed = nullptr; // unlinked elements, chained through next
    lock(x);
    llelem *e = find_item(x, items[0]);
    for (int i = 0; items[i] && e; ++i) {
        llelem *next = e->next;
        unlink_elem(x, e);
        e->next = doomed;
        doomed = e;
        e = next;
    }
    int32_t flags = x->l_flags;
    unlock(x);
    free_chain(flags, doomed);
}

t_atom_long linklist_substitute(linklist *x, void *olditem, void *newitem)
{
    if (!x)
        return -1;
    Lock l(x);
    llelem *e = find_item(x, olditem);
    if (e)
        e->thing = newitem;
    return 0;
}

// ---- flags

void linklist_readonly(linklist *x, t_atom_long flag)
{
    if (!x)
        return;
    AlwaysLock l(x);
    x->l_readonly = flag;
}

void linklist_flags(linklist *x, t_atom_long flags)
{
    if (!x)
        return;
    AlwaysLock l(x);
    x->l_flags = flags;
}

t_atom_long linklist_objptrflags(linklist *x, void *item, t_atom_long flags)
{
    if (!x)
        return 0;
    Lock l(x);
    llelem *e = find_item(x, item);
    if (e)
        e->flags = flags;
    return 0;
}

void linklist_print(linklist *x)
{
    if (!x)
        return;
    Lock l(x);
    post("linklist: %llx", (unsigned long long)(uintptr_t)x);
    post("head: %llx", (unsigned long long)(uintptr_t)x->l_head);
    post("tail: %llx", (unsigned long long)(uintptr_t)x->l_tail);
    post("count: %d", (int)x->l_count);
    post("readonly: %d", (int)x->l_readonly);
    post("flags: %x", (unsigned)x->l_flags);
    int i = 0;
    for (llelem *e = x->l_head; e; e = e->next, ++i)
        post("index[%d]: %llx", i, (unsigned long long)(uintptr_t)e);
}

void linklist_critical_enter(linklist *x)
{
    if (x)
        lock(x);
}

void linklist_critical_exit(linklist *x)
{
    if (x)
        unlock(x);
}

void linklist_putback(void) { tyx::putback(s_linklists); }
