// Worker pools: what the tests reach beyond the public half tyx/sysparallel.h.
#pragma once

#include "tyx/sysparallel.h"
#include "tyx/threads.h"

namespace tyx::sched {

// How a pool starts a slot's thread (systhread_create unless replaced; null
// puts it back). Returns the function it replaces. A slot whose thread cannot
// start has its worker run on the calling thread.
using sysparallel_threadcreatefn = t_max_err (*)(void *(*fn)(void *), void *arg, t_ptr_size,
                                                 t_atom_long, t_atom_long, systhread *out);
sysparallel_threadcreatefn sysparallel_setthreadcreate(sysparallel_threadcreatefn fn);

} // namespace tyx::sched
