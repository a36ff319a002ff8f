// Cord routing: an A* search on 3-pixel cells from just below the outlet to
// just above the inlet, whose corners become the bend points; turns, boxes
// and the space near boxes cost more; a goal walled off by boxes leaves the
// cord in its "lineup" shape.
#include "cordshape_fixture.h"
#include "patcher/cords/route_internal.h"
#include "tyx/memory.h"

using namespace patchertest;

namespace {

class CordRouting : public CordTest {};

std::vector<int32_t> path_of(t_astar *x)
{
    t_atom_long n = 0;
    int32_t *cells = nullptr;
    astar_getpath(x, &n, &cells);
    std::vector<int32_t> out(cells, cells + 2 * n);
    if (cells)
        sysmem_freeptr(cells);
    return out;
}

} // namespace

// Among equal totals the node inserted last is taken first: from (0, 0) to
// (1, 1) the step down, tried after the step right, wins.
TEST_F(CordRouting, TheLatestOfEqualNodesWins)
{
    t_astar *x = astar_new(nullptr, 1500);
    ASSERT_NE(x, nullptr);
    x->orthogonal = 1;
    EXPECT_EQ(astar_process(x, 0, 0, 1, 1), 0);
    EXPECT_EQ(path_of(x), (std::vector<int32_t>{0, 0, 0, 1, 1, 1}));
    astar_free(x);

    x = astar_new(nullptr, 1500);
    EXPECT_EQ(astar_process(x, 0, 0, 2, 2), 0) << "all eight directions";
    EXPECT_EQ(path_of(x).size(), 6u) << "two diagonal steps";
    astar_free(x);

    x = astar_new(nullptr, 1500);
    EXPECT_EQ(path_of(x), std::vector<int32_t>{}) << "no goal reached, no path";
    astar_free(x);
}

// Cells 65536 apart are different cells: a search far along a row goes
// straight, not round a cell it took for the start.
TEST_F(CordRouting, CellsFarApartAreDistinct)
{
    t_astar *x = astar_new(nullptr, 60000);
    x->orthogonal = 1;
    ASSERT_EQ(astar_process(x, 0, 0, 66000, 0), 0);
    std::vector<int32_t> cells = path_of(x);
    ASSERT_EQ(cells.size(), 2u * 66001);
    bool straight = true;
    for (size_t i = 1; i < cells.size(); i += 2)
        straight = straight && cells[i] == 0;
    EXPECT_TRUE(straight);
    astar_free(x);
}

// The cord's step cost: 10 an axis step, doubled at a turn (the first step
// counts as one), times 10 left of or above the canvas, 50 inside a box
// (a box around an end box is no obstacle, the end boxes are), 2 within 10
// pixels of one.
TEST_F(CordRouting, StepCosts)
{
    t_jbox *panel = pc_box(p, 0, 0, 1, 1, "panel");
    t_rect big = {0, 0, 600, 600};
    jbox_set_patching_rect(panel, &big);
    t_jbox *a = pc_box(p, 100, 100, 1, 1, "a");
    t_jbox *b = pc_box(p, 100, 400, 1, 1, "b");
    pc_box(p, 300, 100, 1, 1, "other");
    t_jpatchline *l = cord(p, a, 0, b, 0);
    ASSERT_NE(l, nullptr);
    jpatchline_route_init(l);
    t_astar *search = astar_new(&l->ob, 1500);
    struct Case {
        const char *what;
        int32_t entered, fromx, fromy; // the node stepped from
        t_atom_long x, y, direction, want;
    } cases[] = {
        {"open canvas, going on", 5, 50, 50, 50, 51, 5, 10},
        {"open canvas, turning", 5, 50, 50, 51, 50, 3, 20},
        {"the first step turns", 0, 50, 50, 50, 51, 5, 20},
        {"inside the panel behind the boxes: open", 5, 80, 79, 80, 80, 5, 10},
        {"inside the source box", 5, 35, 35, 35, 36, 5, 500},
        {"inside another box", 5, 110, 35, 110, 36, 5, 500},
        {"9 pixels below it", 5, 110, 42, 110, 43, 5, 20},
        {"left of the canvas", 5, -1, 50, -1, 51, 5, 100},
        {"above the canvas, turning", 5, 50, 0, 50, -1, 1, 200},
    };
    for (const Case &c : cases) {
        t_astarnode from = {nullptr, c.entered, c.fromx, c.fromy, 0, 0, 0};
        EXPECT_EQ(jpatchline_movementcost(search, &from, c.x, c.y, c.direction), c.want) << c.what;
    }
    astar_free(search);
    jpatchline_route_uninit(l);
    EXPECT_TRUE(!l->extra || !l->extra->routedata);
}

// A clear column from outlet to inlet: the first and last cells are kept,
// the second at the first's height, then both at the exact port x.
TEST_F(CordRouting, StraightColumn)
{
    t_jbox *a = pc_box(p, 100, 100, 1, 1, "a");
    t_jbox *b = pc_box(p, 100, 400, 1, 1, "b");
    t_jpatchline *l = cord(p, a, 0, b, 0);
    t_pt s = start_of(l), e = end_of(l);
    ASSERT_EQ(s.x, e.x);
    ASSERT_EQ(jpatchline_route(l), 0);
    double y0 = 3 * (static_cast<int>(s.y) / 3 + 1); // the row below the outlet
    EXPECT_EQ(midpoints_of(l), (std::vector<double>{sp(s.x), y0, sp(e.x), y0}));
}

// Start and goal in one cell: that cell doubled, two points at its height.
TEST_F(CordRouting, OneCellPath)
{
    t_jbox *a = pc_box(p, 100, 100, 1, 1, "a");
    double sy = start_of(cord_from(p, "@source a 0")).y;
    // The goal is the cell above the inlet: put it on the cell below the
    // outlet.
    double row = 3 * (static_cast<int>(sy) / 3 + 1);
    t_jbox *b = pc_box(p, 100, row + 3, 1, 1, "b");
    t_jpatchline *l = cord(p, a, 0, b, 0);
    t_pt s = start_of(l), e = end_of(l);
    ASSERT_EQ(static_cast<int>(e.y) / 3 - 1, static_cast<int>(s.y) / 3 + 1) << "one cell";
    ASSERT_EQ(jpatchline_route(l), 0);
    EXPECT_EQ(midpoints_of(l), (std::vector<double>{sp(s.x), row, sp(e.x), row}));
}

// A box between outlet and inlet: the route goes round it, touching it
// nowhere.
TEST_F(CordRouting, AroundABoxInTheWay)
{
    t_jbox *a = pc_box(p, 200, 100, 1, 1, "a");
    t_jbox *b = pc_box(p, 200, 400, 1, 1, "b");
    t_jbox *wall = pc_box(p, 150, 220, 1, 1, "wall");
    t_rect wr = {150, 220, 140, 60};
    jbox_set_patching_rect(wall, &wr);
    t_jpatchline *l = cord(p, a, 0, b, 0);
    ASSERT_EQ(jpatchline_route(l), 0);
    EXPECT_GE(l->midpoints.count, 4) << "round the wall and back";
    EXPECT_EQ(ask(l, "hittest", {F(wr.x), F(wr.y), F(wr.width), F(wr.height)}), -1)
        << "no segment crosses the wall";
    std::vector<double> m = midpoints_of(l);
    EXPECT_EQ(m.front(), sp(start_of(l).x));
    EXPECT_EQ(m[m.size() - 2], sp(end_of(l).x));
}

// An inlet above its outlet inside a ring of thick boxes: no route in time,
// so the cord takes the lineup shape and the result is -1.
TEST_F(CordRouting, AWalledGoalFallsBackToLineup)
{
    t_jbox *b = pc_box(p, 1000, 1000, 1, 1, "b");
    t_jbox *a = pc_box(p, 1200, 1600, 1, 1, "a");
    const t_rect ring[] = {
        {700, 700, 640, 290}, {700, 1030, 640, 300}, {700, 700, 290, 630}, {1050, 700, 290, 630}};
    const char *const names[] = {"top", "bottom", "left", "right"};
    for (int i = 0; i < 4; ++i)
        jbox_set_patching_rect(pc_box(p, 0, 0, 1, 1, names[i]), &ring[i]);
    t_jpatchline *l = cord(p, a, 0, b, 0);
    EXPECT_EQ(jpatchline_route(l), -1);
    t_pt s = start_of(l), e = end_of(l);
    double xm = sp((s.x + e.x) / 2);
    EXPECT_EQ(midpoints_of(l), (std::vector<double>{sp(s.x), sp(s.y + 10), xm, sp(s.y + 10), xm,
                                                    sp(e.y - 10), sp(e.x), sp(e.y - 10)}));
    EXPECT_TRUE(!l->extra || !l->extra->routedata);
}

// "route" reaches the cord as a message.
TEST_F(CordRouting, RouteIsAMessage)
{
    t_jbox *a = pc_box(p, 100, 100, 1, 1, "a");
    t_jbox *b = pc_box(p, 300, 400, 1, 1, "b");
    t_jpatchline *l = cord(p, a, 0, b, 0);
    ask(l, "route", {});
    ASSERT_GE(l->midpoints.count, 2);
    EXPECT_EQ(midpoints_of(l).front(), sp(start_of(l).x));
}
