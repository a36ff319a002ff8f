// Dependency graphs: nodes, edges and the graph's lists of nodes, edges,
// roots and leaves. The walks and the dependency order are in
// multigraph_walk.cpp.
#include "kernel/containers/multigraph_internal.h"

#include <mutex>

#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

// The three classes, made on first use; the kernel's shut-down puts them back.
struct multigraph_classes {
    mclass *node = nullptr;
    mclass *edge = nullptr;
    mclass *graph = nullptr;
    // Kept beside the pointers it guards: a spent flag next to null pointers would stop
    // multigraph_init from making the classes again.
    std::once_flag once{};
};
multigraph_classes s_multigraph;

void start() { multigraph_init(); }

// The flags decide who owns the payload. REF or DATA leaves it alone, even when MEMORY is set too;
// MEMORY alone frees it as plain memory; with none of the three it is freed as an object.
void free_payload(void *data, int32_t flags)
{
    if (!data || (flags & (MULTIGRAPH_PAYLOAD_REF | MULTIGRAPH_PAYLOAD_DATA)))
        return;
    if (flags & MULTIGRAPH_PAYLOAD_MEMORY)
        sysmem_freeptr(data);
    else
        freeobject(data);
}

// Lists that do not own their items. One edge stands in an outlet list, an inlet list and a
// graph's edge list at once, so no list may free it.
linklist *ref_list()
{
    linklist *l = linklist_new();
    if (l)
        linklist_flags(l, OBJ_FLAG_REF);
    return l;
}

linklist **lists(int32_t n)
{
    auto **l = static_cast<linklist **>(sysmem_newptrclear(n * t_atom_long(sizeof(linklist *))));
    if (!l)
        return nullptr;
    // A list that cannot be made ends the loop but the array is still returned. The slots from
    // there on stay null, which port_list refuses and free_lists skips.
    for (int32_t i = 0; i < n; i++)
        if (!(l[i] = ref_list()))
            break;
    return l;
}

void free_lists(linklist **l, int32_t n)
{
    if (!l)
        return;
    for (int32_t i = 0; i < n; i++)
        if (l[i])
            linklist_chuck(l[i]);
    sysmem_freeptr(l);
}

// Turns a port number into its list, or fails without touching out. With a count of 2, only 0 and
// 1 pass. An index that passed also fits in 32 bits, which the casts in multiedge_new rely on.
bool port_list(linklist **l, int32_t count, t_atom_long index, linklist **out)
{
    if (!l || index < 0 || index >= count || !l[index])
        return false;
    *out = l[index];
    return true;
}

// Constructors by name: the arguments of the direct call as atoms.
t_atom_long arg_long(t_atom_long argc, atom *argv, int i)
{
    // Missing arguments read as 0, and as null in arg_obj. A node made by name without arguments
    // thus asks for 0 inlets and 0 outlets, which multinode_new raises to 1 each.
    return i < argc ? atom_getlong(&argv[i]) : 0;
}

void *arg_obj(t_atom_long argc, atom *argv, int i)
{
    return i < argc ? atom_getobj(&argv[i]) : nullptr;
}

void *node_byname(symbol *, t_atom_long argc, atom *argv)
{
    return multinode_new(arg_long(argc, argv, 0), arg_long(argc, argv, 1), arg_obj(argc, argv, 2),
                         arg_long(argc, argv, 3));
}

void *edge_byname(symbol *, t_atom_long argc, atom *argv)
{
    return multiedge_new(static_cast<multinode *>(arg_obj(argc, argv, 0)), arg_long(argc, argv, 1),
                         static_cast<multinode *>(arg_obj(argc, argv, 2)), arg_long(argc, argv, 3),
                         arg_obj(argc, argv, 4), arg_long(argc, argv, 5));
}

void *graph_byname(symbol *, t_atom_long argc, atom *argv)
{
    return multigraph_new(arg_obj(argc, argv, 0), arg_long(argc, argv, 1));
}

mclass *make_class(const char *name, method ctor, method dtor, long size)
{
    // A_GIMME gives each constructor the symbol, count and atoms that the byname functions take.
    mclass *c = class_new(name, ctor, dtor, size, nullptr, A_GIMME, 0);
    if (c)
        class_register(gensym("nobox"), c);
    return c;
}

// The edge counts of a node before a change, to keep the root and leaf lists.
struct counts {
    // The node's counts are copied, not referenced, because the node itself is changed before
    // keep_ends compares them.
    multinode *node;
    int32_t in, out;
};

// Touches the lists only when a count crosses zero. An incount going from 0 to 1 takes the node
// out of the roots, 1 to 2 does nothing, and 1 to 0 puts it back at the end. The outcount does the
// same for the leaves.
void keep_ends(multigraph *g, const counts &before)
{
    multinode *n = before.node;
    if (before.in == 0 && n->incount > 0)
        linklist_chuckobject(g->roots, n);
    else if (before.in > 0 && n->incount == 0)
        linklist_append(g->roots, n);
    if (before.out == 0 && n->outcount > 0)
        linklist_chuckobject(g->leaves, n);
    else if (before.out > 0 && n->outcount == 0)
        linklist_append(g->leaves, n);
}

void keep_ends(multigraph *g, const counts &a, const counts &b)
{
    keep_ends(g, a);
    // An edge from a node to itself gives both records the same node. Handling it twice would,
    // when its last edge goes, append it twice to the roots and to the leaves.
    if (b.node != a.node)
        keep_ends(g, b);
}

} // namespace

extern "C" {

void multigraph_init(void)
{
    // Threads that arrive during the first call wait here until all three classes are stored, so
    // every constructor can call start() without a lock.
    std::call_once(s_multigraph.once, [] {
        s_multigraph.node = make_class("multinode", reinterpret_cast<method>(node_byname),
                                       reinterpret_cast<method>(multinode_free), sizeof(multinode));
        s_multigraph.edge = make_class("multiedge", reinterpret_cast<method>(edge_byname),
                                       reinterpret_cast<method>(multiedge_free), sizeof(multiedge));
        s_multigraph.graph =
            make_class("graph", reinterpret_cast<method>(graph_byname),
                       reinterpret_cast<method>(multigraph_free), sizeof(multigraph));
    });
}

multinode *multinode_new(t_atom_long inlets, t_atom_long outlets, void *data, t_atom_long flags)
{
    start();
    auto *x = static_cast<multinode *>(object_alloc(s_multigraph.node));
    if (!x)
        return nullptr;
    x->flags = int32_t(flags);
    // A node has at least one inlet and one outlet. The counts are stored before the lists are
    // made, as multinode_free needs them to walk the arrays.
    x->inletcount = inlets < 1 ? 1 : int32_t(inlets);
    x->outletcount = outlets < 1 ? 1 : int32_t(outlets);
    x->inlets = lists(x->inletcount);
    x->outlets = lists(x->outletcount);
    x->incount = x->outcount = 0;
    if (!x->inlets || !x->outlets) {
        freeobject(x); // the data stays the caller's
        return nullptr;
    }
    // Stored only after the last failure exit: the destructor frees x->data by the flags, so an
    // earlier store would free the caller's payload.
    x->data = data;
    return x;
}

// Frees the port lists and the payload, but not the edges named in those lists.
void multinode_free(multinode *x)
{
    free_lists(x->inlets, x->inletcount);
    free_lists(x->outlets, x->outletcount);
    x->inlets = x->outlets = nullptr;
    free_payload(x->data, x->flags);
    x->data = nullptr;
}

// Enters the edge in both port lists but leaves the nodes' incount and outcount alone;
// multinode_connect adds those.
multiedge *multiedge_new(multinode *source, t_atom_long outlet, multinode *destination,
                         t_atom_long inlet, void *data, t_atom_long flags)
{
    linklist *out, *in;
    if (!source || !destination || !port_list(source->outlets, source->outletcount, outlet, &out) ||
        !port_list(destination->inlets, destination->inletcount, inlet, &in))
        return nullptr;
    start();
    auto *e = static_cast<multiedge *>(object_alloc(s_multigraph.edge));
    if (!e)
        return nullptr;
    e->source = source;
    e->outlet = int32_t(outlet);
    e->destination = destination;
    e->inlet = int32_t(inlet);
    if (linklist_append(out, e) < 0) {
        freeobject(e);
        return nullptr;
    }
    if (linklist_append(in, e) < 0) {
        // The source's list already names the edge, so it must be taken out before the edge is
        // freed. The payload is not attached yet and stays with the caller.
        linklist_chuckobject(out, e);
        freeobject(e);
        return nullptr;
    }
    e->flags = int32_t(flags);
    e->data = data;
    return e;
}

// Does not touch the port lists; a linked edge has to go through multiedge_disconnect before it is
// freed, or they would keep its old address.
void multiedge_free(multiedge *x)
{
    free_payload(x->data, x->flags);
    x->data = nullptr;
}

multiedge *multinode_connect(multinode *source, t_atom_long outlet, multinode *destination,
                             t_atom_long inlet, void *data, t_atom_long flags)
{
    multiedge *e = multiedge_new(source, outlet, destination, inlet, data, flags);
    if (e) {
        // Counted only once the edge stands in both lists. An edge from a node to itself raises
        // both counts of that one node.
        source->outcount++;
        destination->incount++;
    }
    return e;
}

// Takes the edge out of its end nodes' port lists, leaving alone those of skip; a null skip spares
// neither end. The edge is not freed and the counts are not changed, so both are up to the caller.
void multiedge_disconnect(multiedge *e, multinode *skip)
{
    if (!e)
        return;
    linklist *l;
    if (e->source && e->source != skip &&
        port_list(e->source->outlets, e->source->outletcount, e->outlet, &l))
        linklist_chuckobject(l, e);
    if (e->destination && e->destination != skip &&
        port_list(e->destination->inlets, e->destination->inletcount, e->inlet, &l))
        linklist_chuckobject(l, e);
}

// Unlinks the first edge that matches all four values and hands it to the caller, who must free
// it. Of two parallel edges, one call removes one. Null means nothing matched.
multiedge *multinode_disconnect(multinode *source, t_atom_long outlet, multinode *destination,
                                t_atom_long inlet)
{
    linklist *out;
    if (!source || !port_list(source->outlets, source->outletcount, outlet, &out))
        return nullptr;
    for (t_atom_long i = 0, n = linklist_getsize(out); i < n; i++) {
        auto *e = static_cast<multiedge *>(linklist_getindex(out, i));
        if (e && e->source == source && e->outlet == outlet && e->destination == destination &&
            e->inlet == inlet) {
            source->outcount--;
            if (destination)
                destination->incount--;
            multiedge_disconnect(e, nullptr);
            return e;
        }
    }
    return nullptr;
}

multigraph *multigraph_new(void *owner, t_atom_long flags)
{
    start();
    auto *g = static_cast<multigraph *>(object_alloc(s_multigraph.graph));
    if (!g)
        return nullptr;
    g->flags = int32_t(flags);
    g->owner = owner;
    g->nodes = ref_list();
    g->edges = ref_list();
    g->roots = ref_list();
    g->leaves = ref_list();
    if (!g->nodes || !g->edges || !g->roots || !g->leaves) {
        // The destructor skips lists that are null, so a partly built graph can be freed this way.
        freeobject(g);
        return nullptr;
    }
    return g;
}

// Nodes, edges and the owner outlive the graph: only its lists are released.
void multigraph_free(multigraph *g)
{
    for (linklist **l : {&g->nodes, &g->edges, &g->roots, &g->leaves}) {
        if (*l)
            linklist_chuck(*l);
        *l = nullptr;
    }
}

t_atom_long multigraph_add(multigraph *g, multinode *node)
{
    if (!g || !node)
        return g ? linklist_getsize(g->nodes) : 0;
    linklist_append(g->nodes, node);
    // A node without edges goes into both the roots and the leaves. The counts cover all edges
    // made through multinode_connect, whether or not a graph knows them.
    if (node->incount == 0)
        linklist_append(g->roots, node);
    if (node->outcount == 0)
        linklist_append(g->leaves, node);
    object_notify(g, gensym("add"), node);
    return linklist_getsize(g->nodes);
}

// Takes the node out of the graph's lists without freeing it or disconnecting its edges. Returns
// the number of nodes left.
t_atom_long multigraph_remove(multigraph *g, multinode *node)
{
    if (!g || !node)
        return g ? linklist_getsize(g->nodes) : 0;
    linklist_chuckobject(g->nodes, node);
    if (node->incount == 0)
        linklist_chuckobject(g->roots, node);
    if (node->outcount == 0)
        linklist_chuckobject(g->leaves, node);
    object_notify(g, gensym("remove"), node);
    return linklist_getsize(g->nodes);
}

t_max_err multigraph_connect(multigraph *g, multinode *source, t_atom_long outlet,
                             multinode *destination, t_atom_long inlet, void *data,
                             t_atom_long flags)
{
    // Refuses an edge that would close a cycle. With A to B in place, connecting B to A finds B
    // among A's descendants and returns -1.
    if (!g || !source || !destination || multinode_hasdescendant(destination, source))
        return -1;
    return multigraph_connect_relaxed(g, source, outlet, destination, inlet, data, flags);
}

t_max_err multigraph_connect_relaxed(multigraph *g, multinode *source, t_atom_long outlet,
                                     multinode *destination, t_atom_long inlet, void *data,
                                     t_atom_long flags)
{
    if (!g || !source || !destination)
        return 0;
    // Both records must be taken before the connection changes the counts, or keep_ends would see
    // no crossing of zero.
    counts a{source, source->incount, source->outcount};
    counts b{destination, destination->incount, destination->outcount};
    multiedge *e = multinode_connect(source, outlet, destination, inlet, data, flags);
    if (!e)
        return -1;
    linklist_append(g->edges, e);
    // Done before the notification, so that listeners find the roots and leaves already up to
    // date.
    keep_ends(g, a, b);
    object_notify(g, gensym("connect"), e);
    return 0;
}

t_max_err multigraph_disconnect(multigraph *g, multinode *source, t_atom_long outlet,
                                multinode *destination, t_atom_long inlet)
{
    if (!g || !source || !destination)
        return 0;
    counts a{source, source->incount, source->outcount};
    counts b{destination, destination->incount, destination->outcount};
    multiedge *e = multinode_disconnect(source, outlet, destination, inlet);
    if (!e)
        return -1;
    // Sent while the edge is still allocated and in the graph's edge list, so listeners can read
    // it. The node counts have already dropped, but the roots and leaves are updated only
    // afterwards.
    object_notify(g, gensym("disconnect"), e);
    linklist_chuckobject(g->edges, e);
    freeobject(e);
    keep_ends(g, a, b);
    return 0;
}

} // extern "C"

void multigraph_putback(void) { tyx::putback(s_multigraph); }
