// Walking a patcher and its subpatchers once each, and the answers the
// kernel's walk over the windows asks of a patcher: its subpatcher (itself)
// and the box that holds it.
#include "kernel/objects/classes_hooks.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/hashtab.h"
#include "tyx/jpatcher.h"

namespace {

void walk(t_jpatcher *x, t_atom_long (*fn)(void *, void *), void *arg, hashtab *visited, void **out)
{
    auto *key = reinterpret_cast<symbol *>(x);
    void *seen = nullptr;
    if (hashtab_lookup(visited, key, &seen) == 0)
        return;
    hashtab_store(visited, key, x);
    t_atom_long r = fn(x, arg);
    if (out)
        *out = reinterpret_cast<void *>(static_cast<intptr_t>(r));
    if (r || !x->boxes)
        return;
    // Below the first patcher the answers are not looked at.
    jpatcher_each_subpatcher(linklist_items(x->boxes),
                             [&](t_jpatcher *sub) { walk(sub, fn, arg, visited, nullptr); });
}

} // namespace

void jpatcher_traverseunique(t_jpatcher *x, t_atom_long (*fn)(void *, void *), void *arg,
                             hashtab *visited, void **out)
{
    if (!x || !fn || !visited || !jpatcher_is_patcher(x))
        return;
    walk(x, fn, arg, visited, out);
}

void *jpatcher_subpatcher(t_jpatcher *x, t_atom_long index, void *)
{
    return index == 0 ? x : nullptr;
}

void jpatcher_getvnewobj(t_jpatcher *x, void **out)
{
    if (out)
        *out = x->box;
}

void jpatcher_traverse_register(void)
{
    tyx::hooks::set_traverse_unique(
        [](object *p, t_atom_long (*fn)(void *, void *), void *arg, hashtab *visited, void **out) {
            jpatcher_traverseunique(reinterpret_cast<t_jpatcher *>(p), fn, arg, visited, out);
        });
}
