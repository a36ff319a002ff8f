// The options object's "launchbrowser" (a URL) and "htmlref" (the name of an
// HTML reference page found along the search path, without ".html"). Both
// run on the main thread: sent at timer level they wait in the low-priority
// queue.
#pragma once

#include "tyx/types.h"

namespace tyx::shell {

void browser_launch(void *x, symbol *s, t_atom_long argc, atom *argv);
void browser_htmlref(void *x, symbol *s, t_atom_long argc, atom *argv);

} // namespace tyx::shell
