// Stand-in for the built-in classes' load-time queue (see
// loadqueue_standin.cpp).
#pragma once

namespace tyx::patcher {

void loadqueue_add(void *o);
// A freed object leaves the queue.
void loadqueue_remove(void *o);
void loadqueue_clear();
void loadqueue_run();

} // namespace tyx::patcher
