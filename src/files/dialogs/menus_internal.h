// What the file layer's menus (Extras, recent files, templates) need of the
// application shell's menus, which register them at their start-up: an
// enumerated item is handed over as its numeric command id. Unregistered, a
// menu is never filled and no item is found.
#pragma once

#include <cstdint>

#include "tyx/hashtab.h"
#include "tyx/types.h"

namespace tyx::files {

struct menu_services {
    // Clears the command's enumerated items, then adds one per entry of the
    // folder (names beginning with "." left out; with a type-list selector
    // only entries of those types; flag 2 cuts suffixes; flag 1 makes plain
    // folders submenus filled the same way), recording each item's file in
    // the table when there is one.
    void (*enumerate_path)(void *menu, void *command, int16_t path, t_atom_long flags,
                           method filter, t_atom_long typelist, hashtab *table);
    // 0 and the file behind an enumerated item; nonzero when it is not in the
    // table.
    int16_t (*enumerate_getfile)(hashtab *table, void *item, t_fourcc *type, char *name,
                                 int16_t *path);
    void (*clearenums)(void *menu, void *command);
    void *(*addenum)(void *menu, void *command, const char *text);
    // Rebuilds the command's submenu when the folder changes.
    void (*watchpath)(void *command, int16_t path);
};

// Registers the services (null: none); returns the ones replaced.
const menu_services *menus_setservices(const menu_services *services);
const menu_services *menus_services();

} // namespace tyx::files
