// Recent files. The list is made on first use and, in this edition, nothing
// adds to it: the menu shows no entries, choosing one finds nothing, and
// nothing is saved. The file "recentitems.txt" is still read on the menu's
// first use, its "recentfile" lines parsed and dropped.
#include "files/dialogs/menus_internal.h"
#include "files/dialogs/putback.h"
#include "files/text/textprefs_internal.h"
#include "platform/putback.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"

namespace {

// The recent files, read on first use; the dialogs' shut-down puts them back.
struct recent_state {
    linklist *list = nullptr;
    bool read = false;
};
recent_state s_recent;

const char *const kRecentSelectors[] = {"recentfile"};

linklist *recent_list()
{
    if (!s_recent.list) {
        s_recent.list = linklist_new();
        if (s_recent.list)
            linklist_flags(s_recent.list, 4); // entries are memory blocks
    }
    return s_recent.list;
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
    if (!s_recent.read) {
        s_recent.read = true;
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

t_atom_long recent_count(void) { return s_recent.list ? linklist_getsize(s_recent.list) : 0; }

} // extern "C"

// The menus' services are the shell's: they go with the recent files.
void recentfiles_putback()
{
    tyx::files::menus_setservices(nullptr);
    if (s_recent.list)
        object_free(s_recent.list);
    tyx::putback(s_recent);
}
