/* Bounded copies and formatting that always leave a terminated text.
 */
#ifndef TYX_STRUTIL_H
#define TYX_STRUTIL_H

#include "tyx/types.h"

#if defined(__GNUC__)
#define TYX_STRUTIL_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define TYX_STRUTIL_PRINTF(fmt, first)
#endif

TYX_BEGIN_DECLS

/* Copies at most size - 1 characters and terminates; null (nothing copied)
 * when size is below 1. */
char *strncpy_zero(char *dst, const char *src, t_atom_long size);
/* Appends at most size - 1 - strlen(dst) characters and terminates; null
 * (nothing changed) when size is 0 or less or dst already holds size - 1
 * characters or more. */
char *strncat_zero(char *dst, const char *src, t_atom_long size);
/* vsnprintf into the buffer, always terminated; size 0 writes nothing and
 * returns 0; otherwise the length the full text would have. Number formats
 * follow the C locale whatever the process locale is. */
int snprintf_zero(char *buf, size_t size, const char *fmt, ...) TYX_STRUTIL_PRINTF(3, 4);

TYX_END_DECLS

#endif
