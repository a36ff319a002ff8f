// Stand-in for the built-in classes' load-time queue (see
// loadqueue_standin.cpp), registered by the patcher model's start-up into
// the patcher model and the loader until the built-in classes replace it.
#pragma once

#include "tyx/types.h"

namespace tyx::patcher {

void loadqueue_standin_add(object *o);
// A freed object leaves the queue.
void loadqueue_standin_remove(object *o);
void loadqueue_standin_clear();
void loadqueue_standin_run();

} // namespace tyx::patcher
