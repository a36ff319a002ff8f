// The byte-stream calls that plug-ins do not reach.
#pragma once

#include "tyx/memory.h"
#include "tyx/sysfile.h"
#include "tyx/toolfile.h"

// The size of the buffer of file streams and memory writers.
constexpr t_atom_long kToolfileBuffer = 512;

extern "C" {

// Memory streams: a reader of size bytes of the handle (locked while the
// stream uses it), and a writer that empties the handle and appends to it.
t_toolfile *toolfile_fromhandle(t_handle h, t_atom_long size);
t_toolfile *toolfile_tohandle(t_handle h);
// A writer on a new file that must not exist yet (EEXIST kept as the file
// error when it does).
t_toolfile *toolfile_newexclusive(const char *name, int16_t path);
// A reader on a file handle the caller keeps: freeing the stream leaves it open.
t_toolfile *toolfile_fromfilehandle(t_filehandle f);

// 0, or -1 when flushing the full buffer failed (the byte is not stored).
t_atom_long toolfile_putc(t_toolfile *x, t_atom_long byte);
void toolfile_flush(t_toolfile *x);
void toolfile_seek(t_toolfile *x, t_atom_long offset);
t_atom_long toolfile_tell(t_toolfile *x);
t_atom_long toolfile_length(t_toolfile *x);
// The stored write error, 0 when none.
int16_t toolfile_error(t_toolfile *x);

// n values read and put in the machine's order; the number of whole values.
t_atom_long toolfile_longfrombigendian(t_toolfile *x, int32_t *array, t_atom_long n);
t_atom_long toolfile_shortfrombigendian(t_toolfile *x, int16_t *array, t_atom_long n);
t_atom_long toolfile_longfromlittleendian(t_toolfile *x, int32_t *array, t_atom_long n);
t_atom_long toolfile_shortfromlittleendian(t_toolfile *x, int16_t *array, t_atom_long n);

// Reads the rest of a file reader into memory the stream owns, closes the
// file and reads on from memory; the end of the data, or null on failure
// (the stream then reads on from the file).
const unsigned char *toolfile_burp(t_toolfile *x);
// The unread bytes of a memory stream and their count.
const unsigned char *toolfile_remaining(t_toolfile *x, t_atom_long *count);
// Frees the stream's handle and forgets it.
void toolfile_freedata(t_toolfile *x);

} // extern "C"
