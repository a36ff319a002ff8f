// Signal processing in the application: the audio object bound to "dsp"
// (class "dsp" in "nobox"), which "start" and "stop" switch on and off and
// "status" reports on, and the pre-process functions registered through the
// function published as the thing of "dsp_setpreprocess".
//
// "start" builds one chain of every signal object standing in a patcher: the
// top patcher of each, walked with the patchers inside its boxes, then runs it
// in real time (the audio device, else the dummy clock). A "start" while it
// runs builds the chain again, so objects made since join it. Both messages
// do their work on the main thread: sent from the audio thread (a clock
// firing there), they would wait for the thread they run on.
#include <algorithm>
#include <atomic>
#include <vector>

#include "tyx/dspx.h"

#include "realtime.h"
#include "registry.h"

#define TYXAUDIO_EXPORT extern "C" __attribute__((visibility("default")))

namespace tyxaudio {

namespace {

constexpr double k_sr = 44100;
constexpr int32_t k_vs = 64;

struct dspobject {
    object ob;
    dspx_graph *graph;
};

// One registration: the function and its argument, never changed once made.
struct preprocess {
    void (*fn)(void *);
    void *arg;
};
using preprocess_list = std::vector<preprocess>;

// The framework's application-level state; dsp_shutdown puts it back.
struct dsp_records {
    mclass *cls = nullptr;
    dspobject *bound = nullptr;
    // The list the thread running vectors reads, swapped whole; the lists
    // it replaced stay until the shut-down, as the thread may still read one.
    std::atomic<const preprocess_list *> preprocess{nullptr};
    std::vector<const preprocess_list *> lists;
} g_dsp;

std::mutex s_preprocess_lock; // registrations are made on the threads that build

void dsp_stopnow(dspobject *x)
{
    if (!x->graph)
        return;
    dspx_graph_free(x->graph);
    x->graph = nullptr;
}

// The top patchers of every signal object standing in a patcher.
std::vector<object *> top_patchers()
{
    static symbol *const s_patcher = gensym("#P");
    std::vector<object *> tops;
    for (object *o : registry_signalobjects()) {
        void *p = nullptr;
        if (object_obex_lookup(o, s_patcher, &p) != 0 || !p)
            continue;
        object *top = jpatcher_get_toppatcher(static_cast<object *>(p));
        if (!top)
            top = static_cast<object *>(p);
        if (std::find(tops.begin(), tops.end(), top) == tops.end())
            tops.push_back(top);
    }
    return tops;
}

void dsp_startnow(dspobject *x)
{
    dsp_stopnow(x);
    x->graph = dspx_graph_new(k_sr, k_vs);
    if (!x->graph)
        return;
    for (object *p : top_patchers())
        dspx_graph_patcher(x->graph, p);
    // A loop is said by the compile and the chain stays silent; time runs.
    dspx_compile(x->graph);
    dspx_realtime_start(x->graph);
}

void dsp_start(dspobject *x)
{
    defer(x, reinterpret_cast<method>(dsp_startnow), nullptr, 0, nullptr);
}

void dsp_stop(dspobject *x)
{
    defer(x, reinterpret_cast<method>(dsp_stopnow), nullptr, 0, nullptr);
}

void dsp_status(dspobject *x)
{
    if (!x->graph) {
        post("dsp: off");
        return;
    }
    const graph &g = x->graph->g;
    size_t objects = 0;
    {
        // Objects leave the graph as they are freed, on any thread.
        std::lock_guard<std::mutex> hold(registry_lock());
        objects = g.objects.size();
    }
    post("dsp: on, %ld signal objects, %g Hz, vector size %ld, %llu vectors, on %s", long(objects),
         g.sr, long(g.vs), static_cast<unsigned long long>(g.finished.load()),
         realtime_ondevice(g) ? "the audio device" : "the dummy clock");
}

void dsp_free(dspobject *x) { dsp_stopnow(x); }

void *dsp_new()
{
    auto *x = static_cast<dspobject *>(object_alloc(g_dsp.cls));
    if (x)
        x->graph = nullptr;
    return x;
}

// Published as the thing of "dsp_setpreprocess": fn(arg) runs once a vector
// in real time, before the scheduler's poll; a pair registered again counts
// once.
void dsp_setpreprocess(void (*fn)(void *), void *arg)
{
    if (!fn)
        return;
    std::lock_guard<std::mutex> hold(s_preprocess_lock);
    const preprocess_list *now = g_dsp.preprocess.load();
    auto *next = now ? new preprocess_list(*now) : new preprocess_list;
    for (const preprocess &p : *next)
        if (p.fn == fn && p.arg == arg) {
            delete next;
            return;
        }
    next->push_back({fn, arg});
    g_dsp.lists.push_back(next);
    g_dsp.preprocess.store(next);
}

} // namespace

void preprocess_run()
{
    if (const preprocess_list *l = g_dsp.preprocess.load())
        for (const preprocess &p : *l)
            p.fn(p.arg);
}

void dspobject_putback()
{
    symbol *s_dsp = gensym("dsp");
    if (g_dsp.bound) {
        if (s_dsp->s_thing == &g_dsp.bound->ob)
            s_dsp->s_thing = nullptr;
        object_free(g_dsp.bound);
    }
    symbol *s_pre = gensym("dsp_setpreprocess");
    if (s_pre->s_thing == reinterpret_cast<object *>(reinterpret_cast<void *>(&dsp_setpreprocess)))
        s_pre->s_thing = nullptr;
    for (const preprocess_list *l : g_dsp.lists)
        delete l;
    g_dsp.~dsp_records();
    new (&g_dsp) dsp_records();
}

} // namespace tyxaudio

using namespace tyxaudio;

// The framework's start-up step, once the kernel and the scheduler stand and
// before the transports are made: the class "dsp", its object bound to "dsp",
// and the pre-process registration published.
TYXAUDIO_EXPORT void dsp_init(void)
{
    if (g_dsp.bound)
        return;
    gensym("dsp_setpreprocess")->s_thing =
        reinterpret_cast<object *>(reinterpret_cast<void *>(&dsp_setpreprocess));
    if (!g_dsp.cls) {
        mclass *c = class_new("dsp", reinterpret_cast<method>(dsp_new),
                              reinterpret_cast<method>(dsp_free), sizeof(dspobject), nullptr, 0);
        if (!c)
            return;
        class_addmethod(c, reinterpret_cast<method>(dsp_start), "start", 0);
        class_addmethod(c, reinterpret_cast<method>(dsp_stop), "stop", 0);
        class_addmethod(c, reinterpret_cast<method>(dsp_status), "status", 0);
        class_register(gensym("nobox"), c);
        g_dsp.cls = c;
    }
    g_dsp.bound = static_cast<dspobject *>(dsp_new());
    if (g_dsp.bound)
        gensym("dsp")->s_thing = &g_dsp.bound->ob;
}
