// Files loaded only once (onecopy.cpp).
#pragma once

#include "tyx/loader.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// onecopy_fileload (tyx/loader.h) for a file found by name. The class
// "onecopy" exists so that its name is known.
void *onecopy_stringload(const char *name);
void onecopy_init(void);

TYX_END_DECLS
