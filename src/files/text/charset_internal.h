// The character-set layer's start-up, its converter objects, Mac Roman
// conversions and the encoding guess.
#pragma once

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
