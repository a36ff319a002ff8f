// The outlet's internals shared by its sources: outlets.cpp (the class, making,
// freeing and counting outlets), connections.cpp (connecting, disconnecting,
// monitors), routes.cpp (what a send walks) and outlet_send.cpp (sending,
// substitution).
#pragma once

#include "kernel/messages/dispatch_internal.h"
#include "kernel/messages/inout_internal.h"
#include "tyx/dispatch.h"

namespace tyx::outlets {

// The do-nothing function the method lookups give for a missing method.
const method k_nullfn = reinterpret_cast<method>(nullfn);

// Caches on a connection node the receiver's method for the outlet's type.
void cache_method(outlet *x, dll *n);

// Disconnects every outlet still connected to the receiver. Call inside the
// timer region.
void leave_feeders(void *receiver);
// False when no receiver but inlets has outlets connected to it (then
// leave_feeders has nothing to do); read without the region.
bool may_have_feeders();
// As may_have_feeders for one object: false also when no receiver of its
// class was ever connected to.
bool may_have_feeders(void *receiver);

// outlet_rm, with the route made again (or not: the outlet is being freed and
// its route was dropped). Timer region held.
void disconnect(outlet *x, void *receiver, bool remake);

// ---- routes (timer region held for all but route_init)

// The route kind of an outlet type.
int32_t route_kind_of(symbol *type);
// A new outlet without connections: sends walk nothing.
void route_init(outlet *x);
// Makes what sends walk from the outlet's connections as they are now; what
// it replaces is freed now or once no send may walk it any more. False (the
// old kept) when out of memory.
bool route_refresh(outlet *x);
// Marks the connection dead wherever a send may find it, so that a send
// passes it over; before the node is unlinked. Own: one of the outlet's own
// connections while it holds a substitute's.
void route_kill(outlet *x, dll *n, bool own = false);
// Sends through the outlet walk nothing from now on (it is being freed).
void route_drop(outlet *x);

// Ends a substitution for the outlet: its own connections, type and cache
// words come back (and its route is made again when one of its connections
// went meanwhile).
void loan_return(outlet *x);

// The functions a route of a number kind holds for a dead connection or one
// without a method (they do nothing), and for a connection with a monitor or
// a converting method (called with the node).
method noop_for(int32_t kind);
method shim_for(int32_t kind);

} // namespace tyx::outlets
