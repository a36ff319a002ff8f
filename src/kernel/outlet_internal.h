// The outlet's internals shared by its sources: outlets.cpp (the class, making,
// freeing and counting outlets), connections.cpp (connecting, disconnecting,
// monitors) and outlet_send.cpp (sending, substitution).
#pragma once

#include "kernel/dispatch_internal.h"
#include "kernel/inout_internal.h"
#include "tyx/dispatch.h"

namespace tyx::outlets {

// The do-nothing function the method lookups give for a missing method.
const method k_nullfn = reinterpret_cast<method>(nullfn);

// Caches on a connection node the receiver's method for the outlet's type.
void cache_method(outlet *x, dll *n);

// Frees the connections removed while the outlet sent, once no send through
// it runs any more.
void bury(outlet *x);

// Disconnects every outlet still connected to the receiver. Call inside the
// timer region.
void leave_feeders(void *receiver);

} // namespace tyx::outlets
