// A* search on a grid of cells with moves in the four axis directions, or
// all eight, whose step cost and estimate the owner may supply (methods
// "movementcost" and "heuristiccost" of the owner, called with the search
// first). Class "astar" in "nobox"; its nodes (class "astarnode") are
// records of the search, freed with it.
#pragma once

#include <cstdint>

#include "tyx/types.h"

struct t_astarnode {
    t_astarnode *parent; // null for the start
    int32_t direction;   // by which the node was entered; 0 for the start
    int32_t x, y;
    int64_t f, g, h; // total, from the start, estimate to the goal
};

struct t_astar_tables; // open list and table, closed table

struct t_astar {
    object ob;
    object *owner;
    t_astar_tables *tables;
    int32_t startx, starty, goalx, goaly;
    int32_t orthogonal; // only the four axis directions
    int32_t budget;     // milliseconds
};

// Step offsets of the eight directions, clockwise from the upper left.
extern const int32_t astar_dx[8];
extern const int32_t astar_dy[8];

// Nodes a search makes at most before it gives up as if its time were spent:
// a bound on the memory one search may take.
constexpr int64_t kAstarMaxNodes = 500000;

TYX_BEGIN_DECLS

t_astar *astar_new(object *owner, t_atom_long budget);
void astar_free(t_astar *x);
// 0 when the goal was reached, -1 when the open list ran empty or the time
// (or the node bound) was spent.
t_max_err astar_process(t_astar *x, int32_t sx, int32_t sy, int32_t gx, int32_t gy);
// The cells from the start to the goal as x, y pairs, newly allocated
// (sysmem_freeptr), or count 0 and null when the goal was not reached.
t_max_err astar_getpath(t_astar *x, t_atom_long *count, int32_t **cells);
// 10 for an axis step, 14 for a diagonal one.
t_atom_long astar_movementcost(t_astar *x, t_astarnode *node, t_atom_long cx, t_atom_long cy,
                               t_atom_long direction);
t_atom_long astar_heuristiccost(t_astar *x, t_atom_long cx, t_atom_long cy);

TYX_END_DECLS

void astar_putback();
