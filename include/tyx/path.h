/* Path ids and path names.
 *
 * Every folder is named by a path id, a signed 16-bit number: 0 the default
 * path, -1 down to -32767 entries of the folder table, 10 and above the volume
 * of an open collective. A file is named by path id, file name and type code.
 * Names are UTF-8 in Unicode normalisation form C. Absolute path names have the
 * form Volume:/a/b; this platform has one notional boot volume.
 */
#ifndef TYX_PATH_H
#define TYX_PATH_H

#include "tyx/sysfile.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Size of every path-name buffer handed to these calls. */
#define TYX_PATH_CHARS 2048
#define TYX_FILENAME_CHARS 512

/* Path name styles. */
enum {
    PATH_STYLE_DEFAULT = 0,  /* slash style */
    PATH_STYLE_NATIVE = 1,   /* slash style */
    PATH_STYLE_COLON = 2,    /* Volume:a:b */
    PATH_STYLE_SLASH = 3,    /* Volume:/a/b */
    PATH_STYLE_BACKSLASH = 4 /* Volume:\a\b */
};

/* Path name types. */
enum {
    PATH_TYPE_IGNORE = 0, /* only the style is changed */
    PATH_TYPE_ABSOLUTE = 1,
    PATH_TYPE_RELATIVE = 2, /* relative to the application folder: ./a */
    PATH_TYPE_POSIX = 3,    /* /a/b, other volumes under /Volumes */
    PATH_TYPE_SUPPORT = 4,  /* relative to the support folder: Q81:/a */
    PATH_TYPE_PATH = 5      /* POSIX form, as 3 */
};

/* The platform's reference to a file or folder: its POSIX path. */
typedef struct t_fsref {
    char path[TYX_PATH_CHARS];
} t_fsref;

/* The older file record: the parent folder's id and the item's name. */
typedef struct t_fsspec {
    int16_t vrefnum; /* always -1, the boot volume */
    int16_t parid;   /* path id of the folder holding the item */
    char name[256];
} t_fsspec;

int16_t path_getdefault(void);
/* The default path id, as the older interface names it. */
int16_t defvolume(void);
int16_t path_getapppath(void);
int16_t path_getsupportpath(void);

int16_t path_getpath(int16_t path, const char *name, int16_t *id);
int16_t path_getname(int16_t path, char *name, int16_t *parent);
int16_t path_fromfsref(const t_fsref *ref);
int16_t pathname_fromfsref(int16_t *id, char *name, const t_fsref *ref);
int16_t path_topathname(int16_t path, const char *name, char *buf);
int16_t path_topotentialname(int16_t path, const char *name, char *buf, int16_t check);
int16_t path_frompathname(const char *pathname, int16_t *id, char *filename);
int16_t path_frompotentialpathname(const char *pathname, int16_t *id, char *filename);

int16_t path_nameconform(const char *src, char *dst, t_atom_long style, t_atom_long type);
t_atom_long path_getstyle(const char *name);
int16_t path_getseparator(const char *name);
int16_t path_nameisrelative(const char *name, int16_t *kind);
void path_splitnames(const char *pathname, char *folder, char *name);

/* ---- Files and folders named by path id and name. Results are 0, or
 * nonzero (as a rule -1) for failure. */

/* What is known of a file. This platform keeps no creator codes and no alias
 * marks: the creator is 0 and the type comes from the file-type registry. */
typedef struct t_fileinfo {
    t_fourcc type;    /* 0 when none */
    t_fourcc creator; /* 0 */
    uint32_t unused;  /* read and written by nothing */
    uint32_t flags;   /* PATH_FILEINFO_* */
} t_fileinfo;

enum {
    PATH_FILEINFO_ALIAS = 1,
    PATH_FILEINFO_FOLDER = 2,
    PATH_FILEINFO_PACKAGE = 4 /* with PATH_FILEINFO_FOLDER */
};

/* Permissions of the open calls. */
enum { PATH_PERM_READ = 1, PATH_PERM_WRITE = 2, PATH_PERM_RDWR = 3 };

/* Flags of path_foldernextfile. */
enum {
    PATH_FOLDER_PACKAGESASFOLDERS = 1, /* a package comes as "fold" */
    PATH_FOLDER_SNIFF = 2              /* files without a registered suffix may be sniffed */
};

int16_t path_fileinfo(const char *name, int16_t path, t_fileinfo *info);
int16_t path_extendedfileinfo(const char *name, int16_t path, t_fileinfo *info,
                              const t_fourcc *types, int16_t ntypes, int16_t sniff);
int16_t path_setfileinfo(const char *name, int16_t path, const t_fileinfo *info);
/* Dates are seconds since 1 January 1904, 00:00 UTC. */
int16_t path_getfilemoddate(const char *name, int16_t path, uint32_t *date);
int16_t path_getfilecreationdate(const char *name, int16_t path, uint32_t *date);
int16_t path_getmoddate(int16_t path, uint32_t *date);
int16_t path_fileisresource(const char *name, int16_t path);
int16_t path_tofsref(int16_t path, const char *name, t_fsref *ref);
int16_t path_infoforopensysfile(t_filehandle f, char *name, int16_t *path);

int16_t path_opensysfile(const char *name, int16_t path, t_filehandle *f, int16_t perm);
/* Creates the file, or opens it when it exists: its bytes stay until the
 * writer sets the end of file. */
int16_t path_createsysfile(const char *name, int16_t path, t_fourcc type, t_filehandle *f);
/* This platform has no resource forks: these fail. */
int16_t path_openressysfile(const char *name, int16_t path, t_filehandle *f, int16_t perm);
int16_t path_createressysfile(const char *name, int16_t path, t_fourcc type, t_filehandle *f);

/* Deleting never follows a link: a link is removed, not what it names. */
int16_t path_deletefile(const char *name, int16_t path);
int16_t path_renamefile(const char *name, int16_t path, const char *newname);
/* Copies an item (a folder with all it holds, links kept as links), replacing
 * an item of the new name. */
int16_t path_copyfile(int16_t srcpath, const char *name, int16_t dstpath, const char *newname);
int16_t path_createfolder(int16_t path, const char *name, int16_t *newpath);
/* Copies the entries of a folder into the folder `name` of dstparent; with
 * `recursive`, subfolders (links to folders too) by a walk that copies every
 * folder once and keeps a link that leads back into the walk as a link. */
int16_t path_copyfolder(int16_t srcpath, int16_t dstparent, const char *name, int16_t recursive,
                        int16_t *newpath);
int16_t path_copytotempfile(int16_t path, const char *name, int16_t *temppath, char *tempname);

/* Folder iteration: entries in an order sorted without regard to case. */
void *path_openfolder(int16_t path);
int16_t path_foldernextfile(void *state, t_fourcc *type, char *name, int16_t flags);
void path_closefolder(void *state);

/* ---- Search path lists. */

/* One folder of a list, in search order. */
typedef struct t_pathlink {
    int16_t path; /* the folder */
    int16_t key;  /* the folder this node's part of the list was built from */
    int16_t mark; /* used while the search list is rescanned */
    struct t_pathlink *next;
    int16_t parent;    /* the folder whose walk added this node, 0 for a root */
    int16_t recursive; /* 1: the folder's subfolders belong to the list */
    void *watcher;     /* the search list's watcher of the folder, or null */
} t_pathlink;

/* The lists of path_addnamed and path_makefromsymbol. */
enum { PATH_LIST_STARTUP = 0, PATH_LIST_SEARCH = 1, PATH_LIST_STARTUP2 = 2, PATH_LIST_HELP = 3 };

int16_t path_addpath(int16_t path, int16_t recursive, int16_t slot);
int16_t path_addnamed(t_atom_long kind, const char *pathname, int16_t recursive);
int16_t path_makefromsymbol(t_atom_long list, symbol *s, int16_t recursive);
int16_t path_removepath(int16_t key);
int16_t path_addsearchpath(int16_t path, int16_t parent);
int16_t path_setdefault(int16_t path, int16_t recursive);
/* With *path 0 the first folder, else the one after *path; -1 at the end. */
int16_t path_getnext(t_pathlink *list, int16_t *path);
int16_t path_listcount(t_pathlink *list);

/* The user's search folders: slots numbered from 1 (kind 1), the help folder
 * (kind 3) and the start-up folder (kind 0). */
void path_setprefstring(int16_t kind, int16_t slot, symbol *s, t_atom_long flags, symbol *label);
int16_t path_getprefstring(int16_t kind, int16_t slot, symbol **s);

int16_t path_sysnameinpath(const char *name, int16_t *path);
int16_t path_nameinpath(const char *name, int16_t key, int16_t *path);
int16_t nameinpath(const char *name, int16_t *path);

/* ---- Finding files by name. `name` (at least TYX_PATH_CHARS bytes) is in
 * and out; `types` lists the acceptable type codes, none when ntypes is 0.
 * 0 found, nonzero not found (the name then unchanged). */
int16_t locatefile_extended(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                            int16_t ntypes);
int16_t locatefile(char *name, int16_t *path, int16_t *isbinpatcher);
int16_t locatefile_pathlist(t_pathlink *list, char *name, int16_t *path, t_fourcc *type,
                            const t_fourcc *types, int16_t ntypes);
int16_t locatefilelist(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                       int16_t ntypes);
int16_t locatefiletype(char *name, int16_t *path, t_fourcc type, t_fourcc creator);

TYX_END_DECLS

#endif
