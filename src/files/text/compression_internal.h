// Compressed patcher text: JSON compressed with zlib, written in the 6-bit
// text form in lines of 60 characters between two marker lines, each line
// ending in a carriage return.
#pragma once

#include "tyx/memory.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// 1 when the begin line stands in the text before its last 38 characters.
t_atom_long compression_istextcompressedjson(const char *text, t_ptr_size length);
// Writes the compressed text, NUL-terminated, into the handle; 0 or -1.
t_max_err compression_compressjson(const char *text, t_ptr_size length, t_handle h);
// Writes the JSON text, NUL-terminated, into the handle. -1, the handle
// untouched, without the begin line, when memory runs out, or when the text
// would unpack to more than the limit (which is reported).
t_max_err compression_decompressjson(const char *text, t_ptr_size length, t_handle h);

// The most bytes a compressed text may unpack to (128 MiB at first): -1 keeps
// it; the previous value goes to *old when old is not null; returns the value
// in force.
t_atom_long compression_setlimit(t_atom_long bytes, t_atom_long *old);

TYX_END_DECLS
