/* Character sets. Text inside the system is UTF-8; these calls convert at
 * the borders (old patcher files, file names, clipboard, XML and text files),
 * check UTF-8 and count and step through UTF-8 characters. A converter that
 * is kept is an object of the class "charset_converter" ("convert").
 *
 * Encodings are named by symbols: "utf-8", "utf-16" (big-endian), "utf-16be",
 * "utf-16le", "iso-8859-1", "us-ascii", "macroman", "ms-ansi", "shift_jis".
 * Every output text is a new pointer block the caller frees with
 * sysmem_freeptr.
 */
#ifndef TYX_CHARSET_H
#define TYX_CHARSET_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

t_max_err charset_convert(symbol *src, const char *in, t_ptr_size inbytes, symbol *dst, char **out,
                          t_ptr_size *outbytes);

t_atom_long charset_isvalidutf8(const char *text, t_ptr_size bytes, t_atom_long *allascii);

uint16_t *charset_utf8tounicode(const char *text, t_ptr_size *length);
char *charset_unicodetoutf8(const uint16_t *text, t_ptr_size length, t_ptr_size *outlength);
t_ptr_size charset_utf8_count(const char *text, t_ptr_size *bytes);
char *charset_utf8_offset(char *text, t_ptr_size n, t_ptr_size *byteoffset);

TYX_END_DECLS

#endif
