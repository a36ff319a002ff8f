// The fast file-name cache: the files of the search list indexed in memory by
// name without regard to case, so that a file is found by name without a walk
// of the search folders. Entries keep search-list order: among files of one
// name the one in the earlier search folder comes first, also after folders
// are added, dropped or read again, so the cache answers as the walk does.
#pragma once

#include <cstdint>

#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/path.h"

// A file of the cache (class "file_entry").
struct file_entry {
    object ob;
    t_fourcc type;   // updated whenever the file's information is read again
    symbol *name;    // as listed, with its own letter case and suffix
    symbol *fullkey; // the name in lower case
    int16_t path;    // its folder
    int16_t stale;   // the file's information could not be read again
    uint32_t flags;  // FILE_ENTRY_DUPLICATE
    symbol *basekey; // the key of its name entry
    int32_t rank;    // its folder's place on the search list when added
};

enum { FILE_ENTRY_DUPLICATE = 1 }; // another file of the same full key is cached

// The files of one base key, in search order (class "filename_entry").
struct filename_entry {
    object ob;
    symbol *basekey;
    linklist *files; // owns its file entries
};

// The cache (class "pathcache_fast").
struct pathcache_fast {
    object ob;
    hashtab *names;     // base key -> name entry, owned
    hashtab *fullnames; // full key -> the first file entry of that key in search order
};

TYX_BEGIN_DECLS

void path_buildcache(void);
pathcache_fast *path_getcache(void);

pathcache_fast *pathcache_fast_new(void);
void pathcache_fast_free(pathcache_fast *cache);
void pathcache_fast_clear(pathcache_fast *cache);
t_atom_long pathcache_fast_getsize(pathcache_fast *cache);
t_max_err pathcache_fast_addfolder(pathcache_fast *cache, int16_t path);
t_max_err pathcache_fast_addfile(pathcache_fast *cache, const char *name, int16_t path,
                                 t_fourcc type);
t_max_err pathcache_fast_removefolder(pathcache_fast *cache, int16_t path);
int16_t pathcache_fast_locatefile(pathcache_fast *cache, char *name, int16_t *path, t_fourcc *type,
                                  const t_fourcc *types, int16_t ntypes);

// The file database's interface, which does nothing in this edition.
void pathcache_flushorphans(void);
void pathcache_db_log(void);
void pathcache_db_filter(void);
void pathcache_reset(void);
t_max_err pathcache_sql(const char *sql);
void pathcache_dump(void);
t_atom_long pathcache_getprogress(void);
void pathcache_update(void);
t_max_err pathcache_addobjectmetadata(void *x);
t_max_err pathcache_addmetadata(const char *name, int16_t path, symbol *key, symbol *value);
t_max_err pathcache_exportmetadata(const char *name, int16_t path);
t_max_err pathcache_importmetadata(const char *name, int16_t path);
t_max_err pathcache_object_typed(void *x, symbol *s, t_atom_long argc, atom *argv);
t_max_err pathcache_object_addinternal(void *x);
t_max_err pathcache_addvirtual(const char *name, symbol *kind);
t_max_err pathcache_role_define(symbol *kind, t_atom_long showextension);
t_max_err pathcache_role_add(symbol *kind, symbol *role);
t_max_err pathcache_addfolder(int16_t path);
t_max_err pathcache_addfile(const char *name, int16_t path);
t_max_err pathcache_removefolder(int16_t path);
t_max_err pathcache_getfiltered_kinds(t_atom_long *count, symbol ***kinds);
t_max_err pathcache_getfilepath(const char *name, int16_t *path);
t_max_err pathcache_gettypekey(symbol *suffix, symbol *type, symbol **key);

// Utilities of that interface that do work.
void pathcache_getFCC_from_long(char *dst, t_fourcc code);
t_fourcc pathcache_getlong_from_FCC(const char *text);
t_max_err pathcache_stringtodate(const char *text, uint32_t *seconds);
void pathcache_datetostring(uint32_t seconds, char *text);
const char *pathcache_getsuffix(const char *name, const char *base);
char *pathcache_stripwhitespace(char *text);
void pathcache_escape(char *dst, const char *text);

TYX_END_DECLS

namespace tyx::files {

// Replaces the cache of the path layer (null: none) and returns the old one,
// which the caller then owns.
pathcache_fast *path_setcache(pathcache_fast *cache);
// The cache as it stands: null while it waits to be built at its first use
// (path_getcache builds it then, from the whole search list).
pathcache_fast *path_builtcache();

} // namespace tyx::files
