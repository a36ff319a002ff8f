/* The text lexer: turns text into atoms one token at a time, with the current
 * rules or, while the old-rules switch is on, the rules of old text files.
 */
#ifndef TYX_LEXER_H
#define TYX_LEXER_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The size of a token buffer: a token holds at most 32767 characters. */
#define TYX_LEXER_BUFSIZE 32768

/* Reads the next token of the text (*text, length len) from *pos into *out
 * and advances *pos past what it consumed. 1 when an atom was stored, 0 when
 * no token is left (nothing stored). buf is a token buffer of
 * TYX_LEXER_BUFSIZE bytes. The text need not be terminated. */
int16_t readatom(char *buf, const char *const *text, t_atom_long *pos, t_atom_long len, atom *out);

TYX_END_DECLS

#endif
