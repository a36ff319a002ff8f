// The keyboard-shortcut registry: entries pairing a key (one atom) with a
// message text, added by the options object's "shortcut" (the key, then the
// message's words), typically from a start-up file. Entries are never
// removed; a second entry for a key comes after the first, which wins.
#pragma once

#include "tyx/types.h"

TYX_BEGIN_DECLS

// Makes the empty registry (once).
void shortcut_init(void);
// Appends the key with the message atoms as one line of text (at most 1023
// bytes; a longer text is cut).
void shortcut_addentry(const atom *key, int16_t count, const atom *message);
// The message of the first entry whose key equals the first atom of the text
// (numbers by value, symbols by identity): 1 and the message, or 0.
t_atom_long shortcut_interrogate(const char *text, symbol **message);

TYX_END_DECLS

namespace tyx::shell {

void shortcut_putback();

} // namespace tyx::shell
