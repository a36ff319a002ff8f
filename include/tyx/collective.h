/* Collectives: one file holding many files (patchers, plug-ins, media) with
 * a directory. An open collective is a volume: a path id from 10 upward under
 * which its entries are found and opened like the files of a folder.
 * Opening one normally also loads it: its patchers are opened, and they keep
 * it open while they exist.
 */
#ifndef TYX_COLLECTIVE_H
#define TYX_COLLECTIVE_H

#include "tyx/sysfile.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct xpcoll t_xpcoll;

/* Called for each patcher the collective loads, in place of bringing it to
 * the front: user data, the collective and the loaded object. */
typedef void (*xpcoll_clientcallback)(void *userdata, t_xpcoll *coll, void *loaded);

/* Opens a collective file ("ty@c") and reads its directory; with load nonzero
 * also loads it with the arguments. Null after "%s: error opening file" or
 * "%s: error %d making directory". */
t_xpcoll *xpcoll_open(const char *name, int16_t path, t_fourcc type, int16_t load, int16_t argc,
                      atom *argv);
/* A collective over a file handle already open, which it then owns (also when
 * it fails, closing it): types
 * "ty@c", "tyxc" and "tyfr" have a directory, any other type makes the whole
 * file one entry of that type and name, loaded with the collective. */
t_xpcoll *xpcoll_opensysfile(const char *name, t_fourcc type, t_filehandle f, int16_t load,
                             int16_t argc, atom *argv);
/* Loads the patchers of the collective: first the text entries whose names
 * begin with "init*", then the other entries marked to load. */
void xpcoll_load(t_xpcoll *coll, int16_t argc, atom *argv);
/* References: the last one dropped closes the collective. */
void xpcoll_reference(t_xpcoll *coll);
void xpcoll_dereference(t_xpcoll *coll);
void xpcoll_setclientcallback(t_xpcoll *coll, void *userdata, xpcoll_clientcallback fn);

TYX_END_DECLS

#endif
