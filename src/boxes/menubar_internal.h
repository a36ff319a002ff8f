// The menubar box: a patcher's own menus, described by a script kept in the
// box (about, file, edit, menutitle, item, ..., end) and saved with it.
#pragma once

#include <string>

#include "tyx/binbuf.h"
#include "tyx/types.h"

// An item's text as the script gives it: a leading "(" starts it disabled,
// a final "/" and a printable character (texts of 3 or more) its shortcut.
struct mbitem_parse {
    std::string text;
    t_atom_long shortcut; // 0 none
    bool enabled;
};
mbitem_parse menubar_parse(const char *text);
// The item's text again in the script's form.
std::string menubar_format(const std::string &text, t_atom_long shortcut, bool enabled);

TYX_BEGIN_DECLS
// The classes "menubar" (in "box"), "mbreceiver" and the receiver bound to
// "menubar"; the start-up's step of the built-in classes' last classes.
void menubar_initclass(void);
void *menubar_new(t_atom_long menus, t_atom_long flags);
TYX_END_DECLS

namespace tyx::boxes {

// The application shell's menus, which a box puts its own in place of: a
// build begun with the About text (null: the application's), an item added
// to menu n (1 File, 2 Edit, 5 and up the menu of the title) answering the id
// its choice carries (0 when none was made), the build ended with the close
// flag, the application's menus put back, an item's check mark (what 0),
// mark (1) or enabled state (2) set, and the object of the window the
// command being dispatched is for. The start-up chain registers the shell's
// (the shell is of the boxes' rank). Unregistered: putting the menus in
// place builds nothing and Save and Save As without an item reach no window.
struct menubar_shell {
    void (*begin)(const char *about);
    t_atom_long (*additem)(t_atom_long menu, const char *title, const char *text,
                           t_atom_long shortcut, bool enabled);
    void (*end)(bool closeflag);
    void (*stop)();
    void (*itemstate)(t_atom_long menu, const char *title, int16_t index, int what, int16_t value);
    object *(*targetowner)();
};
// Registers the shell's menus (null: none); returns the ones replaced.
const menubar_shell *set_menubar_shell(const menubar_shell *shell);

} // namespace tyx::boxes

// The script, one message a line: the "#N menubar" line too unless for the
// script editor.
void menubar_savescript(void *box, t_binbuf *b, bool foreditor);
// The id a choice of item number of menu (from 1) carries, 0 for none.
t_atom_long menubar_itemid(void *box, t_atom_long menu, t_atom_long number);
void menubar_putback();
