// The offline test interface: graphs built by hand or from a patcher, compiled
// and run on the caller's thread.
#include "tyx/dspx.h"

#include <algorithm>
#include <vector>

#include "registry.h"
#include "tyx/critical.h"

#define TYXAUDIO_EXPORT extern "C" __attribute__((visibility("default")))

using namespace tyxaudio;

namespace {

bool has(const graph &g, object *x)
{
    return std::find(g.objects.begin(), g.objects.end(), x) != g.objects.end();
}

} // namespace

TYXAUDIO_EXPORT dspx_graph *dspx_graph_new(double sr, int32_t vs)
{
    if (vs < 1 || !(sr > 0))
        return nullptr;
    auto *d = new dspx_graph;
    d->g.sr = sr;
    d->g.vs = vs;
    std::lock_guard<std::mutex> hold(registry_lock());
    registry_addgraph(&d->g);
    return d;
}

TYXAUDIO_EXPORT void dspx_graph_free(dspx_graph *d)
{
    if (!d)
        return;
    // Stopped outside the lock: a clock running on the audio thread may be
    // freeing a signal object, which takes the lock, while this waits for
    // that thread to end.
    realtime_stop(d->g);
    std::lock_guard<std::mutex> hold(registry_lock());
    registry_removegraph(&d->g);
    graph_stop(d->g);
    delete d;
}

TYXAUDIO_EXPORT int32_t dspx_graph_add(dspx_graph *d, void *x)
{
    if (!d || !x)
        return -1;
    std::lock_guard<std::mutex> hold(registry_lock());
    auto *o = static_cast<object *>(x);
    if (registry_inlets(o) < 0 || has(d->g, o))
        return -1;
    d->g.objects.push_back(o);
    return 0;
}

TYXAUDIO_EXPORT int32_t dspx_graph_connect(dspx_graph *d, void *src, int32_t outlet, void *dst,
                                           int32_t inlet)
{
    if (!d || !src || !dst)
        return -1;
    std::lock_guard<std::mutex> hold(registry_lock());
    auto *s = static_cast<object *>(src), *t = static_cast<object *>(dst);
    if (!has(d->g, s) || !has(d->g, t))
        return -1;
    d->g.edges.push_back({s, outlet, t, inlet});
    return 0;
}

namespace {

// The patcher's signal objects and signal cords, then those of every patcher
// inside its boxes, each patcher once.
int32_t add_patcher(dspx_graph *d, object *p, std::vector<object *> &seen)
{
    if (std::find(seen.begin(), seen.end(), p) != seen.end())
        return 0;
    seen.push_back(p);
    int32_t added = 0;
    std::vector<object *> inside;
    for (object *b = jpatcher_get_firstobject(p); b;
         b = jbox_get_nextobject(reinterpret_cast<t_jbox *>(b))) {
        object *x = jbox_get_object(reinterpret_cast<t_jbox *>(b));
        if (dspx_graph_add(d, x) == 0)
            added++;
        t_atom_long i = 0;
        while (void *sub = x ? object_subpatcher(x, &i, nullptr) : nullptr)
            inside.push_back(static_cast<object *>(sub));
    }
    for (object *l = jpatcher_get_firstline(p); l; l = jpatchline_get_nextline(l)) {
        object *b1 = jpatchline_get_box1(l), *b2 = jpatchline_get_box2(l);
        if (!b1 || !b2)
            continue;
        // Cords of messages join objects that are not in the graph: refused.
        dspx_graph_connect(d, jbox_get_object(reinterpret_cast<t_jbox *>(b1)),
                           int32_t(jpatchline_get_outletnum(l)),
                           jbox_get_object(reinterpret_cast<t_jbox *>(b2)),
                           int32_t(jpatchline_get_inletnum(l)));
    }
    for (object *sub : inside)
        added += add_patcher(d, sub, seen);
    return added;
}

} // namespace

TYXAUDIO_EXPORT int32_t dspx_graph_patcher(dspx_graph *d, void *patcher)
{
    if (!d || !patcher)
        return -1;
    std::vector<object *> seen;
    return add_patcher(d, static_cast<object *>(patcher), seen);
}

TYXAUDIO_EXPORT int32_t dspx_output(dspx_graph *d, void *x, int32_t outlet, int32_t channel)
{
    // The thread running vectors reads the outputs: none is added meanwhile.
    if (!d || !x || channel < 0 || d->g.realtime_on.load())
        return -1;
    std::lock_guard<std::mutex> hold(registry_lock());
    d->g.outputs.push_back({static_cast<object *>(x), outlet, channel, nullptr});
    return 0;
}

TYXAUDIO_EXPORT int32_t dspx_capture(dspx_graph *d, void *x, int32_t outlet)
{
    // The thread running vectors walks the captures: none is added meanwhile.
    if (!d || !x || d->g.realtime_on.load())
        return -1;
    std::lock_guard<std::mutex> hold(registry_lock());
    d->g.captures.push_back({static_cast<object *>(x), outlet, nullptr, {}});
    return 0;
}

TYXAUDIO_EXPORT int32_t dspx_compile(dspx_graph *d)
{
    // Built again only while no thread runs its vectors.
    if (!d || d->g.realtime_on.load())
        return -1;
    // The objects' "dsp" methods may register and attach (the kernel's global
    // region), and the kernel frees objects inside that region, their free
    // reaching this lock: the region is always taken first.
    critical_enter(nullptr);
    int32_t r = 0;
    {
        std::lock_guard<std::mutex> hold(registry_lock());
        r = graph_compile(d->g);
    }
    critical_exit(nullptr);
    return r;
}

TYXAUDIO_EXPORT int32_t dspx_realtime_start(dspx_graph *d)
{
    return d ? realtime_start(d->g, true) : -1;
}

TYXAUDIO_EXPORT int32_t dspx_realtime_startclock(dspx_graph *d)
{
    return d ? realtime_start(d->g, false) : -1;
}

TYXAUDIO_EXPORT int32_t dspx_realtime_ondevice(dspx_graph *d)
{
    return d && realtime_ondevice(d->g) ? 1 : 0;
}

TYXAUDIO_EXPORT int32_t dspx_realtime_stop(dspx_graph *d)
{
    if (!d)
        return -1;
    realtime_stop(d->g);
    return 0;
}

TYXAUDIO_EXPORT int32_t dspx_run(dspx_graph *d, int32_t n)
{
    if (!d || n < 0 || d->g.realtime_on.load())
        return -1;
    for (int32_t i = 0; i < n; i++)
        graph_vector(d->g);
    return 0;
}

TYXAUDIO_EXPORT const float *dspx_captured(dspx_graph *d, void *x, int32_t outlet, int32_t *count)
{
    if (count)
        *count = 0;
    if (!d)
        return nullptr;
    for (auto &c : d->g.captures)
        if (c.obj == x && c.outlet == outlet) {
            if (count)
                *count = int32_t(c.data.size());
            return c.data.data();
        }
    return nullptr;
}

TYXAUDIO_EXPORT int32_t dspx_routines(dspx_graph *d)
{
    program *p = d ? d->g.running.load() : nullptr;
    return p ? int32_t(p->calls.size()) : 0;
}
