/* The load-time queue: the patchers finished during one load, each sent
 * "loadbang" and then "clean" in the order they were queued once the
 * outermost load is over. An object takes part by answering
 * "setnextloadbang" (object) and "getnextloadbang" (object *out): the queue
 * is linked through the objects themselves.
 */
#ifndef TYX_LOADBANG_H
#define TYX_LOADBANG_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Puts the object at the head of the queue. */
void loadbang_queueobject(void *x);
/* Runs the queue, oldest first, and empties it. */
void loadbang_dequeue(void);

TYX_END_DECLS

#endif
