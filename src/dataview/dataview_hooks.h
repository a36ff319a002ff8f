// What the data views call in the application shell: the hint store (the
// cell and column-header hints) and the font panel (told of the client's
// font target when a table gains the focus). Tests may register their own
// calls in their place; registering an empty record puts the shell's back,
// and each setter returns the record it replaces.
#pragma once

#include "tyx/types.h"

namespace tyx::dataview {

// Unregistered: the shell's hint store (jclue_writetext, jclue_writemessage,
// jclue_clear).
struct clue_calls {
    // The user-text flag (or -1 to keep the previous kind), the heading and
    // the text.
    void (*writetext)(t_atom_long usertext, const char *headline, const char *text);
    // The stored hint of a category and name.
    void (*writemessage)(const char *category, const char *name);
    void (*clear)();
};
clue_calls set_clue_calls(clue_calls calls);
void clue_writetext(t_atom_long usertext, const char *headline, const char *text);
void clue_writemessage(const char *category, const char *name);
void clue_clear();

// Unregistered: the shell's font panel (fontpanel_getinstance), which
// answers "set" (count, object atoms, view) and "show".
using fontpanel_fn = object *(*)();
fontpanel_fn set_fontpanel(fontpanel_fn fn);
object *fontpanel_instance();

void hooks_putback();

} // namespace tyx::dataview
