// The jargon dictionary: short definitions of terms, shown one at a time in
// the clue window through the options object's "definejargon", "jargon" and
// "killjargon". The reference-page layer sends "killjargon" when it lets go
// of its tables.
#pragma once

#include "tyx/types.h"

namespace tyx::shell {

// Writes a headline and a text to the clue window, with its user-text state
// (-1 keeps the current one). The hint store registers it at the shell's
// start-up; unregistered, a definition is shown nowhere.
using cluewrite_fn = void (*)(const char *headline, const char *text, t_atom_long state);
cluewrite_fn jargon_setcluewriter(cluewrite_fn fn);

void jargon_define(t_atom_long argc, const atom *argv);
void jargon_show(t_atom_long argc, const atom *argv);
void jargon_kill();
void jargon_putback();

} // namespace tyx::shell
