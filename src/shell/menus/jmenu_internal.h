// Menus (class "menu"): a system menu paired with an ordered list of entries,
// each a command, a submenu or a separator. Menus come from the interface
// file, from the menubar box for its custom menus, and on the fly for
// enumerated submenus. An enumerating command fills a run of entries (recent
// files, windows, colours ...) that is rebuilt whenever the command is
// invalidated. The menu bar (class "jmenubar") puts its menus into the
// system menu bar, the menu named "helpmenu" merged into the Help menu.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/menus/command_internal.h"
#include "tyx/hashtab.h"
#include "tyx/sysmenu.h"
#include "tyx/types.h"

// Entry kinds.
enum { JMENUITEM_COMMAND = 1, JMENUITEM_SUBMENU = 2, JMENUITEM_SEPARATOR = 3 };

// Menu flag bits.
enum {
    JMENU_ENUMSUBMENU = 1,  // holds one command's enumerated entries
    JMENU_FOLDERSUBMENU = 2 // made by folder enumeration
};

struct t_jmenuitem {
    t_atom_long kind;
    t_jmenu *menu;       // the menu that holds it
    t_jmenu *submenu;    // kind 2, or the own submenu of an enumerating command
    _jcommand *command;  // for kind 2 the enabler or enumerating command, or null
    t_atom_long id;      // 0 for submenu entries and separators
    t_atom_long enabled; // 1 when made
    t_jshortcut shortcut;
    int16_t index;      // the position in its system menu, from 1
    int16_t relabelled; // not 0 after a text change by code, until the next update
    t_atom_long flags;  // bit 0: made by the enumeration machinery
    void *data;         // the object an enumerated entry stands for
};

struct t_jmenu {
    object ob;
    symbol *name;
    symbol *label;
    symbol *enabler; // empty when none
    symbol *icon, *downicon, *downcaption, *caption;
    symbol *defaultcommand; // null until set
    t_atom_long navkey;
    std::vector<t_jmenuitem *> *entries; // in order (owned, but the shared separator)
    t_atom_long flags;
    MenuRef sysmenu;
    t_atom_long appinsert; // the insertion point in the application menu, 0 when none
};

struct t_jmenubar {
    object ob;
    symbol *id;
    std::vector<t_jmenu *> *menus; // references
};

// The record of an entry made from a file (class "jenum").
struct t_jenum {
    object ob;
    symbol *name;
    int16_t path;
    t_atom_long type;
    void *data;
};

// The tag of the menu's reference to its record.
constexpr uint32_t kJmenuReferenceTag = 0x6a6d656e; // 'jmen'
// The fixed ids of the application menu.
constexpr t_atom_long kCommandQuit = 0x71756974;        // 'quit'
constexpr t_atom_long kCommandAbout = 0x61626f75;       // 'abou'
constexpr t_atom_long kCommandPreferences = 0x70726566; // 'pref'

TYX_BEGIN_DECLS

// ---- making and finding menus
t_jmenu *jmenu_fromdictionary(dictionary *d);
t_jmenu *jmenu_new(symbol *name, symbol *label, symbol *enabler, symbol *icon, symbol *downicon,
                   symbol *caption, symbol *downcaption, symbol *defaultcommand, t_atom_long navkey,
                   t_atom_long count, atom *entries);
t_jmenu *jmenu_lookup(symbol *name);
void jmenu_free(t_jmenu *x);
// The menu record of a system menu (its back reference), or null.
t_jmenu *jmenu_fromsysmenu(MenuRef menu);

// ---- entries
void jmenu_addsymarray(t_jmenu *x, t_atom_long count, atom *names);
t_jmenuitem *jmenu_add(t_jmenu *x, _jcommand *command);
t_jmenuitem *jmenu_addsubmenu(t_jmenu *x, t_jmenu *submenu, _jcommand *command);
void jmenu_addseparator(t_jmenu *x);
t_atom_long jmenu_addenum(t_jmenu *x, _jcommand *command, const char *text);
t_atom_long jmenu_addenum2(t_jmenu *x, _jcommand *command, const char *text, t_jmenuitem **out);
void jmenu_clearcommands(t_jmenu *x, _jcommand *command);
void jmenu_clearenums(t_jmenu *x, _jcommand *command);
void jmenu_clearitems(t_jmenu *x);
t_jmenuitem *jmenuitem_fromid(t_atom_long id);
t_atom_long jmenu_getitemforcommand(t_jmenu *x, _jcommand *command, t_jmenuitem **out);
void jmenuitem_gettext(t_jmenuitem *x, char *out);
void jmenuitem_settext(t_jmenuitem *x, const char *text);
void jmenuitem_check(t_jmenuitem *x, int16_t state);
t_atom_long jmenuitem_getcheck(t_jmenuitem *x);
void jmenuitem_setmark(t_jmenuitem *x, int16_t mark);
void jmenuitem_setcmdid(t_jmenuitem *x, uint32_t id);
void jmenuitem_setshortcut(t_jmenuitem *x, const t_jshortcut *shortcut);
void jmenuitem_delete(t_jmenuitem *x);
void jmenuitem_enable(t_jmenuitem *x, int16_t on);
void jmenu_checkitem(t_jmenu *x, int16_t index, int16_t state);
void jmenu_enableitem(t_jmenu *x, int16_t index, int16_t on);
void jmenu_markitem(t_jmenu *x, int16_t index, int16_t mark);

// ---- enumeration
void jmenu_enumerate(t_jmenu *x, _jcommand *command);
void jmenu_command_invalidate(symbol *name, t_jmenu *menu, object *owner);
void jmenu_enumerate_path(t_jmenu *x, _jcommand *command, int16_t path, t_atom_long flags,
                          t_atom_long (*filter)(t_atom_long type, const char *name, int16_t path),
                          t_atom_long typeflags, hashtab *files);
void jmenu_enumerate_data(t_jmenu *x, _jcommand *command, t_atom_long ignored,
                          t_atom_long (*next)(t_atom_long index, void *arg, char *text,
                                              void **data),
                          void *arg, hashtab *datatable);
t_max_err jmenu_enumerate_getfile(hashtab *files, t_atom_long id, t_atom_long *type, char *name,
                                  int16_t *path, void **data);
t_jenum *jenum_new(t_atom_long type, const char *name, int16_t path, void *data);
void jcommand_watchpath(_jcommand *command, int16_t path, t_atom_long value);

// ---- the menu bar
t_jmenubar *jmenubar_fromdictionary(dictionary *d, symbol *id, symbol *key);
t_jmenubar *jmenubar_new(symbol *id, t_atom_long count, atom *names);
void jmenubar_addmenu(t_jmenubar *x, t_jmenu *menu);
void jmenubar_free(t_jmenubar *x);

// ---- update and popup
void jmenu_update(t_jmenu *x, object *target);
void jmenu_updatecommand(t_jmenuitem *item, object *target);
t_atom_long jmenu_popup(t_jmenu *x, object *window, int16_t px, int16_t py, symbol *command);

TYX_END_DECLS

namespace tyx::shell {

// The entries of the menu as they stand now (a copy: the callee may change
// the menu).
inline std::vector<t_jmenuitem *> jmenu_entries(const t_jmenu *x)
{
    return x && x->entries ? *x->entries : std::vector<t_jmenuitem *>();
}
// The shared separator entry.
t_jmenuitem *jmenu_separator();
// The classes "menu" and "jmenubar", then those of the enumerations ("jenum",
// "jmenu_pathwatcher"); jmenu_init makes them.
void jmenus_initclasses();
void jmenus_initenumclasses();
// The menus put back: every menu, entry and menu bar freed; the path
// watchers freed.
void jmenus_putback();
void jmenu_watchers_putback();

} // namespace tyx::shell
