// Numbered string lists for the older interface's assistance strings: a list
// is a block holding a 16-bit count (high byte first) followed by that many
// strings, each a length byte and its characters. Lists are built in
// (registered as blocks) or read from string-list files: UTF-8 text, one
// string per line (LF or CR LF), each cut to 255 bytes at a character
// boundary.
#pragma once

#include <cstddef>

#include "tyx/types.h"

TYX_BEGIN_DECLS

// Registers a well-formed list block under its id, replacing the list there
// before. The block stays the caller's and must outlive its use.
void sysres_addstring(const void *block, t_atom_long listid);
// Copies string n (from 1; 0 counts as 1) of the list as a C string into
// buffer (256 bytes); 0, or -1 with an empty string for a list never
// registered or an index past its count.
t_max_err sysres_getstring(t_atom_long listid, t_atom_long n, char *buffer);

// Reads the text of a string-list file (size bytes, not NUL-terminated) into
// a new list registered under the id, which the kernel then owns. A text
// that is not a string list is refused with a console error naming the file;
// 0 or -1.
t_max_err sysres_addtext(t_atom_long listid, const char *text, size_t size, const char *filename);
// The same for the file at a native path.
t_max_err sysres_readfile(t_atom_long listid, const char *path);
// Forgets every list (the kernel's own blocks are freed).
void sysres_clear(void);

TYX_END_DECLS
