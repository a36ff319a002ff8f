/* The patcher: the document of a running patch, class "jpatcher" in "nobox".
 * Its record belongs to the patcher model; plug-ins reach a patcher through
 * its attributes and messages.
 */
#ifndef TYX_JPATCHER_H
#define TYX_JPATCHER_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* 1 when the object is a patcher, else 0 (also for null). */
t_atom_long jpatcher_is_patcher(void *x);
/* The file version this system writes: 1. */
t_atom_long jpatcher_get_currentfileversion(void);
/* The patcher's "fileversion", which it holds at the current version once
 * built from a dictionary. */
char jpatcher_get_fileversion(void *patcher);

TYX_END_DECLS

#endif
