// Dependency graphs: roots and leaves kept through connect and disconnect,
// the cycle rule and its relaxed form, the walk flags, the dependency order
// and the ownership of payloads.
#include "kernel/containers_fixture.h"
#include "support/atoms.h"
#include "support/fixture.h"

#include <algorithm>

#include "kernel/containers/multigraph_internal.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"

using namespace containers_test;

namespace {

// Remembers what a test makes, so that it is freed even when an ASSERT leaves the test early.
class Graph : public tyxtest::KernelTest {
protected:
    // Edges go before the nodes they point to, and the graph goes last. Edges made through the
    // graph are not listed here, so the tests disconnect those themselves.
    void TearDown() override
    {
        for (multiedge *e : edges_)
            object_free(e);
        for (multinode *n : nodes_)
            object_free(n);
        if (g_)
            object_free(g_);
    }

    // The node joins the graph only if graph() has been called already; otherwise it stands alone,
    // as WalkFlags needs. The payload is held by reference, so freeing the node leaves it alone.
    multinode *node(t_atom_long in = 1, t_atom_long out = 1)
    {
        nodes_.push_back(multinode_new(in, out, nullptr, MULTIGRAPH_PAYLOAD_REF));
        if (g_)
            multigraph_add(g_, nodes_.back());
        return nodes_.back();
    }

    multigraph *graph()
    {
        if (!g_)
            g_ = multigraph_new(nullptr, 0);
        return g_;
    }

    std::vector<multinode *> nodes_;
    std::vector<multiedge *> edges_; // made outside a graph, freed by the test
    multigraph *g_ = nullptr;
};

// A null list gives an empty vector, so this cannot tell a missing list from an empty one.
std::vector<void *> items(linklist *l)
{
    std::vector<void *> v;
    for (t_atom_long i = 0, n = l ? linklist_getsize(l) : 0; i < n; i++)
        v.push_back(linklist_getindex(l, i));
    return v;
}

// The chain belongs to the caller. Freeing the list leaves its nodes alive, so the copied pointers
// can still be compared. Where null is the expected answer, the tests check the raw result
// instead.
std::vector<void *> take_chain(linklist *l)
{
    std::vector<void *> v = items(l);
    if (l)
        object_free(l);
    return v;
}

} // namespace

TEST_F(Graph, AChainOrdersAsGivenAndAClosingEdgeIsRefused)
{
    multigraph *g = graph();
    multinode *p = node(), *q = node(), *r = node();
    EXPECT_EQ(multigraph_connect(g, p, 0, q, 0, nullptr, 0), 0);
    EXPECT_EQ(multigraph_connect(g, q, 0, r, 0, nullptr, 0), 0);
    EXPECT_EQ(items(g->roots), (std::vector<void *>{p}));
    EXPECT_EQ(items(g->leaves), (std::vector<void *>{r}));
    // Starts as a real node, so the null seen afterwards shows that a successful call clears it.
    multinode *cycle = p;
    EXPECT_EQ(take_chain(multigraph_dependency_chain(g, &cycle)), (std::vector<void *>{p, q, r}));
    EXPECT_EQ(cycle, nullptr);
    // The chain of a single node holds that node and what feeds it, directly or not: q gives p and
    // q, but not r.
    EXPECT_EQ(take_chain(multinode_dependency_chain(q, nullptr)), (std::vector<void *>{p, q}));

    // r -> p would close a cycle: refused, nothing changes
    EXPECT_EQ(multigraph_connect(g, r, 0, p, 0, nullptr, 0), -1);
    EXPECT_EQ(linklist_getsize(g->edges), 2);
    EXPECT_EQ(r->outcount, 0);
    EXPECT_EQ(p->incount, 0);

    // the relaxed rule makes it, and the order then reports the cycle
    EXPECT_EQ(multigraph_connect_relaxed(g, r, 0, p, 0, nullptr, 0), 0);
    // In the closed ring each node has an edge in and an edge out, so none counts as a root or a
    // leaf.
    EXPECT_TRUE(items(g->roots).empty());
    EXPECT_TRUE(items(g->leaves).empty());
    // no leaf left: the order of the graph walks from nothing
    EXPECT_EQ(take_chain(multigraph_dependency_chain(g, &cycle)), std::vector<void *>{});
    // Starting from a node inside the ring, the order cannot be built, so the result is null. The
    // next check accepts any of the three as the node reported.
    EXPECT_EQ(multinode_dependency_chain(r, &cycle), nullptr);
    EXPECT_TRUE(cycle == p || cycle == q || cycle == r);

    // a leaf fed by the cycle: the graph's order reports it too
    multinode *s = node();
    // s has an edge in and none out, so it is a leaf, and the walk back from it runs into the
    // ring.
    EXPECT_EQ(multigraph_connect_relaxed(g, r, 0, s, 0, nullptr, 0), 0);
    EXPECT_EQ(items(g->leaves), (std::vector<void *>{s}));
    cycle = nullptr;
    EXPECT_EQ(multigraph_dependency_chain(g, &cycle), nullptr);
    EXPECT_TRUE(cycle == p || cycle == q || cycle == r);

    // Takes all the edges apart, including the one that closed the ring, before TearDown frees the
    // nodes.
    for (auto [a, b] : {std::pair{p, q}, {q, r}, {r, p}, {r, s}})
        EXPECT_EQ(multigraph_disconnect(g, a, 0, b, 0), 0);
}

TEST_F(Graph, TheOrderPutsEverySourceBeforeWhatItFeeds)
{
    // a diamond met from its far side first: a feeds b and c, both feed d,
    // and c also feeds b, so b must come after c
    multigraph *g = graph();
    // b and d are each fed twice, so they have two inlets and each edge gets one of its own.
    multinode *a = node(), *b = node(2, 1), *c = node(), *d = node(2, 1);
    multigraph_connect(g, b, 0, d, 0, nullptr, 0);
    multigraph_connect(g, c, 0, d, 1, nullptr, 0);
    multigraph_connect(g, a, 0, b, 0, nullptr, 0);
    multigraph_connect(g, a, 0, c, 0, nullptr, 0);
    multigraph_connect(g, c, 0, b, 1, nullptr, 0);
    // Only a, c, b, d satisfies all five edges. The loop below checks it edge by edge, by
    // comparing positions.
    std::vector<void *> order = take_chain(multigraph_dependency_chain(g, nullptr));
    ASSERT_EQ(order.size(), 4u);
    auto at = [&](void *n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    for (t_atom_long i = 0; i < linklist_getsize(g->edges); i++) {
        auto *e = static_cast<multiedge *>(linklist_getindex(g->edges, i));
        EXPECT_LT(at(e->source), at(e->destination));
    }
    // Each disconnect shortens the list, so the first edge is taken until none is left; a rising
    // index would skip edges.
    while (linklist_getsize(g->edges)) {
        auto *e = static_cast<multiedge *>(linklist_getindex(g->edges, 0));
        multigraph_disconnect(g, e->source, e->outlet, e->destination, e->inlet);
    }
}

TEST_F(Graph, SelfEdgesDisconnectingAndPorts)
{
    multigraph *g = graph();
    multinode *n = node();
    // a node to itself, with no path back yet
    EXPECT_EQ(multigraph_connect(g, n, 0, n, 0, nullptr, 0), 0);
    // The self edge gives n both an incoming and an outgoing edge, so it leaves both lists.
    EXPECT_TRUE(items(g->roots).empty());
    EXPECT_TRUE(items(g->leaves).empty());
    EXPECT_EQ(multigraph_connect(g, n, 0, n, 0, nullptr, 0), -1); // now there is one
    EXPECT_EQ(multigraph_disconnect(g, n, 0, n, 0), 0);
    EXPECT_EQ(items(g->roots), (std::vector<void *>{n}));
    EXPECT_EQ(items(g->leaves), (std::vector<void *>{n}));

    multinode *q = node(), *r = node();
    multigraph_connect(g, q, 0, r, 0, nullptr, 0);
    EXPECT_EQ(multigraph_disconnect(g, q, 0, r, 0), 0);
    // A node that becomes a root or leaf again goes to the end of its list. Connecting took q out
    // of the leaves n, q, r; disconnecting appended it, giving n, r, q. Among the roots r was last
    // already, so the order looks unchanged.
    EXPECT_EQ(items(g->leaves), (std::vector<void *>{n, r, q}));
    EXPECT_EQ(items(g->roots), (std::vector<void *>{n, q, r}));
    EXPECT_EQ(multigraph_disconnect(g, q, 0, r, 0), -1);

    // no such edge: null, counts untouched
    multinode *a = multinode_new(0, 0, nullptr, 0), *b = multinode_new(2, 2, nullptr, 0);
    // Made without node(), so these two are outside the graph and must be listed by hand to be
    // freed.
    nodes_.push_back(a);
    nodes_.push_back(b);
    // A node has at least one port on each side: asking for 0 gives 1.
    EXPECT_EQ(a->inletcount, 1);
    EXPECT_EQ(a->outletcount, 1);
    multiedge *e = multinode_connect(a, 0, b, 1, nullptr, 0);
    ASSERT_NE(e, nullptr);
    // An edge made without a graph belongs to the caller, so it is listed for TearDown.
    edges_.push_back(e);
    // The edge runs from outlet 0 to inlet 1. All four of nodes, outlet and inlet must match, so
    // asking for inlet 0 or for outlet 1 finds nothing.
    EXPECT_EQ(multinode_disconnect(a, 0, b, 0), nullptr);
    EXPECT_EQ(multinode_disconnect(a, 1, b, 1), nullptr);
    EXPECT_EQ(a->outcount, 1);
    EXPECT_EQ(b->incount, 1);
    // The edge comes back detached but not freed; edges_ still holds it.
    EXPECT_EQ(multinode_disconnect(a, 0, b, 1), e);
    EXPECT_EQ(a->outcount, 0);
    EXPECT_EQ(b->incount, 0);
    EXPECT_EQ(linklist_getsize(b->inlets[1]), 0);

    // ports out of range make no edge
    EXPECT_EQ(multiedge_new(a, 1, b, 0, nullptr, 0), nullptr);
    // Ports run from 0 to the count minus 1. b has two inlets, so 2 is the first number out of
    // range.
    EXPECT_EQ(multiedge_new(a, 0, b, 2, nullptr, 0), nullptr);
    EXPECT_EQ(multiedge_new(a, -1, b, 0, nullptr, 0), nullptr);
    EXPECT_EQ(multiedge_new(nullptr, 0, b, 0, nullptr, 0), nullptr);
    EXPECT_EQ(multigraph_connect(nullptr, a, 0, b, 0, nullptr, 0), -1);
    // The relaxed form returns 0 even for a null destination, so its status alone does not show
    // that an edge was made.
    EXPECT_EQ(multigraph_connect_relaxed(g, a, 0, nullptr, 0, nullptr, 0), 0);
}

TEST_F(Graph, TheGraphTellsItsClients)
{
    multigraph *g = graph();
    listener *c = new_listener();
    object_attach_byptr_register(c, g, gensym("nobox"));
    // Drops anything logged so far, so that the list compared below begins with the first "add".
    take_messages();
    multinode *p = node(), *q = node();
    multigraph_connect(g, p, 0, q, 0, nullptr, 0);
    multigraph_disconnect(g, p, 0, q, 0);
    // Removing q takes it out of the graph without freeing it; nodes_ still holds it for TearDown.
    EXPECT_EQ(multigraph_remove(g, q), 1);
    EXPECT_EQ(take_messages(),
              (std::vector<std::string>{"add", "add", "connect", "disconnect", "remove"}));
    EXPECT_EQ(items(g->leaves), (std::vector<void *>{p}));
    object_detach_byptr(c, g);
    object_free(c);
    // Empties the shared log so that nothing is left in it for a later test.
    take_messages();
}

namespace {

struct visit_log {
    std::vector<void *> seen;
    void *stop_at = nullptr;
};

// The thing visited is a node, an edge or a payload, depending on the flags. Returning 1 asks the
// walk to stop, which counts only under MULTINODE_ITER_STOPONTRUE.
t_atom_long log_visit(void *thing, void *data)
{
    auto *l = static_cast<visit_log *>(data);
    l->seen.push_back(thing);
    return thing == l->stop_at ? 1 : 0;
}

} // namespace

TEST_F(Graph, WalkFlags)
{
    //   a -> b -> d
    //   a -> c -> d      (d reached twice)
    multinode *a = node(1, 2), *b = node(), *c = node(), *d = node(2, 1);
    // Only a and d get payloads; b and c keep null, which the MULTINODE_ITER_DATA case relies on.
    // The payloads are local variables, which works because node() makes its nodes hold them by
    // reference.
    int da = 1, dd = 4;
    a->data = &da;
    d->data = &dd;
    // The walk follows edges in the order they were made. From a it goes depth first: a to b, b to
    // d, a to c, c to d, which is made[0], made[2], made[1], made[3].
    std::vector<multiedge *> made = {
        multinode_connect(a, 0, b, 0, nullptr, 0), multinode_connect(a, 1, c, 0, nullptr, 0),
        multinode_connect(b, 0, d, 0, nullptr, 0), multinode_connect(c, 0, d, 1, nullptr, 0)};
    edges_ = made;

    // Stopping at a node ends only the edges of the node that led there. Stopping at b ends a's
    // edges, so c is not seen; stopping at d ends b's edges, and a's walk goes on to c and d. In
    // the upward case with payloads, c is missing because its null payload was already reported
    // for b.
    struct {
        t_atom_long flags;
        multinode *from;
        void *stop;
        std::vector<void *> seen;
    } cases[] = {
        {0, a, nullptr, {b, d, c, d}},
        {MULTINODE_ITER_UNIQUE, a, nullptr, {b, d, c}},
        {MULTINODE_ITER_SHALLOW, a, nullptr, {b, c}},
        {MULTINODE_ITER_SELF | MULTINODE_ITER_UNIQUE, a, nullptr, {a, b, d, c}},
        {MULTINODE_ITER_SELF | MULTINODE_ITER_STOPONTRUE, a, a, {a}},
        {MULTINODE_ITER_STOPONTRUE, a, b, {b}}, // the rest of a's edges end
        {MULTINODE_ITER_STOPONTRUE, a, d, {b, d, c, d}},
        {MULTINODE_ITER_UP, d, nullptr, {b, a, c, a}},
        {MULTINODE_ITER_UP | MULTINODE_ITER_UNIQUE | MULTINODE_ITER_DATA,
         d,
         nullptr,
         {nullptr, &da}},
        {MULTINODE_ITER_EDGES | MULTINODE_ITER_SELF,
         a,
         nullptr,
         {made[0], made[2], made[1], made[3]}},
        {MULTINODE_ITER_SELF | MULTINODE_ITER_DATA, d, nullptr, {&dd}}, // no outgoing edges
    };
    for (const auto &k : cases) {
        visit_log log;
        log.stop_at = k.stop;
        // The return value is 0 for a walk that was stopped as well, so only the log shows where
        // it ended.
        EXPECT_EQ(multinode_iterfun(k.from, k.flags, log_visit, &log), 0);
        EXPECT_EQ(log.seen, k.seen) << "flags " << k.flags;
    }
    EXPECT_EQ(multinode_hasdescendant(a, d), 1);
    EXPECT_EQ(multinode_hasdescendant(d, a), 0);
    // A node is not its own descendant unless a path leads back to it.
    EXPECT_EQ(multinode_hasdescendant(a, a), 0);
    EXPECT_EQ(multinode_hasdescendant(nullptr, a), 0);
    // Detaches the edges at both ends without freeing them; TearDown does that through edges_.
    for (multiedge *e : made)
        multiedge_disconnect(e, nullptr);
}

TEST_F(Graph, AWalkRoundACycleEndsAndALongChainFitsOnTheStack)
{
    // Made before graph() is called, so this pair stays out of the graph used for the long chain.
    multinode *p = node(), *q = node();
    edges_ = {multinode_connect(p, 0, q, 0, nullptr, 0), multinode_connect(q, 0, p, 0, nullptr, 0)};
    visit_log log;
    multinode_iterfun(p, 0, log_visit, &log);
    // Even without MULTINODE_ITER_UNIQUE the walk ends: it goes from p to q, reports p once on
    // coming back, and does not go round again.
    EXPECT_EQ(log.seen, (std::vector<void *>{q, p}));
    for (multiedge *e : edges_)
        multiedge_disconnect(e, nullptr);

    multigraph *g = graph();
    // Long enough that a walk calling itself once for each node would need 20000 nested calls.
    constexpr int kLength = 20000;
    std::vector<multinode *> chain;
    for (int i = 0; i < kLength; i++) {
        chain.push_back(node());
        if (i) {
            // A chain built forwards cannot close a cycle, so the relaxed form makes the same
            // graph as the strict one would.
            ASSERT_EQ(multigraph_connect_relaxed(g, chain[i - 1], 0, chain[i], 0, nullptr, 0), 0);
        }
    }
    std::vector<void *> order = take_chain(multigraph_dependency_chain(g, nullptr));
    ASSERT_EQ(order.size(), size_t(kLength));
    EXPECT_EQ(order.front(), chain.front());
    EXPECT_EQ(order.back(), chain.back());
    EXPECT_EQ(multinode_hasdescendant(chain.front(), chain.back()), 1);
    for (int i = 1; i < kLength; i++)
        multigraph_disconnect(g, chain[i - 1], 0, chain[i], 0);
}

TEST_F(Graph, PayloadsAreFreedByTheirFlags)
{
    // The counter is shared between tests and goes up when a counted payload is freed, so it
    // starts from 0 here.
    freed() = 0;
    // With flags 0 the node owns its payload and frees it as an object. The other two nodes hold a
    // local variable, which must not be freed, and a block from sysmem_newptr, which is released
    // as plain memory.
    multinode *owned = multinode_new(1, 1, new_counted(), 0);
    int kept = 0;
    multinode *ref = multinode_new(1, 1, &kept, MULTIGRAPH_PAYLOAD_REF);
    multinode *mem = multinode_new(1, 1, sysmem_newptr(32), MULTIGRAPH_PAYLOAD_MEMORY);
    multiedge *e = multinode_connect(owned, 0, ref, 0, new_counted(), 0);
    // Detaching the edge frees neither it nor its payload. That happens with object_free(e), which
    // brings the count to 1.
    multinode_disconnect(owned, 0, ref, 0);
    object_free(e);
    EXPECT_EQ(freed(), 1);
    for (multinode *n : {owned, ref, mem})
        object_free(n);
    // Only owned adds to the count, from 1 to 2: the payloads of ref and mem are not counted
    // objects.
    EXPECT_EQ(freed(), 2);

    // the classes are reachable by name
    EXPECT_NE(class_findbyname(gensym("nobox"), gensym("multinode")), nullptr);
    EXPECT_NE(class_findbyname(gensym("nobox"), gensym("graph")), nullptr);
    // Made by name, the atoms give inlets and then outlets. The 3 is used as it is and the 0 is
    // raised to 1, as with multinode_new.
    atom av[2] = {tyxtest::L(3), tyxtest::L(0)};
    auto *byname =
        static_cast<multinode *>(object_new_typed(gensym("nobox"), gensym("multinode"), 2, av));
    ASSERT_NE(byname, nullptr);
    EXPECT_EQ(byname->inletcount, 3);
    EXPECT_EQ(byname->outletcount, 1);
    object_free(byname);
}
