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

TYX_END_DECLS

#endif
