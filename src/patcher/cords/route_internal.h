// Routing a cord around the boxes of its patcher: an A* search on 3-pixel
// cells from just below the outlet to just above the inlet, whose steps cost
// more at a turn, inside a box and near one; the cells' corners become the
// cord's bend points. A cord whose route is not found takes its "lineup"
// shape.
#pragma once

#include "patcher/cords/astar_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// 0 when a route was found and set, -1 when the cord fell back to "lineup".
t_max_err jpatchline_route(t_jpatchline *x);
void jpatchline_route_init(t_jpatchline *x);
void jpatchline_route_uninit(t_jpatchline *x);
// The cord's "movementcost": the default step, doubled at a turn, and times
// 10 off the canvas, 50 inside a box or 2 near one.
t_atom_long jpatchline_movementcost(t_astar *search, t_astarnode *node, t_atom_long cx,
                                    t_atom_long cy, t_atom_long direction);

TYX_END_DECLS

// The time a route may take.
constexpr t_atom_long kRouteBudgetMs = 1500;
