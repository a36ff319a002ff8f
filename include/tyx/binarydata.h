/* Binary data in dictionaries: bytes kept as an atom array of three atoms, the
 * byte count, a type symbol and a string object holding the bytes as text, 6
 * bits to a character of ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+",
 * least significant bit first.
 */
#ifndef TYX_BINARYDATA_H
#define TYX_BINARYDATA_H

#include "tyx/dictionary.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

struct atomarray;

/* Stores the bytes under the key, replacing an entry of that key; 0, or -1. */
t_max_err binarydata_appendtodictionary(const void *bytes, t_ptr_size count, symbol *key,
                                        symbol *type, dictionary *d);
/* The bytes of such an entry in a new block (freed with sysmem_freeptr), their
 * count and the type symbol; 0, or -1 with null, 0 and null. */
t_max_err atomarray_decodebinarydata(struct atomarray *x, char **bytes, t_ptr_size *count,
                                     symbol **type);

TYX_END_DECLS

#endif
