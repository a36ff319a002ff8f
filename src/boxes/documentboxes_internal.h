// picture (an old picture's words, kept for whoever asks), active (whether
// its patcher's window is the active one) and opened (documents the
// application does not open itself, reported and handed to a patcher).
#pragma once

#include "boxes/registry_entries_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

void *qpicture_new(void);
void *active_new(void);
void *opened_new(symbol *type, symbol *patcher);
// Every opened box that accepts the file's type takes the document; 1 when
// one did.
t_atom_long opened_load(const char *name, int16_t path, t_fourcc type);

TYX_END_DECLS

namespace tyx::boxes {
const registry_entry *documentboxes_registry_entries(size_t *count);
// The loader hands opened boxes the documents it does not open.
void documentboxes_register_hooks();
} // namespace tyx::boxes
