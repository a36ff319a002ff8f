// The debug-value registry: values the system publishes under a name for
// whoever inspects the running program (the number of dictionaries, of
// patcher views). Publishing from any thread is safe.
#pragma once

#include <vector>

#include "tyx/atoms.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// Publishes the values under the name, replacing what was there; the format
// gives one letter a value: "l" a long (t_atom_long), "f" a double, "s" a
// symbol. An unknown letter ends the values there; a null name or format
// publishes nothing.
void tyxdebug_setformat(symbol *name, const char *format, ...);

TYX_END_DECLS

namespace tyx::boxes {

// The values published under the name; false when nothing was.
bool debugvalue_get(symbol *name, std::vector<atom> *values);
// The first value as a long, or the fallback when none was published.
t_atom_long debugvalue_getlong(symbol *name, t_atom_long fallback);
void debugvalues_putback();

} // namespace tyx::boxes
