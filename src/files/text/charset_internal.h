// The character-set layer's start-up, its converter objects, Mac Roman
// conversions, the encoding guess and the one UTF-8 decoder of the system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tyx/charset.h"

TYX_BEGIN_DECLS

typedef struct _charset_converter t_charset_converter;

void charset_init(void);
const char *charset_encoding_sym2enc(symbol *encoding);
symbol *charset_encoding_checkvalid(symbol *encoding);

t_charset_converter *charset_converter_new(symbol *src, symbol *dst);
void charset_converter_free(t_charset_converter *x);
t_max_err charset_converter_convert(t_charset_converter *x, const char *in, t_ptr_size inbytes,
                                    char **out, t_ptr_size *outbytes);

// A count of 0 or less means the text's length plus its NUL.
char *charset_macromantoutf8(const char *in, t_ptr_size inbytes, t_ptr_size *outbytes);
char *charset_utf8tomacroman(const char *in, t_ptr_size inbytes, t_ptr_size *outbytes);
symbol *charset_macromantoutf8_sym(symbol *s);
symbol *charset_utf8tomacroman_sym(symbol *s);

symbol *charset_whichencoding(const char *text, t_ptr_size bytes, t_atom_long *allascii);

TYX_END_DECLS

// Decodes the one UTF-8 character at p (at most left bytes) into *cp and its
// byte length *len; false, with neither set, for overlong forms, surrogates,
// values past U+10FFFF, stray continuation bytes and cut sequences. Every
// reader of UTF-8 in the system decodes with this.
bool charset_utf8_decode(const unsigned char *p, size_t left, uint32_t *cp, size_t *len);
