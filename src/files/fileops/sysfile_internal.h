// The file-handle record and the ways the file layer makes handles on files.
#pragma once

#include <cstdint>
#include <string>

#include "tyx/sysfile.h"

struct _filestruct {
    int16_t ref;      // the descriptor's low bits, kept for the record's users
    int32_t flags;    // SYSFILE_*
    int64_t start;    // a window's first byte, or the data's offset in memory
    int64_t length;   // a window's or the memory's size
    int64_t position; // relative to start (memory only)
    t_handle memory;  // the memory read, or null for a file
    void *owner;      // told "fclose" at close
    int fd;           // the open file, -1 for memory
    int64_t capacity; // the size of a caller's pointer block (flag 0x40)
};

namespace tyx::files {

// The size of the pieces files are copied and converted in.
constexpr int64_t kPiece = 1024;

// Permissions: 1 read, 2 write, 3 read and write.
enum { PERM_READ = 1, PERM_WRITE = 2, PERM_RDWR = 3 };

// A handle on an open descriptor, which the handle then owns.
t_max_err sysfile_openfd(int fd, t_filehandle *f);
// Opens an existing file.
t_max_err sysfile_openposix(const std::string &posix, int perm, t_filehandle *f);

// Whether the file holds exactly these bytes, so that writing them again can
// be passed over: a rewrite costs the disk a flush, and leaves the file's date
// saying nothing changed in it. The position is left where it was.
bool sysfile_holds(t_filehandle f, const void *bytes, t_ptr_size n);
// The bytes sysfile_writetextfile writes for a text handle and flags; false
// when memory runs out.
bool textfile_bytes(t_handle h, t_atom_long flags, std::string &out);

} // namespace tyx::files

TYX_BEGIN_DECLS

t_max_err sysfile_readnocache(t_filehandle f, t_ptr_size *count, void *buffer);
t_max_err sysfile_writenocache(t_filehandle f, t_ptr_size *count, const void *buffer);
t_max_err sysfile_setrawpos(t_filehandle f, t_ptr_size pos);
t_max_err sysfile_getrawpos(t_filehandle f, t_ptr_size *pos);
t_max_err sysfile_subfile(t_filehandle f, t_ptr_size start, t_ptr_size length);

TYX_END_DECLS
