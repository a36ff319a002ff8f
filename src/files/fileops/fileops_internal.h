// Internals of the file and folder operations: the calls of the file layer and
// the application that plug-ins do not reach, and the descriptor-relative
// helpers every operation is built on. Items are always reached through a
// descriptor of their folder and one name component, so a name can never
// lead out of its folder, and nothing that removes or copies follows a link.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "tyx/path.h"

namespace tyx::files {

// The error of the last failed file operation on this thread: the system's
// errno (ENOENT for a name that names nothing), kept for callers that report
// it in their messages.
int16_t path_fileerror();
void path_setfileerror(int e);

// A name of one item inside a folder: not empty, no "/", not "." or "..".
bool name_issingle(const char *name);
// A descriptor of the folder of a path id (0 the default path), or -1 with the
// file error set.
int folder_open(int16_t path);
// The folder's POSIX path; false when the id names no folder.
bool folder_posix(int16_t path, std::string &posix);
// The item `name` of the folder as the file system spells it (the name itself,
// else the same name in another Unicode form); false when there is none.
bool folder_childname(int dirfd, const char *name, std::string &raw);
// The status of an item of an open folder, links followed or not.
bool item_stat(int dirfd, const std::string &raw, bool follow, struct stat &st);
// The item's creation time, when the file system keeps it.
bool item_birthtime(int dirfd, const std::string &raw, int64_t &seconds);
// Seconds since 1970 as the 32-bit seconds since 1904 of file dates.
uint32_t date_from_unix(int64_t seconds);
int64_t date_to_unix(uint32_t date);

// Removes an item and, for a folder, everything in it; a link is removed, not
// what it names. True when everything went.
bool tree_remove(int dirfd, const std::string &raw);
// Copies the item `raw` of the folder `srcfd` into the folder `dstfd` under
// `newname`, which must not exist yet: files with their bytes, permissions
// and times, folders with all they hold, links as links.
bool tree_copy(int srcfd, const std::string &raw, int dstfd, const std::string &newname);
// Copies an item over the item `newname` of the destination folder: the copy
// is made under a fresh hidden name first and then swapped into place, so a
// failed copy leaves the old item as it was.
bool tree_copyreplacing(int srcfd, const std::string &raw, int dstfd, const std::string &newname);

// Creates a file that does not exist yet, never through a link; EEXIST as
// the file error when the name is taken.
int16_t path_createnewsysfile(const char *name, int16_t path, t_filehandle *f);

// Tells the folder's watchers that its contents changed.
void folder_changed(int16_t path);

} // namespace tyx::files

TYX_BEGIN_DECLS

int16_t path_gettyxfiletype(const char *name, int16_t path, t_fourcc *type);
int16_t path_exists(int16_t path, const char *name);
int16_t path_namesfolder(int16_t path, const char *name, int16_t nopackage);
int16_t path_getfilesize(const char *name, int16_t path, t_ptr_size *size);
int16_t path_setfilemoddate(const char *name, int16_t path, uint32_t date);
int16_t path_setcustomiconbit(const char *name, int16_t path, int16_t on);
int16_t path_setfilealias(const char *name, int16_t path, int16_t on);
int16_t path_setpermissions(int16_t path, const char *name, t_atom_long mode);

int16_t path_openresfile(const char *name, int16_t path, int16_t *forkref, int16_t perm);
int16_t path_createresfile(const char *name, int16_t path, t_fourcc type, int16_t *forkref);
int16_t path_opendataforkresfile(int16_t path, const char *name, int16_t perm);
int16_t path_createdataforkresfile(int16_t path, const char *name, int16_t perm);
void path_setexistingfile(const char *name, int16_t path);
int16_t path_overwritefile(const char *srcname, int16_t path, const char *dstname, t_fourcc type);
int16_t FSpFileCopy(const t_fsspec *source, const t_fsspec *destfolder, const char *newname,
                    void *buffer, t_atom_long buffersize, int16_t preflight);

int16_t path_createnewfolder(int16_t path, const char *name, int16_t *newpath);
int16_t path_deletefolder(int16_t path, const char *name);

int16_t path_tempfilename(const char *suffix, char *name, int16_t *path);

int16_t path_getbundleplist(int16_t path, const char *name, int16_t *plistpath, char *plistname);
int16_t path_getbundleexecutable(int16_t path, const char *name, int16_t *exepath, char *exename);
int16_t path_getbundleresfile(int16_t path, const char *name, int16_t *respath, char *resname);
int16_t path_getbundlenamedresfiles(int16_t path, const char *name, int16_t *respath,
                                    t_atom_long *count, symbol ***names);

TYX_END_DECLS
