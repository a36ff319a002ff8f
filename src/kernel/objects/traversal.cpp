// Box and patcher kinds, subpatchers, the old patcher constructor, and the
// walk over every patcher of every window. Patchers and windows are reached
// by class and method name only: the window class's "iterate", the patchers'
// own methods, or the patcher model's walk registered in classes_hooks.h.
#include "kernel/objects/traversal_internal.h"

#include "kernel/messages/callthunks.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

t_atom_long class_is(void *x, const char *name)
{
    return tyx::classes::is_valid(x) && object_classname(x) == gensym(name) ? 1 : 0;
}

// What one call of patcher_eachdo hands to each window's step.
struct eachdo {
    patcher_eachfun fn;
    void *arg;
    hashtab *visited;
};

// A patcher that lies in a box or has a parent is reached through the
// patcher that holds it.
bool held_by_another(void *patcher)
{
    for (const char *name : {"getvnewobj", "getparent"}) {
        method m = zgetfn(patcher, gensym(name));
        if (!m)
            continue;
        void *holder = nullptr;
        tyx::thunks::fn_cast<void *(*)(void *, void **)>(m)(patcher, &holder);
        if (holder)
            return true;
    }
    return false;
}

// The patcher and its subpatchers not yet visited; the first nonzero result.
void *traverse(void *patcher, eachdo *e)
{
    static symbol *const s_traverseunique = gensym("traverseunique");
    void *result = nullptr;
    if (zgetfn(patcher, s_traverseunique))
        object_method(patcher, s_traverseunique, e->fn, e->arg, e->visited, &result);
    else
        tyx::hooks::traverse_unique(static_cast<object *>(patcher), e->fn, e->arg, e->visited,
                                    &result);
    return result;
}

// The step for one window, with the window's associated object.
t_atom_long window_step(void *assoc, eachdo *e, void *)
{
    static symbol *const s_patcher = gensym("patcher");
    if (!tyx::classes::is_valid(assoc))
        return 0;
    void *compared = assoc;
    t_atom_long index = 0;
    while (void *sub = object_subpatcher(assoc, &index, e->arg)) {
        if (sub != compared)
            compared = object_attr_getobj(compared, s_patcher);
        if (sub == compared && held_by_another(sub))
            continue;
        if (traverse(sub, e))
            break;
    }
    return 0; // the next window's turn either way
}

} // namespace

extern "C" {

void helpstring(void *, const char *) {}

t_atom_long ispatcher(void *x) { return class_is(x, "jpatcher"); }
t_atom_long isbpatcher(void *x) { return class_is(x, "bpatcher"); }
t_atom_long isnewex(void *x) { return class_is(x, "newobj"); }

void *vpatcher_new(t_atom_long left, t_atom_long top, t_atom_long right, t_atom_long bottom,
                   t_atom_long)
{
    symbol *po = gensym("#PO");
    if (void *waiting = po->s_thing) {
        po->s_thing = nullptr;
        return waiting;
    }
    atom av[6];
    atom_setfloat(&av[0], double(left));
    atom_setfloat(&av[1], double(top));
    atom_setfloat(&av[2], double(right) - double(left));
    atom_setfloat(&av[3], double(bottom) - double(top));
    atom_setlong(&av[4], 1); // locked
    atom_setlong(&av[5], 0); // not visible
    return object_new_typed(gensym("nobox"), gensym("jpatcher"), 6, av);
}

void *object_subpatcher(void *x, t_atom_long *index, void *arg)
{
    static symbol *const s_subpatcher = gensym("subpatcher");
    if (!tyx::classes::is_valid(x) || !index)
        return nullptr;
    messlist *m = getml(x, s_subpatcher);
    if (!m || !m->m_fun)
        return nullptr;
    void *sub = nullptr;
    if (m->m_type[0] == A_GIMMEBACK) {
        atom av, rv;
        atom_setlong(&av, *index);
        atom_setlong(&rv, 0);
        object_method_typedfun(x, m, s_subpatcher, 1, &av, &rv);
        sub = atom_getobj(&rv);
    } else {
        sub =
            tyx::thunks::fn_cast<void *(*)(void *, t_atom_long, void *)>(m->m_fun)(x, *index, arg);
    }
    ++*index;
    return sub;
}

void patcher_eachdo(patcher_eachfun fn, void *arg)
{
    if (!fn)
        return;
    mclass *windows = class_findbyname(gensym("nobox"), gensym("jwind"));
    messlist *m = windows ? class_fastmess(windows, gensym("iterate")) : nullptr;
    method iterate = m ? m->m_fun : nullptr;
    if (!iterate)
        return;
    eachdo e{fn, arg, hashtab_new(0)};
    if (!e.visited)
        return;
    hashtab_flags(e.visited, OBJ_FLAG_DATA);
    using step_fn = t_atom_long (*)(void *, eachdo *, void *);
    tyx::thunks::fn_cast<void *(*)(void *, step_fn, eachdo *)>(iterate)(nullptr, window_step, &e);
    hashtab_chuck(e.visited);
}

} // extern "C"
