// The palette holder's handler protocol: what the holder window
// ("jpatcherholder") asks of the palette it shows, and how a palette
// answers. A palette class defines each handler as a method:
//   "holderoptions"  raw (object_method), a t_atom_long * to fill with the
//                    holder bits below; unanswered: 0;
//   "resizelimits"   raw, a t_rect * whose x is preset to -1: left at -1,
//                    no limits; else minimum width, minimum height, maximum
//                    width, maximum height (each truncated);
//   "clickaction", "doubleclickaction", "trackaction", "keyaction",
//   "caption", "specialcount", "specialclick"
//                    A_GIMMEBACK: the atoms are the target view, the palette
//                    view and the box concerned (objects, the box null when
//                    there is none) and, for "keyaction" only, the key code
//                    (long, the drawing layer's key codes); the answer goes
//                    into the result atom, which is empty before the call
//                    (an empty answer counts as long 0 or a null symbol);
//   "resizeaction"   typed, two floats: the palette view's new width and
//                    height;
//   "invisaction"    raw, no arguments: the palette closed after a choice or
//                    lost the keyboard focus (not after a click outside it).
// Main thread only.
#pragma once

#include "tyx/types.h"

namespace tyx::shell::palettes {

// "holderoptions" bits; other bits have no effect.
enum : t_atom_long {
    holder_resizable = 1,  // resizable, with a corner resizer
    holder_keepaspect = 4, // the window keeps its aspect ratio
};

// Answers of "clickaction", "doubleclickaction" and "keyaction" (a long).
// "keyaction" may instead answer a box (an object): the highlight moves to
// it. Any other answer: nothing more happens (the key is not used).
enum : t_atom_long {
    answer_close = 1,    // the choice is made: the holder closes the palette
    answer_forward = -1, // the press or double click goes to the box itself
};

// The "trackaction" answer that forwards mouse moves to the box instead of
// highlighting it; any other symbol is the caption under the highlighted
// box, and no symbol means no highlight.
inline constexpr const char *track_forward = "__track__";

// Places of the handler's argument atoms.
enum : int { arg_targetview = 0, arg_paletteview = 1, arg_box = 2, arg_keycode = 3 };

// ---- the palette's side: reading the arguments of a gimmeback handler.
// Each answers null (or 0) when the atom is missing or of another type.
object *handler_targetview(t_atom_long argc, const atom *argv);
object *handler_paletteview(t_atom_long argc, const atom *argv);
object *handler_box(t_atom_long argc, const atom *argv);
t_atom_long handler_keycode(t_atom_long argc, const atom *argv);

// ---- the holder's side: one gimmeback handler asked. The answer atom is
// empty (A_NOTHING) when the palette is null or does not answer; extra is
// the fourth atom ("keyaction"'s key code) or null.
atom holder_ask(object *palette, const char *selector, object *targetview, object *paletteview,
                object *box, const atom *extra);
// An answer read as the protocol reads it: empty counts as long 0 and as a
// null symbol or object.
t_atom_long answer_long(const atom &a);
symbol *answer_sym(const atom &a);
object *answer_obj(const atom &a);

} // namespace tyx::shell::palettes
