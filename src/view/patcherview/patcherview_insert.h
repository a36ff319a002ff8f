// Placing new objects from a view: by box text or class name, from
// dictionaries and prototypes, and through the object palette and the
// navigator. Nothing in the application calls these yet: they come with
// the editing of an unlocked view. Main thread only.
#pragma once

#include "tyx/binbuf.h"
#include "tyx/dictionary.h"
#include "tyx/jgeometry.h"
#include "tyx/types.h"
#include "view/patcherview/patcherview_internal.h"

namespace tyx::view {

// One new object from the box dictionary, made by the patcher's editing
// controller with this view set and the next new box edited; the caller
// keeps its dictionary.
void patcherview_doinsert(t_patcherview *x, dictionary *d);
// A box from its text words, at (px, py) unless the text places it.
void patcherview_insertobj(t_patcherview *x, t_atom_long argc, atom *argv, double px, double py);
// A box of the class in the rectangle; the name stays one name whatever it
// holds.
void patcherview_insertobjwithrect(t_patcherview *x, const char *classname, const t_rect *r);
// A new object box at (px, py), edited at once with the first atom's
// symbol (or nothing) as its text.
void patcherview_inserttextobj(t_patcherview *x, t_atom_long argc, atom *argv, double px,
                               double py);
// The object palette at (px, py); with the recent objects shown, the point
// is first brought inside the visible canvas.
void patcherview_insertobjectpalette(t_patcherview *x, t_atom_long argc, atom *argv, double px,
                                     double py);
void patcherview_insertrecent(t_patcherview *x, t_atom_long argc, atom *argv, double px, double py);
// New objects from a dictionary whose "box" entry describes one, placed at
// the insertion point (or the visible centre), the insertion point reset.
void patcherview_newobjects(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv);
// A prototype's boxes pasted at the insertion point as one undoable step.
void patcherview_prototype_binbuf(t_patcherview *x, t_binbuf *b, symbol *name);
// The object palette told that the prototypes of the class changed.
void patcherview_updateprototypelist(symbol *name);
// A key message for the application options: argv is laid out by the
// caller with three free atoms before it and two after it.
void patcherview_delegate(t_patcherview *x, t_atom_long argc, atom *argv, double px, double py);

// The object palette: (x, y), else the visible centre, and a show-recent
// flag as the third atom.
void patcherview_objectpalette(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv);
// The navigator shown against this view.
void patcherview_navigate(t_patcherview *x);

// The messages the palettes send a view: "objectpalette" (x, y and the
// show-recent flag), and from the object palette's choice "newobjects" and
// "prototype_binbuf".
void patcherview_addinsertmethods(mclass *c);

// The object palette and the navigator are the palettes' own, which
// register these at their start. A null entry (or none registered) means
// no palette: the calls that need it do nothing. Each palette fills its
// own entries into the hooks as they stand (get_palette_hooks, then
// set_palette_hooks).
struct palette_hooks {
    // The palette object and its patcher, made once with the rectangle;
    // false when there is none.
    bool (*objectpalette_startup)(const t_rect *rect, object **palette, object **patcher);
    // The navigator and its patcher, made once for the view that first
    // asks; false when there is none.
    bool (*navigatepalette_startup)(object *targetview, object **navigator, object **patcher);
    // The navigator (its view) following the target view, before each
    // showing.
    void (*navigatepalette_update)(object *navigator, object *navigatorview, object *targetview);
};
void set_palette_hooks(const palette_hooks *hooks);
const palette_hooks &get_palette_hooks();
// The hooks and the palettes' objects forgotten as a run ends.
void insert_putback();

} // namespace tyx::view
