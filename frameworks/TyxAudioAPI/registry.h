// The framework's process-wide records: the signal objects alive (each with
// its number of signal inlets) and the graphs made, under one lock taken on
// the threads that build and free (never by a thread running vectors).
#pragma once

#include <mutex>
#include <vector>

#include "chain.h"

// What a dspx_graph handle holds.
struct dspx_graph {
    tyxaudio::graph g;
};

namespace tyxaudio {

std::mutex &registry_lock();
// The signal inlets of x, or -1 when x is no signal object. Under the lock.
int32_t registry_inlets(object *x);
// Every signal object alive. Takes the lock.
std::vector<object *> registry_signalobjects();
void registry_addgraph(graph *g);
void registry_removegraph(graph *g);
// The graphs made. Under the lock.
const std::vector<graph *> &registry_graphs();
// Frees every graph and forgets every signal object.
void registry_putback();
// Stops signal processing in the application, frees the object bound to
// "dsp" and forgets the pre-process functions. Not under the lock.
void dspobject_putback();

} // namespace tyxaudio
