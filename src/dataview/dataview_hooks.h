// What the data views call in the layers beside and above them, and who
// registers it: the hint window (the cell and column-header hints) and the
// font panel (told of the client's font target when a table gains the
// focus), both the shell's; the zoom of a patcher view and the drawing
// context a client paints a cell with, the patcher view's. Each says what
// happens while nothing is registered; registering an empty record puts that
// back, and each setter returns the record it replaces.
#pragma once

#include "tyx/types.h"

struct _jgraphics;

namespace tyx::dataview {

// Waiting: the shell's hint store (jclue_writetext, jclue_writemessage,
// jclue_clear). Unregistered: no hint is shown or cleared.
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

// Waiting: the shell's font panel (fontpanel_getinstance), which answers
// "set" (count, object atoms, view) and "show". Unregistered: no font panel.
using fontpanel_fn = object *(*)();
fontpanel_fn set_fontpanel(fontpanel_fn fn);
object *fontpanel_instance();

// Waiting: the patcher view's zoom controller, the zoom factor of the view's
// components. Unregistered (or 0 or less): 1, the identity.
using zoom_fn = double (*)(object *patcherview);
zoom_fn set_zoom(zoom_fn fn);
double view_zoom(object *patcherview);

// Waiting: the patcher view's patcherview_set_jgraphics, which lends the view
// the drawing context a client paints a cell with (and takes it back with
// null), so that the client's patcherview_get_jgraphics finds it.
// Unregistered: nothing is lent, and a client's cell painting finds no
// context.
using lend_context_fn = void (*)(object *patcherview, struct _jgraphics *g);
lend_context_fn set_lend_context(lend_context_fn fn);
void lend_context(object *patcherview, struct _jgraphics *g);

void hooks_putback();

} // namespace tyx::dataview
