// Walking a patcher and its subpatchers once each or all of them, the boxes
// one by one, the cords; the answers the kernel's walk over the windows asks
// of a patcher (its subpatcher, itself, and the box that holds it), the
// patcher placed in that box, and the permission to edit patchers.
#include "kernel/objects/classes_hooks.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "patcher/queries/patcher_queries.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/atoms.h"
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

// ---- iterating over boxes

namespace {

// The box of this patcher at which fn stopped the walk, itself or below it;
// null when it did not stop.
t_jbox *iterate_in(t_jpatcher *x, t_atom_long (*fn)(void *, void *), void *data, t_atom_long flags,
                   int depth)
{
    // Subpatchers nest as deep as the patch does; a cycle would be a fault of
    // whoever made it, so the walk is bounded.
    if (!x || depth > 1000)
        return nullptr;
    for (void *item : linklist_items(x->boxes)) {
        auto *b = static_cast<t_jbox *>(item);
        object *obj = b->b_object;
        if (!obj && (flags & 2) && !(flags & 4))
            continue;
        void *what = (flags & 4) || !obj ? static_cast<void *>(b) : obj;
        if (fn(data, what))
            return b;
        if (!(flags & 1) || !obj)
            continue;
        bool stopped = false;
        jpatcher_each_subpatcher({b}, [&](t_jpatcher *sub) {
            if (!stopped)
                stopped = iterate_in(sub, fn, data, flags, depth + 1) != nullptr;
        });
        if (stopped)
            return b;
    }
    return nullptr;
}

void traverse_below(t_jpatcher *x, t_atom_long (*fn)(void *, void *), void *data, int depth)
{
    if (depth > 1000)
        return;
    jpatcher_each_subpatcher(linklist_items(x->boxes), [&](t_jpatcher *sub) {
        fn(sub, data);
        traverse_below(sub, fn, data, depth + 1);
    });
}

// Calls fn with the patcher and every patcher below it, depth first; below a
// patcher with a file of its own only when all is set.
template <typename Fn> void each_patcher(t_jpatcher *x, bool all, Fn fn, int depth = 0)
{
    if (!x || depth > 1000)
        return;
    fn(x);
    jpatcher_each_subpatcher(linklist_items(x->boxes), [&](t_jpatcher *sub) {
        if (all || !sub->filename || !sub->filename->s_name[0])
            each_patcher(sub, all, fn, depth + 1);
    });
}

} // namespace

void jpatcher_iterate(t_jpatcher *x, t_atom_long (*fn)(void *, void *), void *data,
                      t_atom_long flags, t_jbox **out)
{
    t_jbox *stopped = fn ? iterate_in(x, fn, data, flags, 0) : nullptr;
    if (out)
        *out = stopped;
}

void jpatcher_traverse(t_jpatcher *x, t_atom_long (*fn)(void *, void *), void *data, void **out)
{
    if (!x || !fn)
        return;
    t_atom_long r = fn(x, data);
    if (out)
        *out = reinterpret_cast<void *>(static_cast<intptr_t>(r));
    if (r == 0)
        traverse_below(x, fn, data, 0);
}

void jpatcher_traverseclear(t_jpatcher *x)
{
    each_patcher(x, true, [](t_jpatcher *p) { p->visited = 0; });
}

void jpatcher_applytolines(t_jpatcher *x, void (*fn)(void *, void *, void *, void *), void *a,
                           void *b, void *c)
{
    if (!x || !fn)
        return;
    for (void *line : linklist_items(x->lines))
        fn(line, a, b, c);
}

// ---- edit permission

void jpatcher_noedit(t_jpatcher *x)
{
    each_patcher(x, true, [](t_jpatcher *p) { jpatcher_noedit_fun(p); });
}

void jpatcher_setnoedit(t_jpatcher *x, t_atom_long flag)
{
    if (flag)
        jpatcher_noedit(x);
}

void jpatcher_applyedit(t_jpatcher *x)
{
    each_patcher(x, false, [](t_jpatcher *p) { p->noedit = 0; });
}

t_max_err jpatcher_attr_setnoedit(void *x, void *, t_atom_long argc, atom *argv)
{
    // Editing is given back only by "allowmod" and its kin, never by the
    // attribute.
    if (argc < 1 || !argv || atom_getlong(argv) == 0)
        return -1;
    jpatcher_setnoedit(static_cast<t_jpatcher *>(x), 1);
    return 0;
}

void jpatcher_allowmod(t_jpatcher *x)
{
    if (!x)
        return;
    t_jpatcher *owner = x;
    for (int depth = 0; owner && depth < 10000; ++depth) {
        if (owner->filename && owner->filename->s_name[0])
            break;
        t_jpatcher *parent = jpatcher_getparentpatcher(owner);
        if (!parent)
            break; // no file up the chain: the top-level patcher answers for it
        owner = parent;
    }
    owner->noedit = 0;
    owner->allowmod = 1;
    jpatcher_applyedit(owner);
    if (!owner->dirty)
        return;
    if (const char *warning =
            tyx::patcher::clue_message(gensym("jpatcher"), gensym("allowmodwarning")))
        jpatcher_error_obtrusive(owner, &owner->ob, warning);
}

void jpatcher_addtraversemessages(mclass *c)
{
    undocumented_messages u(c);
    class_addmethod(c, TYX_METHOD(jpatcher_noedit), "noedit", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_imbed), "imbed", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_allowmod), "allowmod", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_iterate), "iterate", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_traverse), "traverse", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_traverseunique), "traverseunique", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_traverseclear), "traverseclear", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_getvnewobj), "getvnewobj", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_subpatcher), "subpatcher", A_CANT, 0);
}
