// The load sequence: once per tick, three passes over the boxes from the
// back-most to the front-most, so that preset boxes are recalled first, then
// every ordinary box (a subpatcher's own sequence among them) reacts, and the
// load boxes fire last. And how an object is asked for its subpatchers,
// which the free sequence walks.
#include "kernel/messages/dispatch_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

using namespace tyx::patcher;

namespace {

symbol *sym(const char *s) { return gensym(s); }

bool is_load_box(symbol *name)
{
    static symbol *const s_loadbang = sym("loadbang");
    static symbol *const s_loadmess = sym("loadmess");
    static symbol *const s_patcherargs = sym("patcherargs");
    return name == s_loadbang || name == s_loadmess || name == s_patcherargs;
}

} // namespace

void jpatcher_loadbangfun(t_jbox *b, t_atom_long pass)
{
    static symbol *const s_loadbang = sym("loadbang");
    static symbol *const s_preset = sym("preset");
    if (!b)
        return;
    object *obj = b->b_object;
    symbol *name = obj ? object_classname(obj) : nullptr;
    bool preset = name == s_preset;
    bool load = is_load_box(name);
    bool taken = pass == 0 ? preset : pass == 1 ? !preset && !load : pass == 2 && load;
    if (!taken)
        return;
    void *arg = reinterpret_cast<void *>(static_cast<intptr_t>(pass));
    if (method m = zgetfn(&b->b_ob, s_loadbang))
        m(b, arg);
    else if (obj && obj != &b->b_ob)
        if (method m = zgetfn(obj, s_loadbang))
            m(obj, arg);
}

void jpatcher_loadbang(t_jpatcher *x)
{
    assert_main_thread("jpatcher_loadbang");
    if (!x)
        return;
    t_atom_long serial = serial_number();
    if (x->loadbangserial == serial)
        return;
    x->loadbangserial = serial;
    static const char *const k_announce[] = {"loadbang_start", "loadbang_internal",
                                             "loadbang_loadbang"};
    for (t_atom_long pass = 0; pass < 3; ++pass) {
        object_notify(x, sym(k_announce[pass]), nullptr);
        // A box a load message frees leaves the list: the walk goes over a
        // copy and skips what is gone.
        for (void *b : linklist_items(x->boxes))
            if (jpatcher_holdsbox(x, static_cast<t_jbox *>(b)))
                jpatcher_loadbangfun(static_cast<t_jbox *>(b), pass);
    }
    object_notify(x, sym("loadbang_end"), nullptr);
}

void *jpatcher_object_subpatcher(void *obj, t_atom_long index)
{
    static symbol *const s_subpatcher = sym("subpatcher");
    messlist *m = obj ? getml(obj, s_subpatcher) : nullptr;
    if (!m || !m->m_fun)
        return nullptr;
    if (m->m_type[0] == A_GIMMEBACK) {
        atom a, rv;
        atom_setlong(&a, index);
        atom_setlong(&rv, 0);
        object_method_typed(obj, s_subpatcher, 1, &a, &rv);
        return rv.a_type == A_OBJ ? atom_getobj(&rv) : nullptr;
    }
    return m->m_fun(obj, reinterpret_cast<void *>(static_cast<intptr_t>(index)), nullptr);
}
