// String lists (stringlists.cpp, stringlistfiles.cpp).
#pragma once

#include "tyx/stringlists.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// String lists: a block of a 16-bit count (high byte first) and that many
// strings, each a length byte and its characters. String n from 1 (0 counts
// as 1) into buffer (256 bytes); an unknown list or an index past the count
// gives "" and -1.
int16_t sysres_getstring(int16_t listid, int16_t n, char *buffer);
void sysres_addstring(const void *block, int16_t listid);
void residcopy(void);

TYX_END_DECLS
