// Signal objects: their set-up and signal inlets, the "signal" method of
// their classes, their leaving every chain when freed, the framework's blocks,
// and the framework's records with their shut-down.
#include <algorithm>
#include <new>
#include <unordered_map>
#include <vector>

#include "buffer_internal.h"
#include "registry.h"

#define TYXAUDIO_EXPORT extern "C" __attribute__((visibility("default")))

namespace tyxaudio {

namespace {

// A signal object: its signal inlets and the proxies that stand for all but
// the leftmost, which z_dsp_free frees.
struct signal_object {
    int32_t inlets = 0;
    std::vector<void *> proxies;
};

// The framework's process-wide state; dsp_shutdown puts it back.
struct records {
    std::unordered_map<object *, signal_object> signal_objects;
    std::vector<graph *> graphs;
} g_records;

std::mutex s_lock; // locks stay outside the records

// The most signal inlets an object may have (its count is a 16-bit word).
constexpr t_atom_long k_most_inlets = 1024;

// Blocks from t_getbytes carry their size in a header of this many bytes,
// which keeps the block's own alignment at 16.
constexpr size_t k_header = 16;

// The "signal" method of a signal class. It marks the class as one that takes
// signals: the chain is built from the patcher's cords, not from messages, so
// a "signal" message itself changes nothing.
void signal_method(void *) {}

} // namespace

std::mutex &registry_lock() { return s_lock; }

int32_t registry_inlets(object *x)
{
    auto it = g_records.signal_objects.find(x);
    return it == g_records.signal_objects.end() ? -1 : it->second.inlets;
}

std::vector<object *> registry_signalobjects()
{
    std::lock_guard<std::mutex> hold(s_lock);
    std::vector<object *> all;
    all.reserve(g_records.signal_objects.size());
    for (const auto &[x, rec] : g_records.signal_objects)
        all.push_back(x);
    return all;
}

void registry_addgraph(graph *g) { g_records.graphs.push_back(g); }

void registry_removegraph(graph *g) { std::erase(g_records.graphs, g); }

const std::vector<graph *> &registry_graphs() { return g_records.graphs; }

void registry_putback()
{
    for (graph *g : g_records.graphs) {
        realtime_stop(*g);
        graph_stop(*g);
        delete g;
    }
    g_records.~records();
    new (&g_records) records();
}

} // namespace tyxaudio

using namespace tyxaudio;

TYXAUDIO_EXPORT void z_dsp_setup(t_pxobject *x, t_atom_long n)
{
    if (!x)
        return;
    if (n < 0 || n > k_most_inlets) {
        error("z_dsp_setup: %ld signal inlets out of range", long(n));
        n = n < 0 ? 0 : k_most_inlets;
    }
    x->z_in = 0;
    x->z_proxy = nullptr;
    x->z_disabled = 0;
    x->z_count = int16_t(n);
    x->z_misc = 0;
    // Each inlet made later stands left of those made before: the rightmost
    // first. The leftmost signal inlet is the object's own.
    signal_object rec;
    rec.inlets = int32_t(n);
    for (t_atom_long i = n - 1; i >= 1; i--)
        if (void *p = proxy_new(x, i, &x->z_in))
            rec.proxies.push_back(p);
    std::lock_guard<std::mutex> hold(s_lock);
    g_records.signal_objects[&x->z_ob] = std::move(rec);
}

TYXAUDIO_EXPORT void z_add_signalmethod(void)
{
    addmess(reinterpret_cast<method>(signal_method), "signal", A_CANT, 0);
}

TYXAUDIO_EXPORT void class_dspinit(mclass *c)
{
    if (c)
        class_addmethod(c, reinterpret_cast<method>(signal_method), "signal", A_CANT);
}

TYXAUDIO_EXPORT void z_dsp_free(t_pxobject *x)
{
    if (!x)
        return;
    std::vector<void *> proxies;
    {
        std::lock_guard<std::mutex> hold(s_lock);
        auto it = g_records.signal_objects.find(&x->z_ob);
        if (it == g_records.signal_objects.end())
            return;
        proxies = std::move(it->second.proxies);
        g_records.signal_objects.erase(it);
        for (graph *g : g_records.graphs)
            graph_remove(*g, &x->z_ob);
    }
    // Out of every chain now: its signal inlets go (the kernel frees inlets,
    // not the proxies behind them).
    for (void *p : proxies)
        freeobject(static_cast<object *>(p));
}

TYXAUDIO_EXPORT void *t_getbytes(size_t size)
{
    auto *base = static_cast<char *>(sysmem_newptr(t_atom_long(size + k_header)));
    if (!base)
        return nullptr;
    *reinterpret_cast<size_t *>(base) = size;
    return base + k_header;
}

TYXAUDIO_EXPORT void t_freebytes(void *block, size_t size)
{
    if (!block)
        return;
    char *base = static_cast<char *>(block) - k_header;
    size_t had = *reinterpret_cast<size_t *>(base);
    if (had != size)
        error("t_freebytes: a block of %zu bytes freed as %zu bytes", had, size);
    sysmem_freeptr(base);
}

// The framework's shut-down step: signal processing in the application stops,
// every graph stops and goes, and no object counts as a signal object any
// more, as when the framework was loaded.
TYXAUDIO_EXPORT void dsp_shutdown(void)
{
    dspobject_putback();
    // Real time stops outside the lock, as when a graph is freed.
    std::vector<graph *> graphs;
    {
        std::lock_guard<std::mutex> hold(s_lock);
        graphs = g_records.graphs;
    }
    for (graph *g : graphs)
        realtime_stop(*g);
    {
        std::lock_guard<std::mutex> hold(s_lock);
        registry_putback();
    }
    buffer_putback();
}
