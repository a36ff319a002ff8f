// Loading a system library by name at run time.
#pragma once

#include <cstdint>

#include "tyx/types.h"

TYX_BEGIN_DECLS

// The error of a library that was not found or not loaded.
#define TYX_FRAMEWORK_ERR (-4960)

// Loads the system library "lib<name>.so" (a trailing ".framework" of the
// name is dropped) and keeps it loaded: 0 with its handle in *bundle, else
// TYX_FRAMEWORK_ERR with *bundle null. A name holding a "/" names no system
// library and is refused.
int16_t LoadFrameworkBundle(const char *name, void **bundle);

TYX_END_DECLS
