/* File kinds: named classes of files such as "patcher" or "helpfile", each
 * defined by the suffix and type pairs that belong to it. A kind may have
 * child kinds, each tied to the name of the folder that holds its files.
 */
#ifndef TYX_FILEKIND_H
#define TYX_FILEKIND_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The type codes of the kind's own pairs, in order: a new array in *types
 * (freed with sysmem_freeptr when *allocated is set). -1 when there is no
 * such kind. */
t_max_err filekind_getfiletypes(symbol *kind, t_atom_long *count, t_fourcc **types,
                                char *allocated);
/* The kind's name of a file; -1 with "folder" or "file" when it has none. */
t_max_err filekind_getname(const char *name, int16_t path, symbol **kind);

TYX_END_DECLS

#endif
