// The object palette: one locked patcher, made once, with a tab control
// along its top and a grid of picture boxes below it, one icon for each
// class of the category shown. The palette object ("objectpalette", bound
// to that name) owns the patcher and answers the palette holder's handlers
// (shell/palettes/holder.h): a click or Return on an icon makes a box of its
// class at the target view's target point; typed letters, the arrow keys
// and Tab move the highlight and the category. The categories are "All",
// "Recent", those the palette files name, and one hidden category for each
// class with prototypes. Main thread only.
#pragma once

#include <cstdint>

#include "tyx/dictionary.h"
#include "tyx/jgeometry.h"
#include "tyx/jrgba.h"
#include "tyx/linklist.h"
#include "tyx/types.h"

namespace tyx::shell {

// A category: its name, its entries (dictionaries, kept in the insertion
// order; the list never owns them) and its flags.
enum : t_atom_long { category_hidden = 1 };
struct t_palettecategory {
    object ob;
    symbol *name;
    linklist *entries;
    t_atom_long flags;
};

// The icon grid for a number of icons.
struct palette_grid {
    double iconsize;
    t_atom_long columns;
    double colpitch, rowpitch;
};

struct t_objectpalette {
    object ob;
    t_atom_long entrycount; // entries read from the palette files
    linklist *categories;   // owns its categories, in creation order
    t_palettecategory *all, *recent;
    linklist *shown; // the picture boxes in the patcher, in grid order, or null
    symbol *current;
    object *patcher;
    t_rect rect;
    t_rect spacing; // x, y: the grid's left and top margins
    t_jrgba color;
    object *tab;
    palette_grid grid;
    char restart;
    uint32_t lasttyped;
    short typedlen;
    char typed[128];
    char protomode;
    symbol *saved; // the category shown before "showrecent", or null
};

// ---- the model (objectpalette_model.cpp)

// Whether entry a goes before entry b in a category.
bool palette_entry_before(dictionary *a, dictionary *b);
// The category of the name ("All" always the palette's own), made with the
// flags and appended when create is set; null when there is none.
t_palettecategory *palette_category_find(t_objectpalette *x, symbol *name, bool create,
                                         t_atom_long flags);
// The entry put before the first it goes before, else at the end.
void palette_category_insert(t_palettecategory *c, dictionary *entry);
// A file's entry taken over: into each category it names, then into "All".
void palette_append_entry(t_objectpalette *x, dictionary *entry);
// The class's hidden category of prototypes, its own icon first.
void palette_add_prototypes(t_objectpalette *x, symbol *classname);
// The class's prototype entries freed and read again.
void palette_reset_prototypes(t_objectpalette *x, symbol *classname);
// The action put at the head of "Recent" (when "All" has it).
void palette_add_recent(t_objectpalette *x, symbol *action);
// The entry of "All" whose action is the class, or null.
dictionary *palette_all_entry(t_objectpalette *x, symbol *action);
// The grid for n icons in a palette of width w and height h, with the
// margins sx and sy; and the rectangle of the icon at a grid index.
palette_grid palette_grid_for(t_atom_long n, double w, double h, double sx, double sy);
t_rect palette_icon_rect(const palette_grid &g, t_atom_long index, double sx, double sy);
// The entry's action, "isproto" and caption (null when it has none).
symbol *palette_entry_action(dictionary *e);
t_atom_long palette_entry_isproto(dictionary *e);
// Every category and the entries the palette owns freed.
void palette_free_model(t_objectpalette *x);
// The category records' class ("palettecategory"), made once.
mclass *palette_category_class();

// ---- the patcher (objectpalette_patcher.cpp)

// The category's picture boxes made in the palette patcher; the current
// category becomes its name. Nothing when there is no such category.
void palette_build(t_objectpalette *x, symbol *name);
// The picture boxes of the patcher freed.
void palette_clear(t_objectpalette *x);
// Clear, then build the category.
void palette_switch(t_objectpalette *x, symbol *name);
// The tab control made along the top.
void palette_make_tab(t_objectpalette *x);
// Every shown box, and the tab, placed for the palette's size.
void palette_relayout(t_objectpalette *x);
// A box of the action made in the target view: a class, or the prototype
// of that name of the current category's class.
void palette_create(t_objectpalette *x, object *targetview, symbol *action, t_atom_long isproto);
// A picture box's instance attribute (null or 0 when it has none).
symbol *palette_box_sym(object *box, const char *name);
t_atom_long palette_box_long(object *box, const char *name);
void palette_box_setlong(object *box, const char *name, t_atom_long v);

// ---- the handlers (objectpalette.cpp, objectpalette_keys.cpp)

// The caption of a shown box (null when none), its hint written as a side
// effect.
symbol *palette_caption(t_objectpalette *x, object *box);
// The answer of "keyaction" for the key on the box (the highlighted one).
atom palette_keyaction(t_objectpalette *x, object *targetview, object *box, t_atom_long key);
// The shown box a step away from the box (-1 previous, 1 next, -columns up,
// +columns down); the box itself at an edge.
object *palette_adjacent(t_objectpalette *x, object *box, t_atom_long step);
// The best shown box for the typed text, or null.
object *palette_search(t_objectpalette *x, const char *typed);

// ---- the object, its start-up and what it reads of the system

// The palette object and its patcher, made once; the rectangle is the one
// the view keeps (all zero: the model's). Answers the patcher.
object *objectpalette_startup(object **palette, const t_rect *rect);
// The view's hook: the same, false when nothing was made.
bool objectpalette_open(const t_rect *rect, object **palette, object **patcher);
// The preference "objectpalette_bgcolor" (the patcher model's class set-up
// runs it).
void objectpalette_definepreferences();
// The palette, or null before its start-up.
t_objectpalette *objectpalette_instance();

// The millisecond clock of the typing search, the modifier keys of Tab and
// the class information of the hints; null puts back the system's own (the
// class information: none).
void objectpalette_setclock(uint32_t (*now)());
void objectpalette_setmodifiers(t_atom_long (*mods)());
void objectpalette_setclassinfo(dictionary *(*info)(symbol *classname));
uint32_t palette_now();
t_atom_long palette_modifiers();
dictionary *palette_classinfo(symbol *classname);

// The shell's registration (the class set-up of the preference) and
// putting everything back: the palette and its patcher freed.
void palettes_init();
void palettes_putback();

} // namespace tyx::shell
