// The value box: every "value" box of a name shares one stored value, kept
// in the name's binding object.
#pragma once

#include <cstddef>

#include "boxes/registry_entries_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// "value" and "v": the name, then the value to share (replacing the one
// the name holds); "value: new: missing or bad arguments" without a name,
// "value: <name>: already exists" when the name is bound to something else.
void *value_new(symbol *s, t_atom_long argc, atom *argv);

TYX_END_DECLS

namespace tyx::boxes {

const registry_entry *valuebox_registry_entries(size_t *count);

} // namespace tyx::boxes
