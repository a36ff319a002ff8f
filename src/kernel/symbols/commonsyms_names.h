// The fixed list of names behind the common symbols table.
#pragma once

#include "tyx/commonsyms.h"

extern const char *const kCommonSymbolNames[TYX_COMMON_SYMBOLS_COUNT];
