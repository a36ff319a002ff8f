// Internals of the path layer: the folder table and name helpers its sources
// and the rest of the file layer share, and, at the end, the path calls of
// the application itself (start-up, shut-down and the name helpers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tyx/path.h"

// The name of the one notional boot volume: the volume part of every absolute
// name on this platform.
#ifndef TYX_BOOT_VOLUME_NAME
#define TYX_BOOT_VOLUME_NAME "System"
#endif

namespace tyx::files {

// A folder of the folder table: its id (0 until registered), its POSIX path
// as the file system spells it, and its device and inode, which decide whether
// two records name the same folder.
struct pathobject {
    int16_t id = 0;
    std::string posix;
    uint64_t dev = 0;
    uint64_t ino = 0;
};

// A record for a folder; false when the item cannot be read or is no folder.
bool pathobject_fromposix(const std::string &posix, pathobject &out);
// The id of the folder, registering it when it is new; 0 when the table is full.
int16_t pathobject_genpath(pathobject &rec);
// A copy of the record of an id (0 stands for the default path).
bool path_indexlookup(int16_t id, pathobject &out);
// Registers the folder at a POSIX path; 0 when it is not a folder.
int16_t path_registerposix(const std::string &posix);

void pathtable_alloc();
int32_t pathtable_size();
int32_t pathtable_highest();
// The first folder of the default list, kept here for path_getdefault.
void path_setdefaultid(int16_t id);

// Unicode form C of a name; invalid UTF-8 comes back unchanged.
std::string name_nfc(const std::string &name);
// The name in form C and case-folded, for ordering without regard to case;
// invalid UTF-8 comes back unchanged.
std::string name_casefold(const std::string &name);
// Finds an existing item whose path differs from `posix` only in the Unicode
// form of its components; true with the path as the file system spells it.
bool fs_resolve(const std::string &posix, std::string &found);
// The parent folder and last component of a POSIX path ("/" is its own parent).
std::string posix_parent(const std::string &posix);
std::string posix_lastname(const std::string &posix);
// Copies a text into a buffer of `cap` bytes, cut to fit and ended by a null;
// a null buffer is left alone.
void copy_name(char *dst, const std::string &s, size_t cap);
// Whether a POSIX path names a folder (links followed).
bool posix_isdir(const std::string &posix);
// The item `name` inside the folder of path id `path`, as the file system
// spells it; an empty name gives the folder itself.
bool child_posix(int16_t path, const char *name, std::string &out);
// The absolute name (Volume:/a/b) of a POSIX path, form C.
std::string posix_toabsname(const std::string &posix);
// The POSIX path of an absolute or relative path name; false when it names
// no place on this machine.
bool pathname_toposix(const char *pathname, std::string &posix);
// A package is a folder treated as a file (see fileformat_ispackage).
bool posix_ispackage(const std::string &posix, t_fourcc *type);

// The file reference of the path layer: an existing file or folder, with its
// name, parent id and type code found on demand and then kept.
struct fileref {
    enum { DIRECTORY = 1, PACKAGE = 2, TYPEKNOWN = 4 };
    uint32_t flags = 0;
    int16_t parent = 0; // 0 until asked for
    std::string posix;  // links at its end resolved
    struct symbol *name = nullptr;
    t_fourcc type = 0;
    t_fourcc creator = 0; // 0: this platform keeps no creators
    int pkgstate = 0;     // 0 untested, 1 a package, 2 a plain file
};
bool fileref_fromposix(const std::string &posix, fileref &out);
bool fileref_fromfolder(int16_t path, const char *name, fileref &out);
bool fileref_frompathname(const char *pathname, fileref &out);
struct symbol *fileref_name(fileref &ref);
int16_t fileref_parent(fileref &ref);
bool fileref_ispackage(fileref &ref);
// "fold" for a folder, a package's type, else the registry's type of the
// name (sniffed when asked for), 0 when none.
t_fourcc fileref_type(fileref &ref, bool sniff);

// What path_nameconform needs to know: the boot volume's name and the
// absolute names of the application and support folders (empty: none).
void nameconform_setbootname(const char *name);
void nameconform_setfolders(const char *appabs, const char *supportabs);

// The well-known folders, found from the executable's own location.
struct specialfolders {
    std::string executable; // the running program
    std::string bundle;     // the application bundle, empty when not in one
    std::string contents;   // its Contents folder, empty when not in a bundle
    std::string resources;  // its Resources folder, empty when missing
    std::string appfolder;  // the folder holding the bundle (else the program's folder)
};
bool specialfolders_find(specialfolders &out);
const specialfolders &specialfolders_get();
// $XDG_CONFIG_HOME (or ~/.config), $XDG_DATA_HOME (or ~/.local/share),
// $XDG_CACHE_HOME (or ~/.cache); empty when no home is known.
std::string xdg_confighome();
std::string xdg_datahome();
std::string xdg_cachehome();

// Folder listings sorted without regard to case, then bytewise, so that
// everything built on a listing is repeatable. "." and ".." are left out.
struct folderentry {
    std::string name; // form C
    std::string raw;  // as the file system spells it
    bool isdir = false;
};
bool folder_list(const std::string &posixdir, std::vector<folderentry> &out);
bool folderentry_less(const std::string &a, const std::string &b);

// The private temporary folder (0700, one per process) and exclusive creation
// inside it. Names must be a single component.
std::string tempfolder_posix();                              // empty when it cannot be made
int tempfile_create(const char *name, std::string *posix);   // an open descriptor or -1
int16_t tempfolder_createsub(const char *name, int16_t *id); // 0 or -1

} // namespace tyx::files

TYX_BEGIN_DECLS

int16_t path_contentspath(void);
int16_t path_tempfolder(void);
int16_t path_getappresourcespath(int16_t *id);

int16_t path_getpath_pack(int16_t path, const char *name, int16_t *id, int16_t checkpackage);
int16_t path_topotentialunicodename(int16_t path, const char *name, uint16_t **utf16,
                                    t_atom_long *length);
int16_t path_fromunicodepathname(const uint16_t *utf16, int16_t *id, char *filename,
                                 int16_t mustexist);

int16_t path_namehasseparators(const char *name, int16_t *flag);
void path_lastname(const char *pathname, char *name);
void path_namefrompathname(const char *pathname, char *name);
void path_finalseparator(char *text, t_atom_long style);
void path_concat(char *dst, const char *a, const char *b, char sep);
int16_t path_isroot(int16_t path);

int16_t path_getappfileref(void);
void path_init(void);

// The older file record.
int16_t path_tospec_obsolete(int16_t path, const char *name, t_fsspec *spec);
int16_t path_translate_obsolete(const t_fsspec *spec, int16_t *path, char *name);
int16_t path_foldergetspec_obsolete(int16_t path, t_fsspec *spec);

// Temporary items, private to this process and user: removes every file and
// folder made in the temporary folder and the folder itself (shut-down).
void path_deletetempfiles(void);

TYX_END_DECLS
