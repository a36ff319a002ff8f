// The hint window as the patcher view writes to it: a headline and a text,
// shown as the user's text or the system's (-1 keeps the kind shown). The
// store and its window are the shell's; a test may register a writer of its
// own in their place.
#pragma once

#include "tyx/dictionary.h"
#include "tyx/types.h"

namespace tyx::view {

using clue_writer_fn = void (*)(t_atom_long usertext, const char *headline, const char *text);
// Registers the writer (null: none) and answers the one before.
clue_writer_fn set_clue_writer(clue_writer_fn fn);
void clue_write(t_atom_long usertext, const char *headline, const char *text);
// A message of the hint store's own by category and name; a test's writer
// hears it with usertext -2, the category as headline, the name as text.
void clue_writemessage(const char *category, const char *name);
// Empties the hint window.
void clue_clear();

// The reference of a class by name, a dictionary or null, which a box
// without an annotation shows in the hint window: the documentation's
// lookup, which the start-up chain registers (the view does not reach the
// documentation's library); without one, none.
using class_reference_fn = dictionary *(*)(symbol *classname);
void set_class_reference(class_reference_fn fn);
dictionary *clue_class_reference(symbol *classname);
void clue_putback();

} // namespace tyx::view
