// Toolbars (class "toolbar"): a named, ordered list of buttons, each standing
// for a command or a menu of the interface file. A window whose patcher names
// a toolbar id shows its buttons; for each the window asks its status for the
// current target and passes its clicks here.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/menus/command_internal.h"
#include "tyx/dictionary.h"
#include "tyx/types.h"

struct _jtoolbaritem {
    object ob;
    symbol *name; // as the toolbar's list gives it
    _jcommand *command;
    t_jmenu *menu;
};

struct t_jtoolbar {
    object ob;
    symbol *id;
    std::vector<_jtoolbaritem *> *items; // in file order (owned)
};

TYX_BEGIN_DECLS

// The classes "toolbar" and "toolbaritem" and the table by id, once.
void jtoolbar_initclass(void);
t_jtoolbar *jtoolbar_fromdictionary(dictionary *d);
t_jtoolbar *jtoolbar_new(symbol *id, t_atom_long count, atom *names);
t_atom_long jtoolbar_appendcommand(t_jtoolbar *x, symbol *name);
_jtoolbaritem *jtoolbaritem_new(symbol *name);
t_jtoolbar *jtoolbar_lookup(symbol *id);
void jtoolbar_funall(t_jtoolbar *x, method fn, void *arg);
t_max_err jtoolbaritem_getstatus(_jtoolbaritem *x, object *target, t_atom_long *checked,
                                 t_atom_long *enabled);
t_atom_long jtoolbaritem_processclick(_jtoolbaritem *x, object *window, t_atom_long popup,
                                      int16_t px, int16_t py);

TYX_END_DECLS

namespace tyx::shell {

// The toolbars freed, the table emptied.
void jtoolbars_putback();

} // namespace tyx::shell
