/* File watchers: an owner object is told when a file or a folder changes on
 * disk, through its "filechanged" method (argument type A_CANT), called on the
 * main thread with the file name (empty for a folder) and the path id:
 *
 *     void filechanged(t_myobject *x, const char *name, t_atom_long path);
 *
 * A file is polled by its modification date every 1500 milliseconds; a folder
 * is watched by the system's change notices, each confirmed by the folder's
 * modification date. Dates have a resolution of one second. A watcher is
 * freed with object_free.
 */
#ifndef TYX_FILEWATCHER_H
#define TYX_FILEWATCHER_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* A new idle watcher: of the folder `name` inside `path` when that is a folder
 * (not a package), else of the file `name` in `path`; an empty name watches
 * the folder `path` itself. */
void *filewatcher_new(void *owner, int16_t path, const char *name);
/* Starts watching; nothing for a collective volume. */
void filewatcher_start(void *watcher);
/* Stops watching; the watcher may be started again. */
void filewatcher_stop(void *watcher);

TYX_END_DECLS

#endif
