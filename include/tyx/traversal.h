/* What kind of box or patcher an object is, the subpatchers of an object, and
 * a walk over every patcher of every window.
 */
#ifndef TYX_TRAVERSAL_H
#define TYX_TRAVERSAL_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Called for each patcher; a nonzero result ends the walk below it. */
typedef t_atom_long (*patcher_eachfun)(void *patcher, void *arg);

/* Does nothing. */
void helpstring(void *x, const char *text);
/* 1 when the object is a patcher, a patcher box, an object box; else 0
 * (also for null). */
t_atom_long ispatcher(void *x);
t_atom_long isbpatcher(void *x);
t_atom_long isnewex(void *x);
/* The object's subpatcher at *index, or null; *index is incremented whenever
 * the object has a "subpatcher" method. */
void *object_subpatcher(void *x, t_atom_long *index, void *arg);
/* Calls fn(patcher, arg) for every patcher of every window and each of their
 * subpatchers, each at most once. */
void patcher_eachdo(patcher_eachfun fn, void *arg);

TYX_END_DECLS

#endif
