// The new-object receiver: the one object bound to "#N" whose methods are the
// constructors of the built-in boxes, one per box name, in a fixed order; a
// name none of them answers goes to the loader.
#pragma once

#include <cstddef>

#include "boxes/registry_entries_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// The class set-up: "#N", a bare object header, one method per entry.
void c_qnew(void *);
// The class's method list once built, else null.
messlist *qnew_getclass(void);
// Start-up: builds the class, makes its one instance and binds it to "#N";
// also hands the patcher model and the loader the load-time queue and the
// object box. Runs once.
void qnew_init(void);
// "vtable": the outside class "table", through the loader.
void *vtable_new(symbol *s, t_atom_long argc, atom *argv);

TYX_END_DECLS

namespace tyx::boxes {

// The box names of the receiver in registration order, each with its
// constructor, null for a box whose family is not built yet (the name then
// reaches the loader like any unknown one).
const registry_entry *classregistry_entries(size_t *count);

} // namespace tyx::boxes
