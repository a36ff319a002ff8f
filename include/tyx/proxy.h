/* Proxies: receivers behind inlets that forward any message to their owner
 * and let the owner ask through which inlet the current message came.
 *
 * One mutex guards every proxy's entry stack and current-inlet field; it is
 * never held while an owner runs, so proxies may be entered again from the
 * owner, from other proxies and from other threads.
 */
#ifndef TYX_PROXY_H
#define TYX_PROXY_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Makes a proxy standing for inlet number num and an inlet at the head of
 * the owner's chain that takes any message and passes it to the proxy. The
 * 32-bit field at where (may be null) holds the number while a message
 * passes; it is set to 0 here. Returns the proxy. */
void *proxy_new(void *owner, t_atom_long num, int32_t *where);
/* The number of the inlet through which the current message entered the
 * owner on the calling thread; 0 for the leftmost. */
t_atom_long proxy_getinlet(void *owner);

TYX_END_DECLS

#endif
