// The linked-list calls that take or hand over elements themselves: the
// caller owns an element it unlinks and links one it made.
#include "kernel/containers/linklist_internal.h"
#include "tyx/memory.h"

using namespace tyx::lists;

// Works on elements the caller already holds, not on indexes or items. The linking and unlinking
// is done by the shared unlocked helpers, with a scoped Lock held around them. The two calls that
// also free an element first go through linklist_removenode and free after its lock is released,
// only when it reports success.
llelem *linklist_insertptr(linklist *x, void *item, llelem *before)
{
    if (!x || !before)
        return nullptr;
    llelem *e = new_elem(item);
    if (!e)
        return nullptr;
    Lock l(x);
    link_before(x, e, before);
    return e;
}

llelem *linklist_insertnodeptr(linklist *x, llelem *elem, llelem *before)
{
    if (!x || !elem || !before)
        return elem;
    Lock l(x);
    link_before(x, elem, before);
    return elem;
}

t_atom_long linklist_appendnode(linklist *x, llelem *elem)
{
    if (!x || !elem)
        return -1;
    Lock l(x);
    link_before(x, elem, nullptr);
    return x->l_count;
}

t_atom_long linklist_insertnodeindex(linklist *x, llelem *elem, t_atom_long index)
{
    if (!x || !elem)
        return -1;
    Lock l(x);
    return link_at_index(x, elem, index);
}

// The element must belong to x, since only an empty list is refused here. Returns the count left,
// so 0 is a success.
t_atom_long linklist_removenode(linklist *x, llelem *elem)
{
    if (!x || !elem)
        return -1;
    Lock l(x);
    if (!x->l_head)
        return -1;
    unlink_elem(x, elem);
    return x->l_count;
}

t_atom_long linklist_deleteptr(linklist *x, llelem *elem)
{
    t_atom_long r = linklist_removenode(x, elem);
    if (r >= 0)
        free_elem(linklist_getflags(x), elem);
    return r;
}

t_atom_long linklist_chuckptr(linklist *x, llelem *elem)
{
    t_atom_long r = linklist_removenode(x, elem);
    if (r >= 0) {
        // Drops the item first, because only the element's own memory is freed.
        elem->thing = nullptr;
        sysmem_freeptr(elem);
    }
    return r;
}
