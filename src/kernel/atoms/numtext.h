// Number texts read the way the formatted-input conversions "%ld", "%lx" and
// "%f" read them, always in the C locale, with one rule for integers outside
// 32 bits: decimal texts saturate at the 32-bit limits; hexadecimal texts keep
// their 32-bit pattern and saturate at 0xFFFFFFFF (read back as -1).
#pragma once

#include "tyx/types.h"

// Each sets *end past what it read; *end == s when nothing could be read.
t_atom_long numtext_long(const char *s, const char **end);
t_atom_long numtext_hex(const char *s, const char **end);
float numtext_float(const char *s, const char **end);
