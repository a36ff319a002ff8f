// Opening, creating and replacing files named by path id and file name, for
// the binbuf, binary patcher and byte-stream code. These stand in for the
// file and folder operations of the path layer (path_opensysfile,
// path_createsysfile, path_overwritefile), which are not built yet; when they
// are, these become thin calls to them.
#pragma once

#include <cstdint>

#include "tyx/sysfile.h"

namespace tyx::files {

// Each returns 0, or a nonzero error code (the system's errno) that is also
// kept as the last file error.
int16_t fileopen_read(const char *name, int16_t path, t_filehandle *f);
// Opens an existing file with a permission: 1 read, 2 write, 3 both (any
// other value reads).
int16_t fileopen_open(const char *name, int16_t path, int16_t permission, t_filehandle *f);
// Creates the file, or opens and empties it when it exists.
int16_t fileopen_create(const char *name, int16_t path, t_filehandle *f);
// Creates the file, or opens it when it exists, for reading and writing; an
// existing file keeps its bytes.
int16_t fileopen_createorkeep(const char *name, int16_t path, t_filehandle *f);
// Creates a file that does not exist yet (never one through a link); EEXIST
// when the name is taken.
int16_t fileopen_createnew(const char *name, int16_t path, t_filehandle *f);
// Moves the file `from` over the file `to`, both in the folder of path.
int16_t fileopen_replace(const char *from, const char *to, int16_t path);
// Removes a file.
int16_t fileopen_delete(const char *name, int16_t path);
// The error code of the last failed call above.
int16_t fileopen_lasterror();

} // namespace tyx::files
