// The templates menu: the patcher files of the folder "templates", one item
// each, rebuilt when the folder changes.
#include "files/dialogs/menus_internal.h"
#include "files/loading/prototypes_internal.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "tyx/path.h"

namespace {

bool g_looked = false;
int16_t g_folder = 0;
hashtab *g_table = nullptr; // menu item -> its file

} // namespace

extern "C" {

void templates_enumerate(void *menu, void *command)
{
    const bool first = !g_looked;
    if (first && path_sysnameinpath("templates", &g_folder) != 0)
        g_folder = 0;
    if (g_folder) {
        if (g_table)
            object_free(g_table);
        g_table = hashtab_new(0);
        const tyx::files::menu_services *m = tyx::files::menus_services();
        if (m && m->enumerate_path)
            m->enumerate_path(menu, command, g_folder, 3, nullptr, 1, g_table);
        if (first && m && m->watchpath)
            m->watchpath(command, g_folder);
    }
    g_looked = true;
}

t_atom_long templates_load(void *) { return 0; }

} // extern "C"

namespace tyx::files {

hashtab *templates_table() { return g_table; }

} // namespace tyx::files
