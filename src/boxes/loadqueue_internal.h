// The load-time queue's calls that plug-ins do not reach (the public half is
// tyx/loadbang.h).
#pragma once

#include "tyx/loadbang.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// Drops the queue, unless it is running.
void loadbang_clearqueue(void);
// Takes an object that is being freed out of the queue, also while the
// queue runs.
void loadbang_deleteobject(void *x);
// Start-up: the queue into the patcher model (queue and unqueue a patcher)
// and the loader (clear and run).
void loadqueue_register(void);

TYX_END_DECLS
