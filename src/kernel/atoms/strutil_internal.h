// The kernel's text routines: length-prefixed strings, case folding and
// classification in the C locale, quoting, and helpers for number texts.
#pragma once

#include <stdarg.h>

#include "tyx/strutil.h"

TYX_BEGIN_DECLS

int vsnprintf_zero(char *buf, size_t size, const char *fmt, va_list ap);

// A copy in a new block (sysmem_newptr); freestring frees it.
char *newstr(const char *s);
void freestring(char *s);
void setmem(void *p, t_atom_long count, int value);

// Length-prefixed strings: one length byte, then that many bytes.
char *ptoccpy(char *dst, const unsigned char *pstr);
unsigned char *ctopcpy(unsigned char *dst, const char *src); // cut at 255
void pstrcpy(const unsigned char *src, unsigned char *dst);

// Case folding and comparison; only ASCII letters fold (C locale).
void lower_string(char *s);
void upper_string(char *s);
// -1, 0 or 1, comparing letter by letter after folding to lower case.
int16_t stringcasecmp(const char *a, const char *b);

// C-locale classification: bytes 0x80 and above are neither letters, digits,
// printable nor white space.
int tyx_isspace(int c);
int tyx_isdigit(int c);
int tyx_isalpha(int c);
int tyx_isalnum(int c);
int tyx_isprint(int c);
int tyx_tolower(int c);
int tyx_toupper(int c);

// The text itself when it has no white space; else a copy in double quotes in
// a buffer of the calling thread (2048 bytes, overwritten by its next call).
// A text too long for the quotes to fit is returned unquoted.
const char *quotestring(const char *s);
// Into the caller's buffer of dstsize bytes (always terminated, cut when it
// does not fit): without escape, the source in double quotes when it has white
// space; with escape, always in double quotes, and with white space as
// "\"source\"".
void quotestring_copy_bounded(const char *src, char *dst, size_t dstsize, int escape);
// The same without a size: the caller's buffer must hold strlen(src) + 7.
void quotestring_copy(const char *src, char *dst, int escape);

// Removes trailing '0' characters in place, never the first character.
void truncate_zeros(char *s);
// While the text begins with '[', removes its first and last character.
void debracket(char *s);
// The four characters of a type code, most significant first, in a buffer of
// the calling thread.
const char *OSTypeString(t_fourcc code);

TYX_END_DECLS
