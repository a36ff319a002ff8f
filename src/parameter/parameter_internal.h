// The parameter system's start-up and shut-down steps, which the start-up
// chain runs in the object system's (obex_init, obex_shutdown).
#pragma once

#include "tyx/types.h"

TYX_BEGIN_DECLS

// The record, hub and test classes and the symbols the system compares.
void parameter_init(void);
// Nothing to do: the records go with their owners and patchers.
void parameter_free(void);

TYX_END_DECLS
