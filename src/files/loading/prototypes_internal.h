// Object prototypes and templates: the start-up step, the queries of the
// object palette and the patcher view, and the templates menu.
#pragma once

#include <cstdint>

#include "tyx/binbuf.h"
#include "tyx/dictionary.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// Start-up, once: finds "object-prototypes", gathers its class folders and
// takes it out of the search path; binds the sink "#XXX", which swallows
// every message sent to it.
void prototype_init5(void);
// The number of prototypes of the class (0 when it has none), and whether it
// has one of that name.
t_atom_long prototype_count(symbol *classname);
t_atom_long prototype_contains(symbol *classname, symbol *name);
// -1 when the class has none; else 0, its folder and the prototype names as
// symbols in folder order (the atom-list output convention).
t_max_err prototype_getlist(symbol *classname, int16_t *path, t_atom_long *count, atom **av);
// The class's folder; with create, made (in the prototype folder) when the
// class has none. 0 when there is none or it cannot be made.
int16_t prototype_getpath(symbol *classname, int16_t create);
// Reads the class's folder again (made when missing).
void prototype_updatelist(symbol *classname);
// A ".tyxproto" prototype as a new dictionary (the class null: the first
// class that has one of that name): 0, -1 when there is none or it is no
// ".tyxproto" file (*d null), or the reading's error.
t_max_err prototype_getdictionary(symbol *classname, symbol *name, dictionary **d);
// The prototype's file read as a binbuf, which the caller owns: -1 when the
// class has no such prototype, else the reading's result.
t_max_err prototype_getbinbuf(symbol *classname, symbol *name, t_binbuf **b);

// The prototype menus of patchers, empty in this edition.
void prototype_init(void);
void prototype_setmenu(void *menu, void *command);
t_atom_long prototype_menulookup(void *menu, void *item);
void patcher_protomenu(void *patcher, void *menu);
void prototype_menuitem(void *patcher, void *item);
void prototype_apply(void *patcher, void *box);

// The templates menu: the files of the folder "templates" (looked for on the
// first call, then watched), one item each.
void templates_enumerate(void *menu, void *command);
t_atom_long templates_load(void *x);

TYX_END_DECLS

namespace tyx::files {

// The prototype folder, 0 when there is none.
int16_t prototype_folder();
// Forgets the gathered classes and gathers the folder as the prototype folder
// (for the tests; the search path is left alone).
void prototype_gatherfolder(int16_t folder);
// The templates' menu items (for the tests).
hashtab *templates_table();

} // namespace tyx::files
