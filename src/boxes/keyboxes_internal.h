// The key boxes: "key" reports every key press and "keyup" every key
// release the application receives, in every box of its class at once.
#pragma once

#include <cstddef>

#include "boxes/registry_entries_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// Start-up: the two classes, registered among the boxes.
void key_initclass(void);
void keyup_initclass(void);

void *key_new(void);
void *keyup_new(void);
void key_free(void *x);
void keyup_free(void *x);

TYX_END_DECLS

namespace tyx::boxes {

const registry_entry *keyboxes_registry_entries(size_t *count);

} // namespace tyx::boxes
