// The Extras menu: the patchers of the folder "extras", listed as menu items
// (through the shell's menus) and each opened once when chosen.
#include "files/dialogs/extras_internal.h"
#include "files/dialogs/menus_internal.h"
#include "files/dialogs/putback.h"
#include "platform/putback.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

// The Extras folder and the menu's items; the dialogs' shut-down puts them
// back.
struct extras_state {
    bool looked = false;
    int16_t folder = 0;
    hashtab *items = nullptr; // menu item -> its file, made anew with each filling
};
extras_state s_extras;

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
    if (!s_extras.looked) {
        s_extras.looked = true;
        s_extras.folder = find_folder();
    }
    if (!s_extras.folder)
        return;
    const tyx::files::menu_services *m = tyx::files::menus_services();
    if (s_extras.items)
        object_free(s_extras.items);
    s_extras.items = hashtab_new(0);
    if (m && m->enumerate_path)
        m->enumerate_path(menu, command, s_extras.folder, 3, nullptr, 1, s_extras.items);
}

void extras_fromcmd(void *item)
{
    const tyx::files::menu_services *m = tyx::files::menus_services();
    if (!s_extras.items || !m || !m->enumerate_getfile)
        return;
    t_fourcc type = 0;
    char name[TYX_FILENAME_CHARS] = {};
    int16_t path = 0;
    if (m->enumerate_getfile(s_extras.items, item, &type, name, &path) != 0)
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
    s_extras.looked = false;
    s_extras.folder = 0;
}

void extras_putback()
{
    if (s_extras.items)
        object_free(s_extras.items);
    tyx::putback(s_extras);
}
