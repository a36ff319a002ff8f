// The binary patcher format: the writer, the atom reader, the header tests
// and the fast loader. One binary file is written and one read at a time.
#pragma once

#include "tyx/memory.h"
#include "tyx/toolfile.h"
#include "tyx/types.h"

// The file type of binary patchers.
constexpr t_fourcc kBinaryPatcherType = 0x74797862; // "tyxb"

extern "C" {

int16_t bf_opentowrite(const char *name, int16_t path, int16_t binary);
void bf_putatom(const atom *a);
int16_t bf_closewrite(void);

int16_t bf_opentoread(const char *name, int16_t path, int16_t binary);
// Reads from the stream, which bf_closeread then frees.
int16_t bf_openfromtoolfile(t_toolfile *stream, int16_t binary);
// 0 and the next atom, or -1 with type 0 at the end or on a bad tag.
t_atom_long bf_getatom(atom *a);
void bf_closeread(void);

// Header tests: *kind 1 for this format, 0 for the older form. bf_chktype
// returns the open stream at position 0, or null.
t_toolfile *bf_chktype(const char *name, int16_t path, int16_t *kind);
int16_t bf_newformat(const char *name, int16_t path, int16_t *kind);
void bin_chktype(t_handle h, int16_t *kind);

// Reads the whole file, decodes it and evaluates its messages; the object the
// evaluation made, or null.
void *bf_fastload(const char *name, int16_t path, int16_t binary, int16_t argc, atom *argv);

} // extern "C"

namespace tyx::files {

// Decodes the atoms of a binary patcher in memory (header included) into a
// new block of *count atoms (sysmem_freeptr); symbols that are not UTF-8 are
// read as Mac Roman. 0; 1 for a bad header; -1 out of memory. name labels
// the messages.
int bf_decode(const unsigned char *bytes, t_atom_long size, const char *name, t_atom_long *count,
              atom **av);

} // namespace tyx::files
