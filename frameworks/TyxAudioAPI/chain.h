// The signal chain: a graph of signal objects and the cords between them,
// compiled into one program of perform routines that runs once a vector.
//
// All of a graph's vectors live in one block: first every output vector and
// the zero vector (the part zeroed before each vector), then the sums of the
// inlets fed by several outlets. An inlet fed by one outlet reads that
// outlet's vector; one fed by none reads the zero vector.
//
// The running program is swapped whole: the thread that runs vectors loads it
// at each vector boundary, and whoever takes an object out (z_dsp_free)
// stores a program without the object's routines, then waits until the vector
// that may still use the old one has ended before the old one goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "tyx/tyxapi.h"

#include "tyx/tyxaudio.h"

namespace tyxaudio {

struct call {
    t_perfroutine fn;
    size_t at; // index of the routine's word; its n arguments follow
    int32_t n;
    object *owner;
};

struct program {
    std::vector<t_int> words;
    std::vector<call> calls;
};

struct edge {
    object *src;
    int32_t outlet;
    object *dst;
    int32_t inlet;
};

struct capture {
    object *obj;
    int32_t outlet;
    float *from = nullptr; // the outlet's vector in the compiled chain, else none
    std::vector<float> data;
};

// An outlet played on a channel of the audio device in real time.
struct output {
    object *obj;
    int32_t outlet;
    int32_t channel;
    float *from = nullptr; // as for a capture
};

struct graph {
    double sr = 44100;
    int32_t vs = 64;
    std::vector<object *> objects;
    std::vector<edge> edges;
    std::vector<capture> captures;
    std::vector<output> outputs;
    std::vector<float> storage;
    size_t zeroed = 0; // floats zeroed at the start of storage each vector
    float *zeros = nullptr;
    std::atomic<program *> running{nullptr};
    std::atomic<uint64_t> started{0}, finished{0};
    std::atomic<bool> wrong_return_said{false};
    std::atomic<std::thread::id> vector_thread{}; // the thread running a vector, else none
    // The real-time mode's thread, while it runs.
    std::thread realtime;
    std::atomic<bool> realtime_on{false};
    void *rt = nullptr; // the real-time mode's own record while it runs
};

// Builds and starts the chain of the graph's objects: 0, or -1 when the
// cords make a loop (reported; the graph is then silent).
int32_t graph_compile(graph &g);
// Runs one vector of the running program on the calling thread.
void graph_vector(graph &g);
// Takes x out of the graph and out of its running program.
void graph_remove(graph &g, object *x);
// The real-time mode: the audio device's callbacks (when device is set and
// the machine has one that opens) or else a thread of the graph's own on the
// dummy clock run the scheduler (through the takeover record) and then a
// vector, once every vector's worth of time at the sample rate. Start
// answers -1 when it runs already.
int32_t realtime_start(graph &g, bool device);
// True while the real-time mode runs on an audio device.
bool realtime_ondevice(const graph &g);
void realtime_stop(graph &g);
// Stops the graph's program (waiting for its vector to end) and frees it.
void graph_stop(graph &g);
// Waits until the vector the graph runs now, if any, has ended.
void graph_waitvector(graph &g);

} // namespace tyxaudio
