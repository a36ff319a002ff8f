// The A* search. The open list is ordered by total cost, and among equal
// costs the node inserted last comes first; cells are found in the open
// and closed tables by their key.
#include "patcher/cords/astar_internal.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"
#include "tyx/systimer.h"

// The odd indices are the axis steps and the even ones the diagonals, so astar_process can limit a
// search to 1, 3, 5 and 7, which are (0,-1), (1,0), (0,1) and (-1,0). Both tables must keep the
// same order.
const int32_t astar_dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
const int32_t astar_dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

namespace {

// The classes, made on the first search; the patcher model's shut-down puts
// them back.
struct astar_classes {
    mclass *search = nullptr;
    mclass *node = nullptr;
};
astar_classes s_astar;

constexpr size_t kTableSlots = 997;

// A cell's key: every cell its own (x in the low 32 bits, y above).
uint64_t key_of(int32_t x, int32_t y)
{
    // x passes through uint32_t first, since widening a negative x directly would set the upper 32
    // bits and spoil y. For x = -1 and y = 2 the key is 0x00000002FFFFFFFF.
    return (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) | static_cast<uint32_t>(x);
}

// Open-list order: ascending total cost, then the latest insertion first.
using open_key = std::pair<int64_t, int64_t>; // f, minus the insertion number

struct open_entry {
    t_astarnode *node;
    std::map<open_key, t_astarnode *>::iterator at;
};

using movementcost_fn = t_atom_long (*)(t_astar *, t_astarnode *, t_atom_long, t_atom_long,
                                        t_atom_long);
using heuristiccost_fn = t_atom_long (*)(t_astar *, t_atom_long, t_atom_long);

} // namespace

struct t_astar_tables {
    // A deque, because push_back leaves the earlier elements in place: the open and closed tables
    // and the parent links hold raw pointers to them.
    std::deque<t_astarnode> nodes; // every node made, freed with the search
    std::map<open_key, t_astarnode *> open;
    std::unordered_map<uint64_t, open_entry> opentable;
    std::unordered_map<uint64_t, t_astarnode *> closed;
    int64_t inserted = 0;
    t_astarnode *goal = nullptr;

    t_astar_tables() : opentable(kTableSlots), closed(kTableSlots) {}

    void insert_open(t_astarnode *n)
    {
        // The insertion number makes each key unique, so emplace is not refused. With f = 20, the
        // third and fourth insertions give (20,-3) and (20,-4), and begin() yields the fourth.
        auto at = open.emplace(open_key{n->f, -(++inserted)}, n).first;
        opentable[key_of(n->x, n->y)] = {n, at};
    }
};

namespace {

void astar_destroy(t_astar *x)
{
    delete x->tables;
    x->tables = nullptr;
}

void make_classes()
{
    if (s_astar.search)
        return;
    mclass *c = class_new("astar", nullptr, TYX_METHOD(astar_destroy),
                          static_cast<t_atom_long>(sizeof(t_astar)), nullptr, 0);
    mclass *n =
        class_new("astarnode", nullptr, nullptr,
                  static_cast<t_atom_long>(sizeof(t_astarnode) + sizeof(object)), nullptr, 0);
    if (!c || !n || class_register(gensym("nobox"), c) != 0 ||
        class_register(gensym("nobox"), n) != 0)
        return;
    // Set only once both classes are registered, so a failure leaves search null, astar_new
    // returns null and its next call tries again.
    s_astar.search = c;
    s_astar.node = n;
}

int64_t distance(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

} // namespace

t_astar *astar_new(object *owner, t_atom_long budget)
{
    make_classes();
    if (!s_astar.search)
        return nullptr;
    auto *x = static_cast<t_astar *>(object_alloc(s_astar.search));
    if (!x)
        return nullptr;
    x->owner = owner;
    x->tables = new t_astar_tables;
    x->startx = x->starty = x->goalx = x->goaly = 0;
    x->orthogonal = 0;
    // Clamped to what the 32-bit field holds: -5 becomes 0, and 2^40 becomes INT32_MAX.
    x->budget = static_cast<int32_t>(budget < 0 ? 0 : budget > INT32_MAX ? INT32_MAX : budget);
    return x;
}

void astar_free(t_astar *x)
{
    if (x)
        object_free(x);
}

t_atom_long astar_movementcost(t_astar *, t_astarnode *node, t_atom_long cx, t_atom_long cy,
                               t_atom_long)
{
    if (!node)
        return 10;
    int64_t dx = distance(node->x, cx), dy = distance(node->y, cy);
    return dx == dy ? 14 * dx : 10 * (dx + dy);
}

t_atom_long astar_heuristiccost(t_astar *x, t_atom_long cx, t_atom_long cy)
{
    if (!x)
        return 0;
    // Counts axis steps to the goal, which astar_process stores in x before the first estimate.
    // From (3,4) to a goal at (6,0) it gives 10 * (3 + 4) = 70.
    return 10 * (distance(cx, x->goalx) + distance(cy, x->goaly));
}

t_max_err astar_process(t_astar *x, int32_t sx, int32_t sy, int32_t gx, int32_t gy)
{
    if (!x || !x->tables)
        return -1;
    const auto t0 = static_cast<int64_t>(systimer_gettime());
    static const int kAxis[4] = {1, 3, 5, 7};
    static const int kAll[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int *dirs = x->orthogonal ? kAxis : kAll;
    const int ndirs = x->orthogonal ? 4 : 8;
    movementcost_fn step = astar_movementcost;
    heuristiccost_fn estimate = astar_heuristiccost;
    // Each owner method replaces its default independently and is looked up once per search. The
    // calls go through a cast, so the owner's functions must have exactly the signatures of the
    // two function types.
    if (x->owner) {
        if (method m = zgetfn(x->owner, gensym("movementcost")))
            step = reinterpret_cast<movementcost_fn>(m);
        if (method m = zgetfn(x->owner, gensym("heuristiccost")))
            estimate = reinterpret_cast<heuristiccost_fn>(m);
    }
    x->startx = sx;
    x->starty = sy;
    x->goalx = gx;
    x->goaly = gy;
    t_astar_tables &t = *x->tables;
    t.nodes.push_back({nullptr, 0, sx, sy, 0, 0, 0});
    t.insert_open(&t.nodes.back());
    for (;;) {
        if (t.open.empty())
            return -1;
        t_astarnode *n = t.open.begin()->second;
        t.open.erase(t.open.begin());
        t.opentable.erase(key_of(n->x, n->y));
        // The clock is read once per node taken, so slow owner methods can overrun the budget by
        // the work for one node's neighbours.
        if (static_cast<int64_t>(systimer_gettime()) > t0 + x->budget)
            return -1;
        t.closed[key_of(n->x, n->y)] = n;
        // The goal is tested when taken from the open list, not when first seen, so a cheaper way
        // into it found meanwhile still counts. A start equal to the goal succeeds at once, with a
        // path of one cell.
        if (n->x == gx && n->y == gy) {
            t.goal = n;
            return 0;
        }
        for (int k = 0; k < ndirs; ++k) {
            int d = dirs[k];
            int64_t nx64 = static_cast<int64_t>(n->x) + astar_dx[d];
            int64_t ny64 = static_cast<int64_t>(n->y) + astar_dy[d];
            if (nx64 < INT32_MIN || nx64 > INT32_MAX || ny64 < INT32_MIN || ny64 > INT32_MAX)
                continue; // off the grid
            auto nx = static_cast<int32_t>(nx64), ny = static_cast<int32_t>(ny64);
            uint64_t key = key_of(nx, ny);
            if (t.closed.count(key))
                continue;
            bool goal = nx == gx && ny == gy;
            // Entering the goal costs nothing and the step method is not asked about it, so a high
            // price the owner puts on that cell has no effect.
            int64_t cost = goal ? n->g : n->g + step(x, n, nx, ny, d);
            t_astarnode *m = nullptr;
            auto open = t.opentable.find(key);
            if (open != t.opentable.end()) {
                // On a tie the earlier parent stays: an open node with g = 24 is rerouted for a
                // cost of 20 but not for another 24.
                if (cost >= open->second.node->g)
                    continue;
                m = open->second.node;
                // The map entry has to go before f changes, as its place depends on f, and before
                // the table entry, which holds the iterator to it.
                t.open.erase(open->second.at);
                t.opentable.erase(open);
            } else {
                if (static_cast<int64_t>(t.nodes.size()) >= kAstarMaxNodes)
                    return -1;
                t.nodes.push_back({});
                m = &t.nodes.back();
            }
            m->g = cost;
            m->h = estimate(x, nx, ny);
            m->parent = n;
            m->direction = d;
            m->f = m->g + m->h;
            m->x = nx;
            m->y = ny;
            t.insert_open(m);
        }
    }
}

t_max_err astar_getpath(t_astar *x, t_atom_long *count, int32_t **cells)
{
    if (!count || !cells)
        return -1;
    *count = 0;
    *cells = nullptr;
    if (!x || !x->tables)
        return -1;
    // The goal is in the closed table only after the search took it from the open list. An
    // unreached goal is therefore no error here: the result is 0 with a count of 0.
    auto found = x->tables->closed.find(key_of(x->goalx, x->goaly));
    if (found == x->tables->closed.end())
        return 0;
    t_atom_long n = 0;
    for (t_astarnode *p = found->second; p; p = p->parent)
        ++n;
    auto *out =
        static_cast<int32_t *>(sysmem_newptr(static_cast<t_ptr_size>(n) * 2 * sizeof(int32_t)));
    if (!out)
        return -4;
    // The parent links run from goal to start, so the array is filled from its end. With three
    // cells the goal lands in out[4] and out[5], the start in out[0] and out[1].
    t_atom_long i = n;
    for (t_astarnode *p = found->second; p; p = p->parent) {
        --i;
        out[2 * i] = p->x;
        out[2 * i + 1] = p->y;
    }
    *count = n;
    *cells = out;
    return 0;
}

void astar_putback() { tyx::putback(s_astar); }
