// The six commands a view binds and their enablers. A command does
// nothing without a patcher component; what each does in a locked view
// (the box being edited, else the focused box) is the patcher
// component's. Enabled: while a box is edited, by its editor; in a locked
// view, when the focused box's object takes the box's form of the command;
// in an unlocked one, by the selection and the clipboard.
#include "view/commands/commands_internal.h"

#include "patcher/accessors_internal.h"
#include "patcher/editing/clipboard_internal.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

PatcherComponent *pc_of(t_patcherview *x) { return x ? x->component : nullptr; }

bool locked(t_patcherview *x) { return x->locked != 0; }

} // namespace

t_max_err patcherview_cut(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (PatcherComponent *pc = pc_of(x))
        pc->menu_cut();
    return 0;
}

// "copycompressed" too: the compressed form matters only to the copy of an
// unlocked view's selection.
t_max_err patcherview_copy(t_patcherview *x, symbol *s, t_atom_long, atom *, atom *)
{
    if (PatcherComponent *pc = pc_of(x))
        pc->menu_copy(s == sym("copycompressed"));
    return 0;
}

t_max_err patcherview_paste(t_patcherview *x, symbol *s, t_atom_long, atom *, atom *)
{
    if (PatcherComponent *pc = pc_of(x))
        pc->menu_paste(s == sym("contextualpaste"));
    return 0;
}

t_max_err patcherview_clear(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (PatcherComponent *pc = pc_of(x))
        pc->menu_clear();
    return 0;
}

t_max_err patcherview_dup(t_patcherview *x, symbol *, t_atom_long, atom *, atom *)
{
    if (PatcherComponent *pc = pc_of(x))
        pc->menu_dup();
    return 0;
}

t_atom_long patcherview_copy_enable(t_patcherview *x, symbol *s)
{
    PatcherComponent *pc = pc_of(x);
    if (!pc)
        return 0;
    if (pc->getCurrentEditBox())
        return 1;
    if (locked(x)) {
        if (s == sym("copy"))
            return patcherview_checklockedmenu(x, sym("bcopy"));
        if (s == sym("cut"))
            return patcherview_checklockedmenu(x, sym("bcut"));
        return 0;
    }
    return pc->boxselectcount();
}

t_atom_long patcherview_clear_enable(t_patcherview *x, symbol *)
{
    PatcherComponent *pc = pc_of(x);
    if (!pc)
        return 0;
    if (pc->getCurrentEditBox())
        return 1;
    if (locked(x))
        return patcherview_checklockedmenu(x, sym("bclear"));
    return pc->boxselectcount() + pc->lineselectcount() > 0 ? 1 : 0;
}

t_atom_long patcherview_paste_enable(t_patcherview *x, symbol *)
{
    PatcherComponent *pc = pc_of(x);
    if (!pc)
        return 0;
    t_atom_long types = jclipboard_datatypes();
    if (pc->getCurrentEditBox())
        return (types & patcher::clipboard_text) && !(types & patcher::clipboard_patcher) ? 1 : 0;
    if (locked(x))
        return patcherview_checklockedmenu(x, sym("bpaste"));
    return types & (patcher::clipboard_oldtext | patcher::clipboard_patcher) ? 1 : 0;
}

} // namespace tyx::view
