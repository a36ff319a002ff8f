/* Dependency graphs: nodes with numbered inlets and outlets, edges from an
 * outlet of one node to an inlet of another, and a graph object that keeps
 * its nodes, edges, roots (no incoming edge) and leaves (no outgoing edge),
 * walks them and orders them by dependency with cycle detection. Classes
 * "multinode", "multiedge" and "graph" in "nobox".
 *
 * Payload flags of a node's or an edge's data: bit 1 or 2 set, not owned;
 * else bit 4, a memory block freed with sysmem_freeptr; else an object freed
 * with freeobject.
 *
 * The graph announces its changes to attached clients: "add" and "remove"
 * with the node, "connect" and "disconnect" with the edge. It never frees
 * the nodes it lists; disconnect a node before freeing it.
 */
#ifndef TYX_MULTIGRAPH_H
#define TYX_MULTIGRAPH_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

struct linklist;

enum {
    MULTIGRAPH_PAYLOAD_REF = 0x1,
    MULTIGRAPH_PAYLOAD_DATA = 0x2,
    MULTIGRAPH_PAYLOAD_MEMORY = 0x4
};

/* Walk flags of multinode_iterfun. */
enum {
    MULTINODE_ITER_UP = 0x1,          /* through the inlets to the sources */
    MULTINODE_ITER_EDGES = 0x2,       /* pass the edges, not the nodes */
    MULTINODE_ITER_DATA = 0x4,        /* pass the nodes' data (not with EDGES) */
    MULTINODE_ITER_UNIQUE = 0x8,      /* each thing at most once */
    MULTINODE_ITER_STOPONTRUE = 0x10, /* a true result ends the node's edges */
    MULTINODE_ITER_SHALLOW = 0x20,    /* direct neighbours only */
    MULTINODE_ITER_SELF = 0x40        /* first the start node itself */
};

typedef struct multinode {
    object m_ob;
    int32_t flags; /* payload flags of data */
    void *data;    /* what the node stands for */
    int32_t inletcount;
    struct linklist **inlets; /* incoming edges per inlet, in the order made */
    int32_t incount;          /* incoming edges */
    int32_t outletcount;
    struct linklist **outlets; /* outgoing edges per outlet */
    int32_t outcount;          /* outgoing edges */
} multinode;

typedef struct multiedge {
    object m_ob;
    int32_t flags; /* payload flags of data */
    void *data;
    multinode *source;
    int32_t outlet;
    multinode *destination;
    int32_t inlet;
} multiedge;

typedef struct multigraph {
    object m_ob;
    int32_t flags; /* kept, not read here */
    void *owner;
    struct linklist *nodes;
    struct linklist *edges;
    struct linklist *roots;
    struct linklist *leaves;
} multigraph;

typedef t_atom_long (*multinode_fun)(void *thing, void *data);

/* A node with at least one inlet and one outlet. */
multinode *multinode_new(t_atom_long inlets, t_atom_long outlets, void *data, t_atom_long flags);
/* A new edge in the source's outlet list and the destination's inlet list,
 * without counting it; null for a missing node or a port out of range. */
multiedge *multiedge_new(multinode *source, t_atom_long outlet, multinode *destination,
                         t_atom_long inlet, void *data, t_atom_long flags);
/* multiedge_new, counted at both nodes. */
multiedge *multinode_connect(multinode *source, t_atom_long outlet, multinode *destination,
                             t_atom_long inlet, void *data, t_atom_long flags);
/* Unlinks the edge from its nodes' lists, except from those of skip. */
void multiedge_disconnect(multiedge *edge, multinode *skip);
/* Unlinks and uncounts the first edge joining these ports and returns it (not
 * freed); null when there is none. */
multiedge *multinode_disconnect(multinode *source, t_atom_long outlet, multinode *destination,
                                t_atom_long inlet);
/* Walks from the node calling fun(thing, data) by the walk flags; 0. */
t_max_err multinode_iterfun(multinode *node, t_atom_long flags, multinode_fun fun, void *data);
/* 1 when other is reachable from node by outgoing edges, else 0. */
t_atom_long multinode_hasdescendant(multinode *node, multinode *other);
/* A new list (the caller frees it, not its items) of the node and every node
 * upstream of it, each after the nodes feeding it; null on a cycle, with a
 * node of the cycle in *cycle when given. */
struct linklist *multinode_dependency_chain(multinode *node, multinode **cycle);

multigraph *multigraph_new(void *owner, t_atom_long flags);
/* Adds or removes a node (its edges stay as they are): the node count. */
t_atom_long multigraph_add(multigraph *g, multinode *node);
t_atom_long multigraph_remove(multigraph *g, multinode *node);
/* Connects unless the edge would close a cycle: -1 then, or for a missing
 * graph or node; else as multigraph_connect_relaxed. */
t_max_err multigraph_connect(multigraph *g, multinode *source, t_atom_long outlet,
                             multinode *destination, t_atom_long inlet, void *data,
                             t_atom_long flags);
/* Connects even across a cycle: 0 (also when nothing is done for a missing
 * graph or node), -1 when the edge cannot be made. */
t_max_err multigraph_connect_relaxed(multigraph *g, multinode *source, t_atom_long outlet,
                                     multinode *destination, t_atom_long inlet, void *data,
                                     t_atom_long flags);
/* Disconnects and frees the edge: 0, or -1 when there is no such edge. */
t_max_err multigraph_disconnect(multigraph *g, multinode *source, t_atom_long outlet,
                                multinode *destination, t_atom_long inlet);
/* The dependency order of the whole graph, from each leaf in leaf order. */
struct linklist *multigraph_dependency_chain(multigraph *g, multinode **cycle);

TYX_END_DECLS

#endif
