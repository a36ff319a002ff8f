// What the data views call beside and above them: the shell's hint store
// (the cell and column-header hints), font panel (told of the client's font
// target when a table gains the focus, and its lists of recent and favourite
// fonts) and modal text window; the zoom of a patcher view and the drawing
// context a client paints a cell with, the patcher view's. Tests may
// register their own calls in their place; registering an empty record puts
// back what runs without one, and each setter returns the record it
// replaces.
#pragma once

#include "tyx/dictionary.h"
#include "tyx/types.h"

struct _jgraphics;
namespace juce {
class Component;
}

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

// Unregistered: the shell's font panel lists (fontpanel_getrecent,
// fontpanel_getfavorites, fontpanel_addrecent, fontpanel_addfavorite): the
// recently used and the favourite fonts, names as the keys of the
// dictionaries (the panel's own).
struct fontlist_calls {
    dictionary *(*getrecent)();
    dictionary *(*getfavorites)();
    void (*addrecent)(symbol *name);
    void (*addfavorite)(symbol *name);
};
fontlist_calls set_fontlist_calls(fontlist_calls calls);
dictionary *fontlist_recent();
dictionary *fontlist_favorites();
void fontlist_addrecent(symbol *name);
void fontlist_addfavorite(symbol *name);

// Unregistered: the shell's modal text-editor window (ModalEditorWindow),
// shown near the component with the text and a label, run modally: 0 after
// OK, with *out a new UTF-8 buffer of the edited text (freed with
// sysmem_freeptr); -1 after Cancel or without a display.
using text_window_fn = t_atom_long (*)(juce::Component *near, const char *text, const char *label,
                                       char **out);
text_window_fn set_text_window(text_window_fn fn);
t_atom_long text_window(juce::Component *near, const char *text, const char *label, char **out);

void hooks_putback();

} // namespace tyx::dataview
