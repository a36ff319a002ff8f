// Walking a patcher and its subpatchers once each, the answers the kernel's
// walk over the windows asks of a patcher (its subpatcher, itself, and the
// box that holds it), and the patcher placed in that box.
#include "kernel/objects/classes_hooks.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/classes.h"
#include "tyx/hashtab.h"
#include "tyx/jpatcher.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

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

void jpatcher_imbed(t_jpatcher *x, object *box)
{
    if (!x || !box)
        return;
    if (x->box && x->box != box && !x->allowmod) {
        object_error(&x->ob, "%s", "patcher: already in a box");
        return;
    }
    x->box = box;
    // The port boxes attach their ports to the box. A patcher held inside
    // has a box of its own already: the one it is placed in is not this.
    static symbol *const s_imbed = gensym("imbed");
    for (void *item : linklist_items(x->boxes)) {
        object *obj = static_cast<t_jbox *>(item)->b_object;
        if (!obj || jpatcher_is_patcher(obj))
            continue;
        if (method m = zgetfn(obj, s_imbed))
            m(obj, box);
    }
    jpatcher_patchernotify(x, s_imbed);
    t_jpatcher *outer = jbox_patcher(reinterpret_cast<t_jbox *>(box));
    if (!x->noedit && outer && jpatcher_is_patcher(outer))
        x->noedit = outer->noedit;
}

void jpatcher_traverse_register(void)
{
    tyx::hooks::set_traverse_unique(
        [](object *p, t_atom_long (*fn)(void *, void *), void *arg, hashtab *visited, void **out) {
            jpatcher_traverseunique(reinterpret_cast<t_jpatcher *>(p), fn, arg, visited, out);
        });
}
