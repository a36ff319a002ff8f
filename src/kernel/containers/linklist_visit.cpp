// Searching and visiting a linked list: the tests run with the lock held;
// the functions and methods of a visit run without it, so they may use the
// list and remove any item, the one being visited too.
#include "kernel/containers/linklist_internal.h"

#include <cstdarg>

#include "tyx/hashtab.h"

using namespace tyx::lists;

namespace {

// The visit of funall, funall_break, methodall and prune. call() gets the item
// and the visit record, returns true to stop.
template <typename Call> bool visit(linklist *x, Call call)
{
    linklist_visit v{nullptr, nullptr, nullptr};
    lock(x);
    v.link = x->l_visits;
    x->l_visits = &v;
    bool stopped = false;
    for (llelem *e = x->l_head; e; e = v.next) {
        void *item = e->thing;
        v.next = e->next;
        v.current = e;
        unlock(x);
        stopped = call(item, v);
        lock(x);
        if (stopped)
            break;
    }
    // take our record out of the chain (visits on other threads may end in any order)
    for (linklist_visit **p = &x->l_visits; *p; p = &(*p)->link) {
        if (*p == &v) {
            *p = v.link;
            break;
        }
    }
    unlock(x);
    return stopped;
}

void read_words(va_list ap, void *w[16])
{
    for (int i = 0; i < 16; ++i)
        w[i] = va_arg(ap, void *);
}

} // namespace

t_atom_long linklist_findfirst(linklist *x, void **out, linklist_test test, void *data)
{
    if (out)
        *out = nullptr;
    if (!x || !test)
        return -1;
    Lock l(x);
    t_atom_long i = 0;
    for (llelem *e = x->l_head; e; e = e->next, ++i) {
        if (e->thing && test(e->thing, data)) {
            if (out)
                *out = e->thing;
            return i;
        }
    }
    return -1;
}

void linklist_findall(linklist *x, linklist **out, linklist_test test, void *data)
{
    if (!out)
        return;
    *out = nullptr;
    if (!x || !test)
        return;
    Lock l(x);
    for (llelem *e = x->l_head; e; e = e->next) {
        if (e->thing && test(e->thing, data)) {
            if (!*out) {
                *out = linklist_new();
                if (!*out)
                    return;
            }
            linklist_append(*out, e->thing);
        }
    }
}

t_atom_long linklist_findfirst_hashkey(linklist *x, void **out, symbol *key)
{
    if (out)
        *out = nullptr;
    if (!x)
        return -1;
    Lock l(x);
    t_atom_long i = 0;
    for (llelem *e = x->l_head; e; e = e->next, ++i) {
        auto *entry = static_cast<hashtab_entry *>(e->thing);
        if (entry && entry->key == key) {
            if (out)
                *out = entry;
            return i;
        }
    }
    return -1;
}

t_atom_long linklist_match(void *a, void *b) { return a == b ? 1 : 0; }

void linklist_funall(linklist *x, linklist_fun fun, void *data)
{
    if (!x || !fun)
        return;
    visit(x, [&](void *item, linklist_visit &) {
        fun(item, data);
        return false;
    });
}

t_atom_long linklist_funall_break(linklist *x, linklist_fun fun, void *data)
{
    if (!x || !fun)
        return 0;
    return visit(x, [&](void *item, linklist_visit &) { return fun(item, data) != 0; }) ? 1 : 0;
}

void *linklist_funindex(linklist *x, t_atom_long index, linklist_fun fun, void *data)
{
    if (!x || !fun)
        return nullptr;
    void *item;
    {
        Lock l(x);
        llelem *e = index_elem(x, index);
        if (!e)
            return nullptr;
        item = e->thing;
    }
    // called without the lock so that the function may use the list
    return reinterpret_cast<void *>(static_cast<intptr_t>(fun(item, data)));
}

void(linklist_methodall)(linklist *x, symbol *s, ...)
{
    if (!x || !s)
        return;
    void *w[16];
    va_list ap;
    va_start(ap, s);
    read_words(ap, w);
    va_end(ap);
    if (linklist_getflags(x) & (OBJ_FLAG_DATA | OBJ_FLAG_MEMORY))
        return;
    visit(x, [&](void *item, linklist_visit &) {
        if (item)
            (object_method)(item, s, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9],
                            w[10], w[11], w[12], w[13], w[14], w[15]);
        return false;
    });
}

void *(linklist_methodindex)(linklist *x, t_atom_long index, symbol *s, ...)
{
    if (!x || !s)
        return nullptr;
    void *w[16];
    va_list ap;
    va_start(ap, s);
    read_words(ap, w);
    va_end(ap);
    void *item;
    {
        Lock l(x);
        if (x->l_flags & (OBJ_FLAG_DATA | OBJ_FLAG_MEMORY))
            return nullptr;
        llelem *e = index_elem(x, index);
        if (!e || !e->thing)
            return nullptr;
        item = e->thing;
    }
    return (object_method)(item, s, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9],
                           w[10], w[11], w[12], w[13], w[14], w[15]);
}

void linklist_prune(linklist *x, linklist_test test, void *data, t_atom_long mode)
{
    if (!x || !test)
        return;
    visit(x, [&](void *item, linklist_visit &v) {
        if (!test(item, data))
            return false;
        llelem *doomed = nullptr;
        int32_t flags;
        {
            Lock l(x);
            // the test itself, or another thread, may have removed it already
            if (v.current) {
                doomed = v.current;
                unlink_elem(x, doomed);
            }
            flags = x->l_flags;
        }
        if (doomed) {
            if (mode & 1)
                doomed->thing = nullptr;
            free_elem(flags, doomed);
        }
        return false;
    });
}
