// Commands: every menu entry and toolbar button stands for a named command
// (class "command") that says which message goes to which receiver, with
// which label, shortcut, check state and hint. The process-wide tables find a
// command by name and by numeric id; dispatch sends a chosen id's message to
// its receiver ("window", "owner" or the object bound to a symbol), the
// enable protocol asks the receiver's "updatecommand", and the state
// operations change every item of a command by its name.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tyx/dictionary.h"
#include "tyx/jmenu.h"
#include "tyx/types.h"

struct t_jmenu;
struct t_jmenuitem;
struct t_jmenubar;
struct t_jtoolbar;

// A parsed keyboard shortcut.
struct t_jshortcut {
    t_atom_long key;   // a character code; 9 for the delete key
    int16_t enabled;   // 1 when a shortcut is set
    int16_t modifiers; // 1 shift, 2 option, 4 control; the command key always
    int16_t glyph;     // 0, or 23 for the delete key
};

// Flag bits of a command.
enum {
    JCOMMAND_TOGGLE = 1,         // the item's inverse check mark is the argument
    JCOMMAND_TOGGLE_NODIRTY = 2, // a toggle that leaves the options clean
    JCOMMAND_OWNSUBMENU = 8,     // enumerated entries go into "%s_submenu"
    JCOMMAND_CHECKED = 16,       // checked at the start
    JCOMMAND_CLEARCAPTION = 64   // the toolbar drops the caption on a click
};

struct _jcommand {
    object ob;
    void *obex;
    symbol *name; // the key of the table and the selector sent
    symbol *label;
    symbol *target; // "window", "owner" or a bound symbol
    symbol *invmsg; // the empty symbol when none
    symbol *invlabel;
    symbol *enummsg;                                 // empty for an ordinary command
    symbol *enumtarget;                              // null when none
    symbol *icon, *downicon, *downcaption, *caption; // null when absent
    symbol *cluename;                                // empty: the name is the key
    uint32_t flags;
    t_jshortcut shortcut;
    t_atom_long state;             // the check state of its items
    t_atom_long navkey;            // the first character of "navkey", 0 when absent
    t_atom_long id;                // the id of the newest item, or a fixed one
    std::vector<t_jmenu *> *menus; // every menu with an item of it, once (not owned)
};

namespace tyx::shell {

// The process-wide tables of the commands, menus and toolbars, made by
// jmenu_init, and what dispatch keeps.
struct menu_tables {
    bool made = false;
    mclass *commandclass = nullptr, *menuclass = nullptr, *menubarclass = nullptr;
    mclass *toolbarclass = nullptr, *toolbaritemclass = nullptr, *enumclass = nullptr;
    mclass *watcherclass = nullptr;
    std::unordered_map<symbol *, _jcommand *> commands; // owned
    std::unordered_map<t_atom_long, _jcommand *> ids;   // not owned
    std::unordered_map<t_atom_long, t_jmenuitem *> items;
    std::unordered_map<symbol *, t_jmenu *> menus;       // by name, not owned
    std::unordered_map<symbol *, t_jtoolbar *> toolbars; // owned
    // What is freed when the process puts the tables back: every menu and
    // menu bar made, commands a later one of the same name replaced while a
    // menu still held their items, and path watchers.
    std::vector<t_jmenu *> allmenus;
    std::vector<t_jmenubar *> menubars;
    std::vector<_jcommand *> retired;
    std::vector<object *> watchers;
    t_atom_long idcounter = 0;
    int16_t menuid = 256;
    dictionary *interface = nullptr; // the file's "interface" dictionary, kept
    t_jmenubar *menubar = nullptr;   // the application's menu bar
    object *targetwind = nullptr;    // the window a dispatch or popup is for
    object *popuptarget = nullptr;   // its associated object during a popup
};
menu_tables &menus_tables();

// The symbols compared by identity, made by jmenu_init.
struct menu_symbols {
    symbol *empty, *dash, *tyx, *number, *index, *name, *window, *helpmenu, *updatecommand,
        *getassoc, *getptr, *owner, *apple, *preferences;
};
const menu_symbols &menus_symbols();

// The hint of a command shown in the clue window, which the clue window's
// part of the shell registers: the text and heading of a key in a clue
// class (false when there is no such clue), the heading and text written in
// the window, and the window cleared: the clue store's, registered by the
// windows' start-up. Unregistered: no command has a hint and the window is
// left alone.
struct command_clue_fns {
    bool (*lookup)(symbol *cls, symbol *key, std::string *heading, std::string *text);
    void (*write)(const char *heading, const char *text);
    void (*clear)();
};
command_clue_fns set_command_clue(command_clue_fns fns);

// A long symbol-free key for the id tables of the enumerations.
inline symbol *id_key(t_atom_long id)
{
    return reinterpret_cast<symbol *>(static_cast<intptr_t>(id));
}

// Commands put back: every command freed, the tables emptied (menus and
// toolbars are put back first by their own parts).
void commands_putback();
// Every command, menu, menu bar, toolbar and system menu freed, the classes
// kept: the interface as before any file was read (for readers of many
// files in one run).
void menus_clear();

} // namespace tyx::shell

TYX_BEGIN_DECLS

// ---- commands
_jcommand *jcommand_fromdictionary(dictionary *d);
_jcommand *jcommand_new(symbol *name, symbol *label, symbol *target, symbol *enumtarget,
                        symbol *enummsg, symbol *invmsg, symbol *invlabel, symbol *shortcut,
                        t_atom_long flags, t_atom_long navkey, symbol *icon, symbol *downicon,
                        symbol *caption, symbol *downcaption, symbol *cluename,
                        t_atom_long attrcount, atom *attrs);
void jcommand_free(_jcommand *x);
_jcommand *jcommand_lookup(symbol *name);
_jcommand *jcommand_fromid(t_atom_long id);
t_atom_long jmenu_command_setid(symbol *name, t_atom_long id);
void jcommand_setshortcut(_jcommand *x, const char *text);
void jmenu_parseshortcut(symbol *text, t_jshortcut *out);
void jcommand_addreference(_jcommand *x, t_jmenu *menu);
void jcommand_deletereference(_jcommand *x, t_jmenu *menu);
// The attributes of the dictionaries among attrs ("name" and "type").
void jcommand_addattributes(_jcommand *x, t_atom_long count, atom *attrs);
// The next numeric command id (1, 2, 3, ...).
t_atom_long jmenu_id_new(void);

// ---- state by name: 0, or -1 when no command has the name
t_atom_long jmenu_command_enable(symbol *name, int16_t on);
void jcommand_enable(_jcommand *x, int16_t on);
void jmenu_command_enableall_fortarget(symbol *target, int16_t on);
t_atom_long jmenu_command_settext(symbol *name, const char *text);
t_atom_long jmenu_command_invert(symbol *name, int16_t inverted);

// ---- check marks by value (menu null: every menu of the command)
void jcommand_checkitembyname(_jcommand *x, t_jmenu *menu, symbol *value, int16_t state);
void jcommand_checkitembynumber(_jcommand *x, t_jmenu *menu, t_atom_long value, int16_t state);
void jcommand_checkitembyindex(_jcommand *x, t_jmenu *menu, t_atom_long value, int16_t state);

// ---- enabling and dispatch
t_atom_long jcommand_getenable(_jcommand *x, object *target);
t_atom_long jmenu_process(t_atom_long id, object *window);
object *jmenu_gettargetwind(void);
void jmenu_cleartargetwind(object *window);

// ---- hints
void jcommand_showclue(_jcommand *x, const char *heading);
void jmenu_showcmdclue(t_atom_long id);

// ---- the interface file
t_atom_long jmenu_interface_fromfile(const char *name, int16_t path);
t_atom_long jmenu_interface_fromjsonfile(const char *name, int16_t path);
t_atom_long jmenu_interface_fromdictionary(dictionary *d);
dictionary *jmenu_interface_getdictionary(void);
// The readers of variant keys: the key, else the key followed by "_mac"
// (getsym stores the empty symbol, getlong 0, first).
void jmenu_platform_getsym(dictionary *d, symbol *key, symbol **out);
void jmenu_platform_getlong(dictionary *d, symbol *key, t_atom_long *out);
// The key with the format applied ("%s_mac", "%s_runtime").
symbol *jmenu_sym_append_platform(symbol *key, const char *format);

TYX_END_DECLS

namespace tyx::shell {

// A list variant: under the key followed by "_runtime", that followed by
// "_mac", the key, the key followed by "_mac", the first present (false when
// none is); its elements with strings made symbols.
bool jmenu_platform_getatomarray(dictionary *d, symbol *key, std::vector<atom> *out);
// The elements copied, a string object (asked with "getptr") becoming the
// symbol of its text.
std::vector<atom> jmenu_stringstosymbols(t_atom_long count, const atom *atoms);
// A value of a plain key as a symbol (a symbol or a string), or null.
symbol *dictionary_symvalue(dictionary *d, symbol *key);

} // namespace tyx::shell
