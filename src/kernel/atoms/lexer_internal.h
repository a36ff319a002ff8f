// The lexer's bounded and whole-string forms and the old-rules switch.
#pragma once

#include "tyx/lexer.h"

TYX_BEGIN_DECLS

// The same with a token buffer of bufsize bytes (at least 2): tokens are cut
// at bufsize - 1 characters.
int16_t readatom_bounded(char *buf, size_t bufsize, const char *const *text, t_atom_long *pos,
                         t_atom_long len, atom *out);

// Lexes the whole terminated string into the array, at most capacity atoms
// (the rest of the string is ignored); *count is the number stored.
void strtoatoms_bounded(const char *s, t_atom_long capacity, t_atom_long *count, atom *av);
// The same without a bound (the array must hold one atom per token), at most
// 32767 atoms since the count is 16 bits.
void strtoatoms(const char *s, int16_t *count, atom *av);

// Sets the old-rules switch (nonzero: old rules) and returns its previous
// value, which the caller restores when done.
t_atom_long cmdlex_setoldreadatom(t_atom_long on);

TYX_END_DECLS
