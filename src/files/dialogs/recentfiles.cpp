// Recent files. The list is made on first use and, in this edition, nothing
// adds to it: the menu shows no entries, choosing one finds nothing, and
// nothing is saved. The file "recentitems.txt" is still read on the menu's
// first use, its "recentfile" lines parsed and dropped.
#include "files/dialogs/menus_internal.h"
#include "files/text/textprefs_internal.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"

namespace {

linklist *g_list = nullptr;
bool g_read = false;

const char *const kRecentSelectors[] = {"recentfile"};

linklist *recent_list()
{
    if (!g_list) {
        g_list = linklist_new();
        if (g_list)
            linklist_flags(g_list, 4); // entries are memory blocks
    }
    return g_list;
}

} // namespace

namespace tyx::files {

const menu_services *g_menus = nullptr;

const menu_services *menus_setservices(const menu_services *services)
{
    const menu_services *old = g_menus;
    g_menus = services;
    return old;
}

const menu_services *menus_services() { return g_menus; }

} // namespace tyx::files

extern "C" {

void recent_add(const char *, int16_t, t_fourcc) {}

void recent_enumerate(void *menu, void *command)
{
    if (!g_read) {
        g_read = true;
        tyx::files::textpreferences_readallowed("recentitems.txt", 0, 0, kRecentSelectors, 1);
    }
    linklist *list = recent_list();
    const tyx::files::menu_services *m = tyx::files::menus_services();
    if (!m || !m->clearenums)
        return;
    m->clearenums(menu, command);
    (void)list; // one item per entry: it has none
}

void recent_fromcmd(void *item)
{
    // The list has no entries, so no item is ever one of them.
    recent_list();
    (void)item;
}

void recent_save(void) {}

void recent_filemessage(void *, symbol *type, symbol *pathname, t_atom_long time)
{
    (void)type;
    (void)pathname;
    (void)time;
}

t_atom_long recent_count(void) { return g_list ? linklist_getsize(g_list) : 0; }

} // extern "C"
