// The custom menu bar a patcher's menubar box puts in place of the
// application's: its About text, its File and Edit items in the interface
// file's menus "customfilemenu" and "customeditmenu", its further menus, and
// the Window menu, in a menu bar made from the file's "menus_menubar". Each
// item is a command of its own (target "menubar": a choice reaches the box
// through its receiver as the command's name and the item's id). The
// start-up chain hands these to the box, which is of the shell's rank.
#pragma once

#include <cstdint>

#include "tyx/types.h"

namespace tyx::shell {

// Starts a build: saves the application's menu bar (when no copy is saved
// yet), clears it, sets the About item's text (the application's About label
// when text is null), removes the items of the last build and makes the menu
// bar of "menus_menubar" anew.
void custombar_begin(const char *about);
// Adds an item to menu n (1 File, 2 Edit, 5 and up the menu of the title):
// the id its choice carries, 0 when it could not be made.
t_atom_long custombar_additem(t_atom_long menu, const char *title, const char *text,
                              t_atom_long shortcut, bool enabled);
// Ends the build: "close" enabled as closeflag says, the further menus and
// the Window menu put into the bar (without the console's item when the
// options keep it out of the Windows menu), the bar drawn.
void custombar_end(bool closeflag);
// Puts the application's menu bar back when a copy is saved.
void custombar_stop();
// The check mark (what 0), mark character (1) or enabled state (2) of the
// item at position index of menu n (as custombar_additem numbers them).
void custombar_itemstate(t_atom_long menu, const char *title, int16_t index, int what,
                         int16_t value);
// The object of the window the command being dispatched is for (its
// "getassoc"), or null.
object *custombar_targetowner();

void custombar_putback();

} // namespace tyx::shell
