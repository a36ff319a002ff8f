// The quit step: the one way the application decides to quit, whichever
// request started it (the menu, the platform, a signal).
#pragma once

#include "tyx/types.h"

TYX_BEGIN_DECLS

// Refused (with an alert) while the message debugger holds execution;
// otherwise asks every window to close and, when none refuses, sends "quit"
// with the flag 1 to the application object. A request arriving while it
// runs does nothing. Main thread.
void wind_quit(void);
// The quit flag: set once the quit step has decided to quit.
t_atom_long wind_quitting(void);

TYX_END_DECLS

// What the options object's "quit" message does: defers the quit step to the
// main thread. While no options object is bound to tyx (before start-up
// makes it), quit requests call this directly.
void quit_request(void);
// For tests: clears the quit flag.
void quit_reset(void);
