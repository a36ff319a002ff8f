// The setclock box: a named clock source whose time follows numbers sent to
// it, a multiple of the scheduler's speed or an external time, with the
// clocks set on it fired as its time passes them. The clock-source functions
// themselves are public (tyx/setclock.h).
#pragma once

#include <cstddef>

#include "boxes/registry_entries_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// "setclock" name [mode] [multiplier]: null after "setclock: bad arguments"
// when the name is missing.
void *setclock_new(symbol *s, t_atom_long argc, atom *argv);

TYX_END_DECLS

namespace tyx::boxes {

const registry_entry *setclock_registry_entries(size_t *count);

// Hands the scheduler the calls through which its clocks and time values
// reach a setclock; run once at start-up.
void setclock_register_hooks();

} // namespace tyx::boxes
