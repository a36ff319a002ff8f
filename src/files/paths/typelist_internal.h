// Type lists and the type of a file (typelist.cpp): what the loader and the
// sound files ask of the file kinds.
#pragma once

#include "tyx/types.h"

TYX_BEGIN_DECLS

int16_t typelist_included(t_fourcc type, const t_fourcc *list, int16_t count);
// The file's type: in a collective volume from its entry, else from the
// file-type registry. 0 when found.
int16_t getfiletype(const char *name, int16_t path, t_fourcc *type);

TYX_END_DECLS
