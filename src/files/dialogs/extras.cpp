// The Extras menu: the patchers of the folder "extras", listed as menu items
// (through the shell's menus) and each opened once when chosen.
#include "files/dialogs/extras_internal.h"
#include "files/dialogs/menus_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

bool g_looked = false;
int16_t g_folder = 0;
hashtab *g_items = nullptr; // menu item -> its file, made anew with each filling

int16_t find_folder()
{
    int16_t patches = 0, folder = 0;
    if (path_sysnameinpath("patches", &patches) == 0 &&
        path_getpath(patches, "extras", &folder) == 0)
        return folder;
    if (path_sysnameinpath("extras", &folder) == 0)
        return folder;
    return 0;
}

bool is_patcher(void *x) { return x && object_classname(x) == gensym("jpatcher"); }

} // namespace

extern "C" {

void extras_enumerate(void *menu, void *command)
{
    if (!g_looked) {
        g_looked = true;
        g_folder = find_folder();
    }
    if (!g_folder)
        return;
    const tyx::files::menu_services *m = tyx::files::menus_services();
    if (g_items)
        object_free(g_items);
    g_items = hashtab_new(0);
    if (m && m->enumerate_path)
        m->enumerate_path(menu, command, g_folder, 3, nullptr, 1, g_items);
}

void extras_fromcmd(void *item)
{
    const tyx::files::menu_services *m = tyx::files::menus_services();
    if (!g_items || !m || !m->enumerate_getfile)
        return;
    t_fourcc type = 0;
    char name[TYX_FILENAME_CHARS] = {};
    int16_t path = 0;
    if (m->enumerate_getfile(g_items, item, &type, name, &path) != 0)
        return;
    void *o = onecopy_fileload(name, path);
    if (!is_patcher(o))
        return;
    if (void *view = object_attr_getobj(o, gensym("firstview")))
        object_attr_setlong(view, gensym("listwindow"), 0);
}

} // extern "C"

void tyx::files::extras_forget()
{
    g_looked = false;
    g_folder = 0;
}
