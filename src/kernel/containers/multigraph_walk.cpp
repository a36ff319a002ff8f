// Walks over a dependency graph and the dependency order. Both run on
// explicit stacks, so that a long chain of nodes cannot use up the thread's
// stack.
#include "kernel/containers/multigraph_internal.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tyx/linklist.h"

namespace {

// The edge lists a walk in the given direction goes through.
linklist **edge_lists(multinode *n, bool up, int32_t *count)
{
    *count = up ? n->inletcount : n->outletcount;
    return up ? n->inlets : n->outlets;
}

bool has_edges(multinode *n, bool up) { return (up ? n->incount : n->outcount) > 0; }

struct walk_frame {
    multinode *node;
    int32_t port = 0;
    t_atom_long edge = 0;
};

} // namespace

extern "C" {

t_max_err multinode_iterfun(multinode *node, t_atom_long flags, multinode_fun fun, void *data)
{
    if (!node || !fun)
        return 0;
    const bool up = flags & MULTINODE_ITER_UP;
    const bool edges = flags & MULTINODE_ITER_EDGES;
    const bool give_data = !edges && (flags & MULTINODE_ITER_DATA);
    const bool unique = flags & MULTINODE_ITER_UNIQUE;
    const bool stop = flags & MULTINODE_ITER_STOPONTRUE;
    const bool shallow = flags & MULTINODE_ITER_SHALLOW;
    std::unordered_set<void *> visited;

    if ((flags & MULTINODE_ITER_SELF) && !edges) {
        void *thing = give_data ? node->data : node;
        if (unique)
            visited.insert(thing);
        if (fun(thing, data) && stop)
            return 0;
    }
    if (!has_edges(node, up))
        return 0;

    // The nodes on the path being walked: without the visited table a cycle
    // would lead round for ever, so a walk never enters a node twice on one
    // path.
    std::unordered_set<multinode *> on_path{node};
    std::vector<walk_frame> stack{{node}};
    while (!stack.empty()) {
        walk_frame &f = stack.back();
        int32_t ports;
        linklist **lists = edge_lists(f.node, up, &ports);
        auto *e = f.port < ports && lists && lists[f.port]
                      ? static_cast<multiedge *>(linklist_getindex(lists[f.port], f.edge))
                      : nullptr;
        if (!e) {
            if (f.port < ports) {
                f.port++;
                f.edge = 0;
                continue;
            }
            on_path.erase(f.node);
            stack.pop_back();
            continue;
        }
        f.edge++;
        multinode *next = up ? e->source : e->destination;
        void *thing = edges       ? static_cast<void *>(e)
                      : give_data ? (next ? next->data : nullptr)
                                  : static_cast<void *>(next);
        if (unique && !visited.insert(thing).second)
            continue;
        if (fun(thing, data) && stop) {
            f.port = ports; // the rest of this node's edges are passed over
            continue;
        }
        if (!shallow && next && !on_path.count(next)) {
            on_path.insert(next);
            stack.push_back({next});
        }
    }
    return 0;
}

t_atom_long multinode_hasdescendant(multinode *node, multinode *other)
{
    if (!node || !other)
        return 0;
    struct probe {
        multinode *other;
        bool found;
    } p{other, false};
    multinode_iterfun(
        node, MULTINODE_ITER_UNIQUE | MULTINODE_ITER_STOPONTRUE,
        [](void *thing, void *data) -> t_atom_long {
            auto *q = static_cast<probe *>(data);
            if (thing == q->other)
                q->found = true;
            return q->found ? 1 : 0;
        },
        &p);
    return p.found ? 1 : 0;
}

} // extern "C"

namespace {

// The dependency order: each node reached gets the next number and goes to
// the end of the list; a node met again with a smaller number than the node
// it feeds is moved to the end (shifted) with its own smaller-numbered
// sources; meeting the origin of a shift is a cycle.
class chain {
public:
    explicit chain(multinode **cycle) : cycle_(cycle)
    {
        list_ = linklist_new();
        if (list_)
            linklist_flags(list_, OBJ_FLAG_REF);
        if (cycle_)
            *cycle_ = nullptr;
    }

    ~chain()
    {
        if (list_)
            linklist_chuck(list_);
    }

    bool ok() const { return list_ != nullptr; }

    // Walks from n; false on a cycle.
    bool walk(multinode *n)
    {
        struct frame {
            std::vector<multinode *> children;
            size_t next = 0;
        };
        std::vector<frame> stack;
        number_new(n);
        stack.push_back({});
        if (!feed(n, stack.back().children))
            return false;
        while (!stack.empty()) {
            frame &f = stack.back();
            if (f.next == f.children.size()) {
                stack.pop_back();
                continue;
            }
            multinode *c = f.children[f.next++];
            frame child;
            if (!feed(c, child.children))
                return false;
            stack.push_back(std::move(child));
        }
        return true;
    }

    // The list, reversed so that each node comes after its sources; the
    // caller owns it.
    linklist *take()
    {
        linklist *l = list_;
        list_ = nullptr;
        linklist_reverse(l);
        return l;
    }

private:
    // Gives n the next number and appends it, unless it has one: true when
    // it was new.
    bool number_new(multinode *n)
    {
        if (numbers_.count(n))
            return false;
        numbers_[n] = ++counter_;
        linklist_append(list_, n);
        return true;
    }

    // Looks at n's sources: new ones are numbered and become children, older
    // ones are shifted behind n. False on a cycle.
    bool feed(multinode *n, std::vector<multinode *> &children)
    {
        for (int32_t i = 0; i < n->inletcount; i++) {
            for (t_atom_long k = 0;; k++) {
                auto *e = static_cast<multiedge *>(linklist_getindex(n->inlets[i], k));
                if (!e)
                    break;
                multinode *s = e->source;
                if (!s)
                    continue;
                if (number_new(s))
                    children.push_back(s);
                else if (numbers_[s] < numbers_[n] && !shift(s, n))
                    return false;
            }
        }
        return true;
    }

    // Moves s to the end with a new number, then those of its sources whose
    // number is now smaller, depth first. Meeting the origin is a cycle; so
    // is meeting a node already being shifted on this path (a loop among the
    // sources that would otherwise shift for ever).
    bool shift(multinode *s, multinode *origin)
    {
        struct frame {
            multinode *node;
            int32_t port = 0;
            t_atom_long edge = 0;
        };
        std::unordered_set<multinode *> on_path;
        std::vector<frame> stack;
        auto enter = [&](multinode *n) {
            linklist_chuckobject(list_, n);
            numbers_[n] = ++counter_;
            linklist_append(list_, n);
            on_path.insert(n);
            stack.push_back({n});
        };
        enter(s);
        while (!stack.empty()) {
            frame &f = stack.back();
            multiedge *e =
                f.port < f.node->inletcount
                    ? static_cast<multiedge *>(linklist_getindex(f.node->inlets[f.port], f.edge))
                    : nullptr;
            if (!e) {
                if (f.port < f.node->inletcount) {
                    f.port++;
                    f.edge = 0;
                    continue;
                }
                on_path.erase(f.node);
                stack.pop_back();
                continue;
            }
            f.edge++;
            multinode *t = e->source;
            if (!t)
                continue;
            if (t == origin || on_path.count(t)) {
                if (cycle_)
                    *cycle_ = t;
                return false;
            }
            auto it = numbers_.find(t);
            if (it != numbers_.end() && it->second < numbers_[f.node])
                enter(t);
        }
        return true;
    }

    multinode **cycle_;
    linklist *list_ = nullptr;
    std::unordered_map<multinode *, t_atom_long> numbers_;
    t_atom_long counter_ = 0;
};

} // namespace

extern "C" {

linklist *multinode_dependency_chain(multinode *node, multinode **cycle)
{
    chain c(cycle);
    if (!node || !c.ok() || !c.walk(node))
        return nullptr;
    return c.take();
}

linklist *multigraph_dependency_chain(multigraph *g, multinode **cycle)
{
    chain c(cycle);
    if (!g || !c.ok())
        return nullptr;
    for (t_atom_long i = 0, n = linklist_getsize(g->leaves); i < n; i++)
        if (auto *leaf = static_cast<multinode *>(linklist_getindex(g->leaves, i)))
            if (!c.walk(leaf))
                return nullptr;
    return c.take();
}

} // extern "C"
