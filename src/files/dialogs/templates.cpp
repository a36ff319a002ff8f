// The templates menu: the patcher files of the folder "templates", one item
// each, rebuilt when the folder changes.
#include "files/dialogs/menus_internal.h"
#include "files/dialogs/putback.h"
#include "files/loading/prototypes_internal.h"
#include "platform/putback.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "tyx/path.h"

namespace {

// The templates folder and the menu's items; the dialogs' shut-down puts them
// back.
struct templates_state {
    bool looked = false;
    int16_t folder = 0;
    hashtab *table = nullptr; // menu item -> its file
};
templates_state s_templates;

} // namespace

extern "C" {

void templates_enumerate(void *menu, void *command)
{
    const bool first = !s_templates.looked;
    if (first && path_sysnameinpath("templates", &s_templates.folder) != 0)
        s_templates.folder = 0;
    if (s_templates.folder) {
        if (s_templates.table)
            object_free(s_templates.table);
        s_templates.table = hashtab_new(0);
        const tyx::files::menu_services *m = tyx::files::menus_services();
        if (m && m->enumerate_path)
            m->enumerate_path(menu, command, s_templates.folder, 3, nullptr, 1, s_templates.table);
        if (first && m && m->watchpath)
            m->watchpath(command, s_templates.folder);
    }
    s_templates.looked = true;
}

t_atom_long templates_load(void *) { return 0; }

} // extern "C"

namespace tyx::files {

hashtab *templates_table() { return s_templates.table; }

} // namespace tyx::files

void templates_putback()
{
    if (s_templates.table)
        object_free(s_templates.table);
    tyx::putback(s_templates);
}
