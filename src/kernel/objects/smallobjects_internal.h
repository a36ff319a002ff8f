// Kernel-private set-up of the symbol object and quick map classes, which the
// object system's start-up registers in "nobox".
#pragma once

#include "tyx/quickmap.h"
#include "tyx/symobject.h"

void symobject_initclass(void);
void quickmap_initclass(void);
// Class destructor of the quick map: frees both tables (never their values).
void quickmap_free(quickmap *x);
