// Internals of the search path lists and the file search: the lists
// themselves, building folders into them, the search flags, and the calls of
// the application (messages of the options object, start-up) that plug-ins
// do not reach.
#pragma once

#include <cstdint>

#include "tyx/path.h"

namespace tyx::files {

// The lists, head first. Published at start-up in the things of
// "__pathlist_search__", "__pathlist_startup__", "__pathlist_help__" and
// "__pathlist_default__".
enum pathlist_id { LIST_SEARCH, LIST_STARTUP, LIST_HELP, LIST_DEFAULT, LIST_SUPPORT, LIST_ACTION };
t_pathlink **pathlist_head(pathlist_id which);
inline t_pathlink *pathlist_first(pathlist_id which) { return *pathlist_head(which); }

// A new node, or null when out of memory.
t_pathlink *pathlink_new(int16_t path, int16_t key, int16_t parent, int16_t recursive);
// Appends a node unless its folder is on the list already; true when it was
// added. The caller frees a node that was not added, with pathlink_free. On
// the search list a new node gets its watcher and its folder's files go into
// the fast cache.
bool pathlist_append(t_pathlink **list, t_pathlink *node);
void pathlink_free(t_pathlink *node);
// Builds a folder into a list: the folder, and with `recursive` every plain
// subfolder at any depth whose name does not begin with "." and is not
// `skip`. A recursive build of a volume root is refused with an error.
void pathlist_build(t_pathlink **list, int16_t path, int16_t recursive, const char *skip);
// The same into the search list, done at the list's first use
// (pathlist_head): start-up's folders, so that a run that finds nothing by
// name does not walk them. True while such builds wait.
void pathlist_buildlater(int16_t path, int16_t recursive, const char *skip);
bool pathlist_searchwaiting();
// Sets the names under the folders waiting to be read on a thread of their
// own, which the first look-up that needs them waits for.
void pathlist_readahead();
// Whether a folder of this name could join the search list when the waiting
// builds are done: false when no folder under them has that name (their
// folders' names are read once, without the walk's watchers and file cache,
// and kept while the same builds wait). True may name a folder the build
// passes over.
bool pathlist_waitingmayhold(const char *name);
// The same for a file the file cache would find by this name (any item,
// folders too, whose name begins with the name's part before its first dot,
// ASCII case folded).
bool pathlist_waitingmayholdfile(const char *name);
// Runs fn once the search list holds start-up's folders: at once, or right
// after they are built and before the list is read.
void pathlist_whenbuilt(void (*fn)());
// The list's head as it stands, without building what waits.
t_pathlink **pathlist_slot(pathlist_id which);
// Removes the nodes that match; on the search list their folders leave the
// fast cache and their watchers go.
void pathlist_removeif(t_pathlink **list, bool (*match)(const t_pathlink *, void *), void *data);
void pathlist_clear(t_pathlink **list);
// A count that grows at every change to what a search by name can find
// outside the default folder: a list other than the default one, the fast
// cache, the open collectives. An answer remembered from a search holds while
// the count stays the same (the default folder is part of its key).
uint64_t path_searchgeneration();
void path_searchchanged();
// The position of a folder on the search list, from 0; a large number when
// it is not on it.
int32_t pathlist_searchrank(int16_t path);
t_pathlink *pathlist_find(t_pathlink *list, int16_t path);

// What makes the watcher of a search folder: the file watcher installs its
// maker here, called with the folder and the owner to tell. Unset, no folder
// is watched. The watcher is freed with object_free when its node goes.
using watcher_maker = void *(*)(int16_t path, void *owner);
watcher_maker pathlist_setwatchermaker(watcher_maker maker);

// The object that hears of changes in search folders (class "path_watch").
void *pathwatch_object();
void pathwatch_init();

// Search flags: collective-exclusive searching ("searchformissingfiles" 0)
// and slow but complete searching ("useslowbutcompletesearching").
void path_setcollectiveexclusive(bool on);
bool path_collectiveexclusive();
void path_setslowsearch(bool on);
// Set before start-up (the application sets it): start-up's search folders
// are walked at the first use of the search list, not at start-up, so that
// a start-up costs the same whatever the application's folder holds.
void path_setsearchlater(bool on);
bool path_slowsearch();

// The single-application mode of the application bundle, asked once by
// path_init; the layer that owns the mode registers its test before the
// start-up chain runs. Unregistered: the normal mode.
using singlecheck_fun = bool (*)();
void path_setsinglecheck(singlecheck_fun check);
void path_readsinglemode();
bool path_singleapp();

// The search lists at the end of path_init.
void searchlists_init();

// The path slots' refresh of the File Preferences window, which the table
// windows register. Unregistered: nothing is refreshed.
using filepreferences_fun = void (*)();
filepreferences_fun path_setfilepreferencesupdate(filepreferences_fun update);

} // namespace tyx::files

TYX_BEGIN_DECLS

int16_t path_removenamed(t_atom_long kind, const char *pathname);
int16_t path_restoredefault(int16_t path);
int16_t path_setdefaultlist(t_pathlink *list);
int16_t path_inlist(t_pathlink *list, int16_t path);
t_handle path_tobuffer(t_pathlink *list);
void path_printlist(t_pathlink *list);
void path_printnamed(const char *name);

symbol *path_getpreflabel(int16_t kind, int16_t slot, symbol **label);
t_atom_long path_getprefflags(int16_t kind, int16_t slot, t_atom_long *flags);
int16_t path_getprefsize(int16_t kind);
void path_saveprefpaths(void);
void path_getprefpaths(void);
void path_setpermanent(void);

// Messages of the options object.
void path_setsearchpath(void *x, symbol *s, t_atom_long argc, atom *argv);
void path_sethelppath(void *x, symbol *s);
void path_setactionpath(void *x, symbol *s);
void path_sendapppath(void *x, symbol *s);
void path_test(void *x, symbol *s, t_atom_long n);

// Lookups.
int16_t path_findfile(char *name, int16_t path, t_fourcc *type, const t_fourcc *types,
                      int16_t ntypes, t_fourcc creator, int16_t resolve, int16_t *outpath);
int16_t path_searchfilelist(t_pathlink *list, char *name, int16_t *path, t_fourcc *type,
                            const t_fourcc *types, int16_t ntypes, t_fourcc creator,
                            int16_t resolve);
int16_t path_pathlistextendedsearch(t_pathlink *list, char *name, int16_t *path, t_fourcc *type,
                                    const t_fourcc *types, int16_t ntypes, int16_t resolve);
int16_t path_extendedsearch(char *name, int16_t path, t_fourcc *type, const t_fourcc *types,
                            int16_t ntypes);
typedef void (*path_applyfun)(const char *name, int16_t path);
int16_t path_apply(path_applyfun fn, const char *name, int16_t path, const t_fourcc *types,
                   int16_t ntypes);
int16_t path_tourl(const char *name, char *buf);
int16_t locateanyfile(char *name, char *buf, int16_t *path);

TYX_END_DECLS
