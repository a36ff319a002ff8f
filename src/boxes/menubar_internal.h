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

// The script, one message a line: the "#N menubar" line too unless for the
// script editor.
void menubar_savescript(void *box, t_binbuf *b, bool foreditor);
// The id a choice of item number of menu (from 1) carries, 0 for none.
t_atom_long menubar_itemid(void *box, t_atom_long menu, t_atom_long number);
void menubar_putback();
