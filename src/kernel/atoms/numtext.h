// Number texts read the way the formatted-input conversions "%ld", "%lx" and
// "%f" read them, always in the C locale, with one rule for integers outside
// 32 bits: decimal texts saturate at the 32-bit limits; hexadecimal texts keep
// their 32-bit pattern and saturate at 0xFFFFFFFF (read back as -1).
#pragma once

#include <cstddef>

#include "tyx/types.h"

// The lexer's number test on a token of n bytes: an optional minus, digits and
// at most one point, with hex digits after a leading 0x; not a lone minus or
// point, not 0x alone. The kind of number the lexer makes of it.
enum numtext_kind { NUMTEXT_NONE, NUMTEXT_LONG, NUMTEXT_FLOAT };
// *hex (may be null) is set for a 0x token.
numtext_kind numtext_token(const char *t, size_t n, bool *hex);

// Each sets *end past what it read; *end == s when nothing could be read.
t_atom_long numtext_long(const char *s, const char **end);
t_atom_long numtext_hex(const char *s, const char **end);
float numtext_float(const char *s, const char **end);
