// The symbol table's name hash, shared with its tests.
#pragma once

#include <cstdint>

// The name hash: the first eight bytes, taken as signed, h = (h + c) * c from 1.
uint32_t symbol_hash(const char *name);
