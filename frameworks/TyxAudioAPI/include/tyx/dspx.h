/* The offline test interface of the TyxAudioAPI framework: a signal graph of
 * signal objects (added one by one or taken from a patcher's boxes and
 * cords), compiled into a chain and rendered on the caller's thread, vector
 * by vector, deterministically. Captures keep what an outlet carried.
 *
 * Each call answers 0 or a negative error code, or null when there is
 * nothing to answer.
 */
#ifndef TYX_DSPX_H
#define TYX_DSPX_H

#include "tyx/tyxaudio.h"

TYX_BEGIN_DECLS

typedef struct dspx_graph dspx_graph;

/* A graph at that sample rate and vector size (null when vs < 1 or sr <= 0). */
dspx_graph *dspx_graph_new(double sr, int32_t vs);
void dspx_graph_free(dspx_graph *g);
/* Adds a signal object (refused, -1, for any other object or one added before). */
int32_t dspx_graph_add(dspx_graph *g, void *x);
/* Connects signal outlet `outlet` of src to signal inlet `inlet` of dst. */
int32_t dspx_graph_connect(dspx_graph *g, void *src, int32_t outlet, void *dst, int32_t inlet);
/* Adds every signal object of the patcher's boxes and every cord between a
 * signal outlet and a signal inlet of them, then the same of every patcher
 * inside its boxes (subpatchers), each patcher once; answers the number of
 * objects added, or -1 without a patcher. Signals do not cross a
 * subpatcher's inlets and outlets. */
int32_t dspx_graph_patcher(dspx_graph *g, void *patcher);
/* Keeps what outlet `outlet` of x carries, vector after vector. */
int32_t dspx_capture(dspx_graph *g, void *x, int32_t outlet);
/* Builds the chain: sorts the objects so that each runs after those that feed
 * it and calls each one's "dsp". A loop of signal cords is reported and the
 * graph stays silent (-1). */
int32_t dspx_compile(dspx_graph *g);
/* Runs n vectors of the compiled chain (refused while it runs in real time). */
int32_t dspx_run(dspx_graph *g, int32_t n);
/* Plays what outlet `outlet` of x carries on channel `channel` (0 left, 1
 * right) of the audio device in real time; outlets on one channel are summed. */
int32_t dspx_output(dspx_graph *g, void *x, int32_t outlet, int32_t channel);
/* The real-time mode: the machine's audio output device, where one opens at
 * the graph's sample rate, runs the scheduler (taking it over through the
 * record of "__takeover") and then a vector, once every vs / sr seconds,
 * until stopped; the scheduler is then given back. Without a device that
 * opens, one console line says so and a thread of the graph's own does the
 * same on a dummy clock. Meanwhile the graph is not compiled again and takes
 * no new capture or output; read captures once it has stopped. */
int32_t dspx_realtime_start(dspx_graph *g);
/* The same always on the dummy clock. */
int32_t dspx_realtime_startclock(dspx_graph *g);
int32_t dspx_realtime_stop(dspx_graph *g);
/* 1 while the real-time mode runs on an audio device, else 0. */
int32_t dspx_realtime_ondevice(dspx_graph *g);
/* What the capture of that outlet holds, and its sample count. */
const float *dspx_captured(dspx_graph *g, void *x, int32_t outlet, int32_t *count);
/* The number of routines in the running chain, the sums of inlets fed by
 * several outlets among them. */
int32_t dspx_routines(dspx_graph *g);

TYX_END_DECLS

#endif
