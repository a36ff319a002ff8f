// Compiling a graph into its program, running a vector, and swapping a
// running program for one without a freed object.
#include "chain.h"

#include <cstdarg>
#include <cstring>
#include <queue>
#include <thread>
#include <unordered_map>

#include "registry.h"

namespace tyxaudio {

namespace {

// The program being built by the "dsp" calls of a compile, the object whose
// "dsp" runs, and the thread compiling (one compile at a time, under the
// registry's lock). No thread-local storage: the framework is loaded and
// unloaded at run time, and a thread's storage of an unloaded library is
// left dangling in the thread's records.
struct building {
    program *p = nullptr;
    object *owner = nullptr;
    std::atomic<std::thread::id> on{};
} g_building;

// The sum of several outlets' vectors into one inlet's vector:
// w[1] out, w[2] n, w[3] count, w[4..] the vectors.
t_int *sum_perform(t_int *w)
{
    auto *out = reinterpret_cast<float *>(w[1]);
    auto n = int32_t(w[2]);
    auto count = int32_t(w[3]);
    const auto *first = reinterpret_cast<const float *>(w[4]);
    std::memcpy(out, first, sizeof(float) * size_t(n));
    for (int32_t k = 1; k < count; k++) {
        const auto *in = reinterpret_cast<const float *>(w[4 + k]);
        for (int32_t i = 0; i < n; i++)
            out[i] += in[i];
    }
    return w + 3 + count + 1;
}

void append(program &p, t_perfroutine fn, object *owner, const std::vector<t_int> &args)
{
    call c{fn, p.words.size(), int32_t(args.size()), owner};
    p.words.push_back(reinterpret_cast<t_int>(fn));
    p.words.insert(p.words.end(), args.begin(), args.end());
    p.calls.push_back(c);
}

// Waits until no vector that may have loaded the program stored before this
// call is still running. A vector counts itself started before it loads the
// program, so one that saw the old program is among those started by now.
void wait_boundary(graph &g)
{
    // A routine that frees an object must not wait for its own vector.
    if (g.vector_thread.load(std::memory_order_relaxed) == std::this_thread::get_id())
        return;
    uint64_t s = g.started.load();
    while (g.finished.load() < s)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

void swap_program(graph &g, program *next)
{
    program *old = g.running.exchange(next);
    wait_boundary(g);
    delete old;
}

struct node {
    object *obj;
    int32_t nin, nout;
    std::vector<std::vector<int32_t>> sources; // per inlet: indices into edges
    std::vector<bool> out_used;
    size_t out_at = 0; // its first output vector in storage
};

} // namespace

int32_t graph_compile(graph &g)
{
    // The old chain stops before the vectors it reads are reallocated.
    swap_program(g, nullptr);
    for (auto &c : g.captures)
        c.from = nullptr;
    for (auto &o : g.outputs)
        o.from = nullptr;

    std::vector<node> nodes;
    std::unordered_map<object *, size_t> index;
    for (object *x : g.objects) {
        int32_t nin = registry_inlets(x);
        if (nin < 0 || index.count(x))
            continue;
        index[x] = nodes.size();
        auto nout = int32_t(outlet_count(x));
        nodes.push_back({x, nin, nout, std::vector<std::vector<int32_t>>(size_t(nin)),
                         std::vector<bool>(size_t(nout > 0 ? nout : 0)), 0});
    }
    std::vector<std::vector<size_t>> feeds(nodes.size());
    std::vector<int32_t> indegree(nodes.size(), 0);
    for (size_t e = 0; e < g.edges.size(); e++) {
        const edge &ed = g.edges[e];
        auto s = index.find(ed.src), d = index.find(ed.dst);
        if (s == index.end() || d == index.end())
            continue;
        node &src = nodes[s->second], &dst = nodes[d->second];
        if (ed.outlet < 0 || ed.outlet >= src.nout || ed.inlet < 0 || ed.inlet >= dst.nin)
            continue;
        dst.sources[size_t(ed.inlet)].push_back(int32_t(e));
        src.out_used[size_t(ed.outlet)] = true;
        feeds[s->second].push_back(d->second);
        indegree[d->second]++;
    }
    auto use = [&](object *obj, int32_t outlet) {
        auto s = index.find(obj);
        if (s != index.end() && outlet >= 0 && outlet < nodes[s->second].nout)
            nodes[s->second].out_used[size_t(outlet)] = true;
    };
    for (auto &c : g.captures)
        use(c.obj, c.outlet);
    for (auto &o : g.outputs)
        use(o.obj, o.outlet);

    // Each object after those that feed it; of those ready, the first added.
    std::priority_queue<size_t, std::vector<size_t>, std::greater<>> ready;
    for (size_t i = 0; i < nodes.size(); i++)
        if (!indegree[i])
            ready.push(i);
    std::vector<size_t> order;
    while (!ready.empty()) {
        size_t i = ready.top();
        ready.pop();
        order.push_back(i);
        for (size_t d : feeds[i])
            if (--indegree[d] == 0)
                ready.push(d);
    }
    if (order.size() < nodes.size()) {
        for (size_t i = 0; i < nodes.size(); i++)
            if (indegree[i]) {
                error("dsp: the signal cords loop through %s; no signal runs",
                      object_classname(nodes[i].obj)->s_name);
                break;
            }
        g.storage.clear();
        g.zeroed = 0;
        g.zeros = nullptr;
        return -1;
    }

    // The vectors: outputs and the zero vector, then the sums.
    const auto vs = size_t(g.vs);
    size_t outputs = 0, sums = 0;
    for (node &n : nodes) {
        n.out_at = outputs;
        outputs += size_t(n.nout) * vs;
        for (auto &src : n.sources)
            if (src.size() > 1)
                sums += vs;
    }
    g.storage.assign(outputs + vs + sums, 0.0f);
    g.zeroed = outputs + vs;
    g.zeros = g.storage.data() + outputs;
    float *next_sum = g.zeros + vs;
    auto outvec = [&](const edge &ed) {
        const node &src = nodes[index[ed.src]];
        return g.storage.data() + src.out_at + size_t(ed.outlet) * vs;
    };

    auto *p = new program;
    static symbol *const s_dsp = gensym("dsp");
    for (size_t i : order) {
        node &n = nodes[i];
        size_t count = size_t(n.nin + n.nout);
        std::vector<t_signal> records(count);
        std::vector<t_signal *> sp(count);
        std::vector<int16_t> connected(count, 0);
        for (int32_t k = 0; k < n.nin; k++) {
            auto &src = n.sources[size_t(k)];
            float *vec = g.zeros;
            if (src.size() == 1) {
                vec = outvec(g.edges[size_t(src[0])]);
            } else if (src.size() > 1) {
                vec = next_sum;
                next_sum += vs;
                std::vector<t_int> args = {reinterpret_cast<t_int>(vec), t_int(vs),
                                           t_int(src.size())};
                for (int32_t e : src)
                    args.push_back(reinterpret_cast<t_int>(outvec(g.edges[size_t(e)])));
                append(*p, sum_perform, n.obj, args);
            }
            records[size_t(k)] = {g.vs, vec, float(g.sr)};
            connected[size_t(k)] = src.empty() ? 0 : 1;
        }
        for (int32_t k = 0; k < n.nout; k++) {
            size_t r = size_t(n.nin + k);
            records[r] = {g.vs, g.storage.data() + n.out_at + size_t(k) * vs, float(g.sr)};
            connected[r] = n.out_used[size_t(k)] ? 1 : 0;
        }
        for (size_t r = 0; r < count; r++)
            sp[r] = &records[r];
        method dsp = zgetfn(n.obj, s_dsp);
        if (!dsp)
            continue;
        g_building.p = p;
        g_building.owner = n.obj;
        g_building.on.store(std::this_thread::get_id());
        reinterpret_cast<void (*)(object *, t_signal **, int16_t *)>(dsp)(n.obj, sp.data(),
                                                                          connected.data());
        g_building.on.store(std::thread::id());
        g_building.p = nullptr;
        g_building.owner = nullptr;
    }
    auto from = [&](object *obj, int32_t outlet) -> float * {
        auto s = index.find(obj);
        if (s == index.end() || outlet < 0 || outlet >= nodes[s->second].nout)
            return nullptr;
        return g.storage.data() + nodes[s->second].out_at + size_t(outlet) * vs;
    };
    for (auto &c : g.captures)
        c.from = from(c.obj, c.outlet);
    for (auto &o : g.outputs)
        o.from = from(o.obj, o.outlet);
    g.running.store(p);
    return 0;
}

void graph_vector(graph &g)
{
    uint64_t mine = g.started.fetch_add(1) + 1;
    // Read back only by this thread: no ordering needed.
    g.vector_thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    program *p = g.running.load();
    if (p) {
        std::memset(g.storage.data(), 0, sizeof(float) * g.zeroed);
        t_int *words = p->words.data();
        for (const call &c : p->calls) {
            t_int *w = words + c.at;
            t_int *back = c.fn(w);
            // The next routine's words are known: a wrong answer cannot derail
            // the chain, but it is a fault of the class, said once a graph.
            if (back != w + c.n + 1 && !g.wrong_return_said.exchange(true))
                error("dsp: a perform routine of %s returned a wrong address",
                      object_classname(c.owner)->s_name);
        }
    }
    for (auto &c : g.captures) {
        if (c.from && p)
            c.data.insert(c.data.end(), c.from, c.from + g.vs);
        else
            c.data.insert(c.data.end(), size_t(g.vs), 0.0f);
    }
    g.vector_thread.store(std::thread::id(), std::memory_order_relaxed);
    // What the vector did is seen by whoever sees it finished.
    g.finished.store(mine, std::memory_order_release);
}

void graph_remove(graph &g, object *x)
{
    bool had = false;
    for (size_t i = 0; i < g.objects.size();)
        if (g.objects[i] == x) {
            g.objects.erase(g.objects.begin() + long(i));
            had = true;
        } else {
            i++;
        }
    if (!had)
        return;
    std::erase_if(g.edges, [x](const edge &e) { return e.src == x || e.dst == x; });
    program *old = g.running.load();
    if (!old)
        return;
    // The same program less the object's routines: its outputs stay zero.
    auto *next = new program;
    for (const call &c : old->calls) {
        if (c.owner == x)
            continue;
        std::vector<t_int> args(old->words.begin() + long(c.at + 1),
                                old->words.begin() + long(c.at + 1 + size_t(c.n)));
        append(*next, c.fn, c.owner, args);
    }
    swap_program(g, next);
}

void graph_stop(graph &g) { swap_program(g, nullptr); }

void graph_waitvector(graph &g) { wait_boundary(g); }

} // namespace tyxaudio

using namespace tyxaudio;

extern "C" __attribute__((visibility("default"))) void dsp_add(t_perfroutine f, int n, ...)
{
    if (g_building.on.load() != std::this_thread::get_id() || !g_building.p) {
        error("dsp_add: called outside a signal chain build");
        return;
    }
    if (!f || n < 0) {
        error("dsp_add: bad routine or argument count %d", n);
        return;
    }
    std::vector<t_int> args(static_cast<size_t>(n));
    va_list ap;
    va_start(ap, n);
    for (int i = 0; i < n; i++)
        args[size_t(i)] = va_arg(ap, t_int);
    va_end(ap);
    append(*g_building.p, f, g_building.owner, args);
}
