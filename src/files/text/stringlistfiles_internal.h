// String-list files, the text form of a numbered string list: UTF-8 text,
// one string per line (LF or CR LF), each cut to 255 bytes at a character
// boundary with a note. What they hold is registered with sysres_addstring
// (extras_internal.h) and read, like the built-in lists, with
// sysres_getstring; assist_string (tyx/connection.h) formats from them.
#pragma once

#include <cstddef>

#include "tyx/types.h"

TYX_BEGIN_DECLS

// Reads the text (size bytes, not NUL-terminated) into a new list
// registered under the id; a list read this way before under the id is
// freed. A text that is not a string list is refused with a console error
// naming the file and the list there before stays: 0 or -1.
t_max_err sysres_addtext(int16_t listid, const char *text, size_t size, const char *filename);
// The same for the file at a native path.
t_max_err sysres_readfile(int16_t listid, const char *path);

TYX_END_DECLS
