// Registering a view's commands in its class's tables, dispatching one
// (the owner first, then the command table) and asking whether one is
// enabled (the owner's "updatecommand" first, then the enabler table).
// A selector with no entry does nothing and answers 0, silently.
#include "view/commands/commands_internal.h"

#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/commands/selected.h"
#include "view/patcherview/patcherview_parts.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The kernel's "updatecommand" calls pass a second argument, the place
// the caller's own protocol keeps for its answer; a view answers by its
// result alone.
t_atom_long view_updatecommand(t_patcherview *x, symbol *s, t_atom_long *)
{
    return patcherview_updatecommand(x, s);
}

const struct {
    const char *name;
    view_command fn;
    view_enabler enabler;
} k_bound[] = {
    {"cut", patcherview_cut, patcherview_copy_enable},
    {"copy", patcherview_copy, patcherview_copy_enable},
    {"copycompressed", patcherview_copy, patcherview_copy_enable},
    {"paste", patcherview_paste, patcherview_paste_enable},
    {"clr", patcherview_clear, patcherview_clear_enable},
    {"dup", patcherview_dup, patcherview_copy_enable},
};

} // namespace

void patcherview_addcommand(mclass *c, view_command fn, view_enabler enabler, const char *name)
{
    class_addcommand(c, reinterpret_cast<method>(fn), reinterpret_cast<method>(enabler),
                     TYX_METHOD(patcherview_command), name);
}

void patcherview_addinvertablecommand(mclass *c, view_command fn, view_command inverse,
                                      view_enabler enabler, const char *name,
                                      const char *inverse_name)
{
    patcherview_addcommand(c, fn, enabler, name);
    patcherview_addcommand(c, inverse, nullptr, inverse_name);
}

void patcherview_addcommands(mclass *c)
{
    for (const auto &b : k_bound)
        patcherview_addcommand(c, b.fn, b.enabler, b.name);
    class_addmethod(c, TYX_METHOD(patcherview_command), "command", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(patcherview_command), "anything", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(view_updatecommand), "updatecommand", A_CANT, 0);
    patcherview_registercolourtargets();
}

t_max_err patcherview_command(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv, atom *rv)
{
    atom scratch;
    if (!rv)
        rv = &scratch;
    atom_setlong(rv, 0);
    if (!x || !s)
        return 0;
    if (patcherview_ownermethod(x, s)) {
        if (object_method_typed(x->owner, s, argc, argv, rv) == 0 && rv->a_type == A_LONG &&
            rv->a_w.w_long != 0)
            return static_cast<t_max_err>(rv->a_w.w_long);
        atom_setlong(rv, 0);
    }
    method fn = nullptr;
    if (object_getcommand(x, s, &fn) != 0 || !fn)
        return 0;
    return reinterpret_cast<view_command>(fn)(x, s, argc, argv, rv);
}

t_atom_long patcherview_updatecommand(t_patcherview *x, symbol *s)
{
    if (!x || !s)
        return 0;
    if (patcherview_ownermethod(x, sym("updatecommand"))) {
        t_atom_long handled = 0;
        auto answer =
            reinterpret_cast<intptr_t>(object_method(x->owner, sym("updatecommand"), s, &handled));
        if (handled)
            return static_cast<t_atom_long>(answer);
    }
    return object_commandenabled(x, s);
}

t_atom_long patcherview_checklockedmenu(t_patcherview *x, symbol *boxselector)
{
    BoxComponent *f = x && x->component ? x->component->getFocusedChildBoxComponent() : nullptr;
    object *o = f ? box_object(f->getBox()) : nullptr;
    return o && boxselector && zgetfn(o, boxselector) ? 1 : 0;
}

} // namespace tyx::view
