// The predefined symbol records, shared by the symbol table and its tests.
#pragma once

#include "tyx/types.h"

constexpr int TYX_STATIC_SYMBOL_COUNT = 532; // the last one is the empty symbol

extern symbol g_static_symbols[TYX_STATIC_SYMBOL_COUNT];

// Stores "a" to "f" into the port-name table.
void symbols_static_setportnames();
