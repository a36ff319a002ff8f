// The cord's geometry beyond its two ends (patchcord_points.cpp): bend
// points set one by one with snapping, the straight ends that keep a first
// or last segment under its port, segments inserted, removed and moved, the
// "lineup" shape, the drawn path and its bounds, and which segment a
// rectangle touches.
#pragma once

#include "patcher/cords/patchcord_internal.h"
#include "tyx/jgeometry.h"
#include "tyx/types.h"

struct _jpath;

TYX_BEGIN_DECLS

// Moves one bend point with snapping (an index out of range: the last) and
// reports "linechanged"; -1 for a cord without bend points.
t_max_err jpatchline_setmidpoint(t_jpatchline *x, t_atom_long index, double px, double py);
// Every bend point from x, y pairs (an odd last value is ignored), each read
// in single precision, moved by the patcher's paste offset and snapped in
// order; then the straight ends; reports "linechanged". The setter of the
// attribute "midpoints".
t_max_err jpatchline_setmidpoints_atoms(t_jpatchline *x, t_atom_long argc, const atom *argv);
// Decides the sticky straight ends from where the first and last bend points
// lie and applies them without a report.
void jpatchline_straightenends(t_jpatchline *x);
// Applies the sticky straight ends; true when either moved a point. With the
// report flag, a move reports "linechanged".
bool jpatchline_applystraight(t_jpatchline *x, bool report);
// "straighten": the optional first atom is the report flag (default 1).
t_max_err jpatchline_straighten(t_jpatchline *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
t_max_err jpatchline_insertsegment(t_jpatchline *x, t_atom_long index, double px, double py);
t_max_err jpatchline_removesegment(t_jpatchline *x, t_atom_long index);
t_max_err jpatchline_movesegment(t_jpatchline *x, symbol *s, t_atom_long argc, atom *argv,
                                 atom *rv);
// The simple shape: three segments when the end lies below the start, five
// otherwise.
void jpatchline_lineup(t_jpatchline *x);
// Which segment the rectangle x, y, width, height touches, in the result
// atom (-1 for none); -1 for fewer than 4 atoms.
t_max_err jpatchline_hittest(t_jpatchline *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
// Rebuilds the cached path and bounds; false when the cord has no start.
bool jpatchline_updatepath(t_jpatchline *x);
// The bounds of the drawn cord (the path built when missing), all zeros when
// no path can be had.
void jpatchline_getbounds(t_jpatchline *x, t_rect *r);
// Drops the cached path.
void jpatchline_droppath(t_jpatchline *x);

TYX_END_DECLS

namespace tyx::patcher {
// Segment A (a1 to a2) crosses segment B (b1 to b2), in single precision;
// parallel or degenerate segments do not, unless A ends where B starts.
bool segments_cross(t_pt a1, t_pt a2, t_pt b1, t_pt b2);
// The segment touches the rectangle: it is not wholly on one side and it
// crosses one of its edges.
bool segment_touches_rect(t_pt a, t_pt b, const t_rect &r);
} // namespace tyx::patcher

// Puts back the drawing context the paths are built in.
void cordgeometry_putback();
