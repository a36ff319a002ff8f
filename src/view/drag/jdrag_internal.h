// The drag ("jdrag" in "nobox"): the items a drag carries, the drop actions
// the receiver under the pointer offers, and the drag's name in the
// toolkit's drag and drop, a token "jdrag:<n>" looked up in the table of
// live drags (a text naming no live drag names nothing, and no object is
// ever reached by reading an address out of a text). A drag lives from its
// making until its drag ends (jdrag_release, called once the drop is over or
// when the toolkit's drag stops without one).
#pragma once

#include <string>
#include <vector>

#include "tyx/jdrag.h"
#include "tyx/types.h"

namespace juce {
class Component;
}

// The component that shows an item's object, given the object.
using jdrag_component_fn = juce::Component *(*)(object *obj);

struct t_dragitem {
    object *obj = nullptr; // not owned
    jdrag_component_fn accessor = nullptr;
};

struct t_dropaction {
    std::string description;
    symbol *selector = nullptr;
    object *receiver = nullptr; // named by the caller; the drop sends to its own
    void *datum = nullptr;
};

struct t_jdrag_body {
    std::vector<t_dragitem> items;
    std::vector<t_dropaction> actions;    // emptied each time a receiver is asked
    juce::Component *source = nullptr;    // found on first need, not owned
    t_atom_long globalx = 0, globaly = 0; // the drop on the screen
    t_atom_long dropx = 0, dropy = 0;     // in the receiver's coordinates
    t_atom_long selectdropped = 0;
    object *boxlocation = nullptr; // the next box made is placed beside it
    uint64_t serial = 0;           // the number of its token
};

struct t_jdrag {
    object ob;
    t_jdrag_body *d;
};

// A new, empty drag, or null.
object *jdrag_new();
// Appends an item for the object, with the accessor of its component (or
// null).
void jdrag_addsource(object *drag, object *obj, jdrag_component_fn accessor);
// The drag's token, in a buffer the next call reuses; the empty text for what
// is no drag.
const char *jdrag_tostring(object *drag);
// The live drag the text names, or null.
object *jdrag_fromstring(const char *text);
t_atom_long jdrag_itemcount(object *drag);
// Frees the drag the token names, if it still lives: its drag is over.
void jdrag_release(const char *token);
// The live drag x is, or null: what every function taking a drag asks first.
t_jdrag *jdrag_cast(object *x);
// Empties the drop actions, before a receiver is asked to add its own.
void jdrag_clearactions(object *drag);
t_atom_long jdrag_actioncount(object *drag);
// Action i, or null.
const t_dropaction *jdrag_getaction(object *drag, t_atom_long i);
// The role of the first item ("dragrole"), or null when it has none.
symbol *jdrag_firstrole(object *drag);
// The name item i's object gives ("getname"), or null.
symbol *jdrag_itemname(object *drag, t_atom_long i);

// An item's name reduced to a file name without a patcher suffix.
symbol *jdrag_getitemsymbol(object *drag, t_atom_long index);
// Every item's name as a symbol atom, in a new array the caller frees with
// sysmem_freeptr (none for no items).
t_max_err jdrag_attribute_getnames(object *drag, t_atom_long *count, atom **names);

// Performs a drop on the receiver at (x, y) in its coordinates (drop.cpp).
void jdrag_process_drop(object *drag, object *receiver, object *view, symbol *kind, double x,
                        double y);
// Starts a toolkit drag from the drag's first item (drop.cpp).
void jdrag_start(object *drag, object *view);

// The class set-up, run in the patcher model's order of classes; the drag
// hooks of the model registered; and the shut-down part, which frees the
// drags still alive.
void jdrag_initclass();
void jdrag_registerhooks();
namespace tyx::view {
void jdrag_putback();
}
