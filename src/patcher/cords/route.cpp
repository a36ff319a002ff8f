// Routing: the obstacles are the boxes' patching rectangles (a box that
// encloses an end box, a panel behind it, is none) and the same rectangles
// grown by 10 pixels; the search runs on cells of 3 pixels.
#include "patcher/cords/route_internal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/values/rect_internal.h"
#include "patcher/cords/geometry_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

constexpr int64_t kCell = 3;
constexpr int64_t kNear = 10;
// Canvas coordinates beyond this are taken as this: far enough for any
// patcher, near enough that cell arithmetic never overflows.
constexpr double kFar = 1.0e8;

struct irect {
    int64_t x, y, w, h;
};

// Overlap by more than an edge; empty rectangles overlap nothing.
bool overlaps(const irect &a, const irect &b)
{
    // Sides are half open: a cell at x 9 beside a rectangle covering 0 to 9 fails 9 < 9 and counts
    // as free.
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w &&
           a.y < b.y + b.h && b.y < a.y + a.h;
}

// The two lists run in parallel, widened[i] being obstacles[i] grown on all sides. numboxes also
// counts the boxes left out as enclosing. The record lives from jpatchline_route_init to
// jpatchline_route_uninit.
struct route_data {
    std::vector<irect> obstacles;
    std::vector<irect> widened;
    t_atom_long numboxes = 0;
};

int64_t whole(double v)
{
    // NaN is caught first because clamping would let it through, and converting it to an integer
    // is undefined. Other values are cut towards zero: 7.9 gives 7, -7.9 gives -7.
    if (std::isnan(v))
        return 0;
    return static_cast<int64_t>(std::trunc(std::clamp(v, -kFar, kFar)));
}

bool contains(const t_rect &outer, const t_rect &inner)
{
    return jgraphics_rectcontainsrect(&outer, &inner) != 0;
}

route_data *data_of(t_jpatchline *x)
{
    return x->extra ? static_cast<route_data *>(x->extra->routedata) : nullptr;
}

} // namespace

void jpatchline_route_init(t_jpatchline *x)
{
    // A record already present is kept, so calling this twice neither leaks nor rebuilds it.
    if (!x || data_of(x))
        return;
    t_jpatchline_extra *e = jpatchline_makeextra(x);
    if (!e)
        return;
    auto *d = new route_data;
    e->routedata = d;
    if (!x->patcher || !x->patcher->boxes)
        return;
    t_rect src = {0, 0, 0, 0}, dst = {0, 0, 0, 0};
    if (x->box1)
        jbox_getrect(x->box1, gensym("patching_rect"), &src);
    if (x->box2)
        jbox_getrect(x->box2, gensym("patching_rect"), &dst);
    for (void *item : linklist_items(x->patcher->boxes)) {
        auto *b = static_cast<t_jbox *>(item);
        t_rect r;
        jbox_getrect(b, gensym("patching_rect"), &r);
        ++d->numboxes;
        // The end boxes themselves stay obstacles; only other boxes that contain one of them are
        // skipped. Without that, every cell around the end box would carry the obstacle price.
        if ((x->box1 && b != x->box1 && contains(r, src)) ||
            (x->box2 && b != x->box2 && contains(r, dst)))
            continue;
        irect i = {whole(r.x), whole(r.y), whole(r.width), whole(r.height)};
        d->obstacles.push_back(i);
        // A box at (100, 50) of 60 by 20 becomes (90, 40) of 80 by 40.
        d->widened.push_back({i.x - kNear, i.y - kNear, i.w + 2 * kNear, i.h + 2 * kNear});
    }
}

void jpatchline_route_uninit(t_jpatchline *x)
{
    if (!x)
        return;
    // Deleted through data_of, since the field is a void pointer and the vectors need their
    // destructor. Clearing the field afterwards lets the next route start afresh; the extra record
    // itself stays.
    delete data_of(x);
    if (x->extra)
        x->extra->routedata = nullptr;
}

// Prices one step for the search. Nothing is forbidden, only dear, so a path can still cross a box
// when no cheaper way exists. Factors multiply: a turn into a cell near a box costs 2 * 2 = 4
// times the base, a turn into a box 2 * 50 = 100 times.
t_atom_long jpatchline_movementcost(t_astar *search, t_astarnode *node, t_atom_long cx,
                                    t_atom_long cy, t_atom_long direction)
{
    t_atom_long cost = astar_movementcost(search, node, cx, cy, direction);
    if (node && direction != node->direction)
        cost *= 2;
    auto *cord = search ? reinterpret_cast<t_jpatchline *>(search->owner) : nullptr;
    route_data *d = cord ? data_of(cord) : nullptr;
    const irect cell = {kCell * cx, kCell * cy, kCell, kCell};
    if (cell.x < 0 || cell.y < 0)
        return cost * 10;
    if (!d)
        return cost;
    // Obstacles are tested before the widened rectangles, which contain them; the other way round,
    // a cell inside a box would get the mild price.
    for (const irect &r : d->obstacles)
        if (overlaps(cell, r))
            return cost * 50;
    for (const irect &r : d->widened)
        if (overlaps(cell, r))
            return cost * 2;
    return cost;
}

t_max_err jpatchline_route(t_jpatchline *x)
{
    if (!x)
        return -1;
    double sx = 0, sy = 0, ex = 0, ey = 0;
    jpatchline_getstartpoint(x, &sx, &sy);
    jpatchline_getendpoint(x, &ex, &ey);
    auto cell = [](double v) { return static_cast<int32_t>(whole(v) / kCell); };
    // The search starts one cell below the outlet and ends one above the inlet. A start at y 69 is
    // cell 23, so the search begins at cell 24, which is canvas y 72.
    const int32_t startx = cell(sx), starty = cell(sy) + 1;
    const int32_t goalx = cell(ex), goaly = cell(ey) - 1;

    // The step cost reads this record, so it is made before the search and released after the
    // search is freed.
    jpatchline_route_init(x);
    t_astar *search = astar_new(&x->ob, kRouteBudgetMs);
    if (search)
        search->orthogonal = 1;
    t_atom_long n = 0;
    int32_t *cells = nullptr;
    bool found = search && astar_process(search, startx, starty, goalx, goaly) == 0 &&
                 astar_getpath(search, &n, &cells) == 0 && n > 0;
    astar_free(search);
    jpatchline_route_uninit(x);
    // Cells may have been handed over even with a count of 0, so they are freed here too. The cord
    // is then laid out by jpatchline_lineup, and -1 tells the caller that no route was found.
    if (!found) {
        if (cells)
            sysmem_freeptr(cells);
        jpatchline_lineup(x);
        return -1;
    }

    std::vector<t_pt> path;
    for (t_atom_long i = 0; i < n; ++i)
        path.push_back({static_cast<double>(kCell * cells[2 * i]),
                        static_cast<double>(kCell * cells[2 * i + 1])});
    sysmem_freeptr(cells);
    // A one-cell path is doubled so that the first and last point are separate and can take
    // different x values below.
    if (path.size() == 1)
        path.push_back(path[0]);

    // The corners: the first and last cells, and each cell the path turns at.
    std::vector<t_pt> kept = {path.front()};
    // A cell is a corner when the step into it differs from the step out. For cells (5,5), (5,6),
    // (5,7), (6,7) the steps are (0,3), (0,3), (3,0), so only (15,21) is added between the ends.
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        double inx = path[i].x - path[i - 1].x, iny = path[i].y - path[i - 1].y;
        double outx = path[i + 1].x - path[i].x, outy = path[i + 1].y - path[i].y;
        if (inx != outx || iny != outy)
            kept.push_back(path[i]);
    }
    kept.push_back(path.back());

    if (kept.size() == 2) {
        // A path without corners becomes a level pair at the start's height, whose x values are
        // then set to the two ports.
        kept[1].y = kept[0].y;
    } else {
        // Vertical first and last legs lose their outer point. With ports at x 31 and 92, (30,24),
        // (30,60), (90,60), (90,96) shrinks to (30,60), (90,60) and ends as (31,60), (92,60).
        if (kept.size() >= 2 && kept[kept.size() - 1].x == kept[kept.size() - 2].x)
            kept.pop_back();
        if (kept.size() >= 2 && kept[0].x == kept[1].x)
            kept.erase(kept.begin());
    }
    // Cell positions are multiples of 3, so the outer points are moved to the exact x of the
    // ports.
    kept.front().x = sx;
    kept.back().x = ex;

    std::vector<atom> av(kept.size() * 2);
    for (size_t i = 0; i < kept.size(); ++i) {
        atom_setfloat(&av[2 * i], kept[i].x);
        atom_setfloat(&av[2 * i + 1], kept[i].y);
    }
    jpatchline_setmidpoints_atoms(x, static_cast<t_atom_long>(av.size()), av.data());
    return 0;
}
