// The cord's bend points, segments, shapes, drawn path and hit test. Bend
// points are in canvas coordinates from the source end on; the cord has one
// segment more than it has bend points while it has a destination box.
#include "patcher/cords/geometry_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "patcher/values/attrvalues.h"
#include "patcher/cords/display_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/queries/patcher_queries.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/jpath.h"
#include "tyx/memory.h"

using namespace tyx::patcher;

namespace {

// One drawing context builds the paths of every cord; made on first use,
// destroyed at shut-down.
struct cord_path_context {
    t_jgraphics *g = nullptr;
};
cord_path_context s_cordpaths;

constexpr int32_t kFirstCapacity = 10;
constexpr int32_t kGrowth = 20;
constexpr t_atom_long kMaxValues = 1024; // what "midpoints" holds
// How near its port's x a first or last bend point must lie to be kept
// under it.
constexpr double kStraightReach = 6;
constexpr double kCornerRadius = 3;
constexpr double kLineupStep = 10;

t_pt point(const t_jpatchline *l, int32_t i)
{
    return {l->midpoints.xy[2 * i], l->midpoints.xy[2 * i + 1]};
}

void store(t_jpatchline *l, int32_t i, double x, double y)
{
    l->midpoints.xy[2 * i] = x;
    l->midpoints.xy[2 * i + 1] = y;
}

t_pt start_of(t_jpatchline *l, bool *found = nullptr)
{
    t_pt p = {0, 0};
    bool ok = jpatchline_getstartpoint(l, &p.x, &p.y) == 0;
    // A failed lookup leaves (0, 0), which is also a possible position; callers that must tell the
    // two apart pass found.
    if (found)
        *found = ok;
    return p;
}

t_pt end_of(t_jpatchline *l, bool *found = nullptr)
{
    t_pt p = {0, 0};
    bool ok = jpatchline_getendpoint(l, &p.x, &p.y) == 0;
    if (found)
        *found = ok;
    return p;
}

// A new block of the capacity, the old points copied when asked; false
// when it cannot be had (the old block stays).
bool replace_block(t_jpatchline_midpoints &m, int32_t capacity, bool keep)
{
    auto *xy = static_cast<double *>(
        sysmem_newptrclear(static_cast<t_ptr_size>(capacity) * 2 * sizeof(double)));
    if (!xy)
        return false;
    // The copy has to precede the free below. The count is left alone, so a caller that does not
    // keep the points must set it itself, or it would count zeroed ones.
    if (keep && m.xy && m.count > 0)
        std::memcpy(xy, m.xy, static_cast<size_t>(m.count) * 2 * sizeof(double));
    if (m.xy)
        sysmem_freeptr(m.xy);
    m.xy = xy;
    m.capacity = capacity;
    return true;
}

// Snaps the point to its reference point's row or column when it lies
// within the cord's threshold of it, and stores it at index i.
void snap_store(t_jpatchline *l, int32_t i, double x, double y)
{
    if (l->straightthresh > 0) {
        // The reference is the point before. The first point uses the source port; without a
        // source box it uses the destination end if it is the only point, else the second point.
        // The count must therefore be set before points are stored through here.
        t_pt ref;
        if (i > 0)
            ref = point(l, i - 1);
        else if (l->box1)
            ref = start_of(l);
        else if (l->midpoints.count == 1)
            ref = end_of(l);
        else
            ref = point(l, 1);
        // Only the smaller of the two distances can be snapped away. With a threshold of 5 and a
        // reference at (100,50), the point (103,90) becomes (100,90), and (140,52) becomes
        // (140,50). Equal distances go to the x branch.
        double dx = std::fabs(ref.x - x), dy = std::fabs(ref.y - y);
        if (dx > dy) {
            // The first bend point of a cord with a source keeps its height:
            // the segment from the outlet is vertical or it is nothing.
            if (dy <= l->straightthresh && !(i == 0 && l->box1))
                y = ref.y;
        } else if (dx <= l->straightthresh) {
            x = ref.x;
        }
    }
    store(l, i, x, y);
}

bool within_reach(double v, double target)
{
    return v > target - kStraightReach && v < target + kStraightReach;
}

void set_result(atom *rv, t_atom_long v)
{
    if (rv)
        atom_setlong(rv, v);
}

bool read_rect(t_atom_long argc, const atom *argv, t_rect *r)
{
    double v[4];
    if (argc < 4 || !argv)
        return false;
    for (int i = 0; i < 4; ++i)
        v[i] = atom_getfloat(argv + i);
    *r = {v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace

namespace tyx::patcher {

bool segments_cross(t_pt a1, t_pt a2, t_pt b1, t_pt b2)
{
    auto f = [](double v) { return static_cast<float>(v); };
    float rx = f(a2.x) - f(a1.x), ry = f(a2.y) - f(a1.y);
    float sx = f(b2.x) - f(b1.x), sy = f(b2.y) - f(b1.y);
    float qx = f(b1.x) - f(a1.x), qy = f(b1.y) - f(a1.y);
    // Solves a1 + t * r = b1 + u * s, where t and u are the positions along each segment; they
    // meet when both lie in 0 to 1. For (0,0)-(10,10) and (0,10)-(10,0) the determinant is -200
    // and t and u are both 0.5.
    float det = rx * sy - ry * sx;
    // Parallel or zero-length segments have no single crossing to solve for; they count as meeting
    // only when the first ends exactly where the second starts.
    if (det == 0)
        return f(a2.x) == f(b1.x) && f(a2.y) == f(b1.y);
    float t = (qx * sy - qy * sx) / det;
    float u = (qx * ry - qy * rx) / det;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

bool segment_touches_rect(t_pt a, t_pt b, const t_rect &r)
{
    double right = r.x + r.width, bottom = r.y + r.height;
    // A segment with both ends beyond the same side cannot reach the rectangle, which spares the
    // four edge tests. Ends beyond different sides still need them, as the line may pass through.
    if ((a.x < r.x && b.x < r.x) || (a.y < r.y && b.y < r.y) || (a.x > right && b.x > right) ||
        (a.y > bottom && b.y > bottom))
        return false;
    const t_pt tl = {r.x, r.y}, tr = {right, r.y}, bl = {r.x, bottom}, br = {right, bottom};
    return segments_cross(a, b, tl, bl) || segments_cross(a, b, tl, tr) ||
           segments_cross(a, b, bl, br) || segments_cross(a, b, tr, br);
}

} // namespace tyx::patcher

t_max_err jpatchline_setmidpoint(t_jpatchline *x, t_atom_long index, double px, double py)
{
    if (!x || x->midpoints.count <= 0 || !x->midpoints.xy)
        return -1;
    int32_t n = x->midpoints.count;
    // An index outside the range, such as -1, means the last point.
    int32_t i = index < 0 || index >= n ? n - 1 : static_cast<int32_t>(index);
    snap_store(x, i, px, py);
    jpatchline_notifychanged(x);
    return 0;
}

t_max_err jpatchline_setmidpoints_atoms(t_jpatchline *x, t_atom_long argc, const atom *argv)
{
    if (!x)
        return -1;
    // An odd value at the end is dropped, so 5 values make 2 points, and 1024 values limit a cord
    // to 512. No values at all leave the cord without bend points.
    t_atom_long values = argc > 0 && argv ? std::min(argc, kMaxValues) : 0;
    auto n = static_cast<int32_t>(values / 2);
    t_jpatchline_midpoints &m = x->midpoints;
    int32_t want = std::max(kFirstCapacity, n);
    // The old points are about to be replaced, so they are not copied. If memory runs out, they
    // and their count stay as they were.
    if ((m.capacity < want || !m.xy) && !replace_block(m, want, false))
        return -4;
    t_pt offset = {0, 0};
    if (x->patcher)
        jpatcher_getoffset(x->patcher, &offset);
    // The points are set in order; the first point of a cord without a
    // source box is snapped against what the second held before (nothing,
    // zeros, in a new block).
    m.count = n;
    for (int32_t i = 0; i < n; ++i)
        snap_store(x, i, single(atom_getfloat(argv + 2 * i)) + offset.x,
                   single(atom_getfloat(argv + 2 * i + 1)) + offset.y);
    jpatchline_straightenends(x);
    jpatchline_notifychanged(x);
    return 0;
}

void jpatchline_straightenends(t_jpatchline *x)
{
    if (!x || x->midpoints.count < 2 || !x->midpoints.xy)
        return;
    int32_t n = x->midpoints.count;
    t_pt s = start_of(x), e = end_of(x);
    double *xy = x->midpoints.xy;
    // The first two points are level, so moving the first one sideways keeps their segment
    // horizontal and makes the one from the port vertical. It happens at any distance, before the
    // reach is tested.
    if (xy[1] == xy[3])
        xy[0] = s.x;
    // With a source box the first point is tested, without one the second. For a port at x = 100,
    // a point at 104 sets the flag and is pulled to 100; one at 107 clears it. The other end below
    // works the same way in mirror image.
    double ref = x->box1 ? xy[0] : xy[2];
    x->straightstart = within_reach(ref, s.x) ? 1 : 0;
    if (x->straightstart)
        xy[0] = s.x;
    int32_t last = n - 1;
    if (xy[2 * last + 1] == xy[2 * (last - 1) + 1])
        xy[2 * last] = e.x;
    ref = x->box2 ? xy[2 * last] : xy[2 * (last - 1)];
    x->straightend = within_reach(ref, e.x) ? 1 : 0;
    if (x->straightend)
        xy[2 * last] = e.x;
    jpatchline_applystraight(x, false);
}

bool jpatchline_applystraight(t_jpatchline *x, bool report)
{
    if (!x || x->midpoints.count <= 1 || !x->midpoints.xy)
        return false;
    int32_t n = x->midpoints.count;
    bool applied = false;
    if (x->straightstart) {
        // Only x is written, so the point keeps its height. The choice of point must match the one
        // tested in jpatchline_straightenends, where the flag was set.
        x->midpoints.xy[2 * (x->box1 ? 0 : 1)] = start_of(x).x;
        applied = true;
    }
    if (x->straightend) {
        x->midpoints.xy[2 * (x->box2 ? n - 1 : n - 2)] = end_of(x).x;
        applied = true;
    }
    if (applied && report)
        jpatchline_notifychanged(x);
    return applied;
}

t_max_err jpatchline_straighten(t_jpatchline *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    bool report = argc > 0 && argv ? atom_getlong(argv) != 0 : true;
    jpatchline_applystraight(x, report);
    set_result(rv, 0);
    return 0;
}

t_max_err jpatchline_insertsegment(t_jpatchline *x, t_atom_long index, double px, double py)
{
    if (!x)
        return -1;
    t_jpatchline_midpoints &m = x->midpoints;
    // A cord without points gets its first block, a full block one grown.
    if (!m.xy ? !replace_block(m, std::max(m.capacity, kFirstCapacity), true)
              : m.count >= m.capacity && !replace_block(m, m.capacity + kGrowth, true))
        return -4;
    int32_t i = index < 0 || index > m.count ? m.count : static_cast<int32_t>(index);
    // Opens a gap at i; the ranges overlap, hence memmove. With 3 points and index 1, points 1 and
    // 2 move to 2 and 3. The block was grown beforehand, so the slot past the last point exists.
    std::memmove(m.xy + 2 * (i + 1), m.xy + 2 * i,
                 static_cast<size_t>(m.count - i) * 2 * sizeof(double));
    store(x, i, px, py);
    ++m.count;
    jpatchline_notifychanged(x);
    return 0;
}

t_max_err jpatchline_removesegment(t_jpatchline *x, t_atom_long index)
{
    if (!x)
        return -1;
    t_jpatchline_midpoints &m = x->midpoints;
    // A cord without bend points keeps none and nothing changed.
    if (m.count <= 0 || !m.xy)
        return 0;
    int32_t i = index < 0 || index >= m.count ? m.count - 1 : static_cast<int32_t>(index);
    // Closes the gap: with 3 points and index 0, two points move down by one. For the last point
    // nothing moves and only the count drops.
    std::memmove(m.xy + 2 * i, m.xy + 2 * (i + 1),
                 static_cast<size_t>(m.count - i - 1) * 2 * sizeof(double));
    --m.count;
    jpatchline_notifychanged(x);
    return 0;
}

void jpatchline_offsetmidpoints(t_jpatchline *x, double dx, double dy)
{
    if (!x || x->midpoints.count < 1 || !x->midpoints.xy)
        return;
    for (int32_t i = 0; i < x->midpoints.count; ++i) {
        x->midpoints.xy[2 * i] += dx;
        x->midpoints.xy[2 * i + 1] += dy;
    }
    // The shift also moved the end points away from their ports; flagged ones get the port's x
    // back and keep the shifted y.
    jpatchline_applystraight(x, false);
    jpatchline_notifychanged(x);
}

t_max_err jpatchline_movesegment(t_jpatchline *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    if (!x || argc < 3 || !argv) {
        set_result(rv, -1);
        return -1;
    }
    t_atom_long s = atom_getlong(argv);
    // Segment s joins the points s - 1 and s. The first and last segments hang on a port and
    // cannot be moved, so with 3 points only 1 and 2 are accepted.
    if (s < 1 || s > x->midpoints.count - 1) {
        set_result(rv, -1);
        return -1;
    }
    double dx = atom_getfloat(argv + 1), dy = atom_getfloat(argv + 2);
    bool force = argc > 3 && atom_getlong(argv + 3) != 0;
    auto a = static_cast<int32_t>(s - 1), b = static_cast<int32_t>(s);
    t_pt pa = point(x, a), pb = point(x, b);
    // A level segment moves only up or down and an upright one only sideways, which keeps its
    // neighbours' right angles. Moving (10,40)-(60,40) by (5,8) changes just y, to 48. Two equal
    // points are both level and upright, so they stay put unless forced.
    bool horizontal = pa.y == pb.y, vertical = pa.x == pb.x;
    if (force || !horizontal) {
        pa.x += dx;
        pb.x += dx;
    }
    if (force || !vertical) {
        pa.y += dy;
        pb.y += dy;
    }
    store(x, a, pa.x, pa.y);
    store(x, b, pb.x, pb.y);
    jpatchline_notifychanged(x);
    set_result(rv, 0);
    return 0;
}

void jpatchline_lineup(t_jpatchline *x)
{
    if (!x)
        return;
    t_pt s = start_of(x), e = end_of(x);
    atom a[8];
    t_atom_long n;
    if (s.y < e.y) {
        // The destination is lower, so one crossbar at half height is enough: from (100,50) to
        // (200,150) the values are (100,100) and (200,100).
        double mid = single((s.y + e.y) / 2);
        atom_setfloat(a, s.x);
        atom_setfloat(a + 1, mid);
        atom_setfloat(a + 2, e.x);
        atom_setfloat(a + 3, mid);
        n = 4;
    } else {
        // The destination is level or higher, so the cord drops below the source, crosses half way
        // and enters from above: from (100,200) to (200,50) the values are (100,210), (150,210),
        // (150,40), (200,40).
        double xm = (s.x + e.x) / 2;
        const double v[8] = {s.x, s.y + kLineupStep, xm,  s.y + kLineupStep,
                             xm,  e.y - kLineupStep, e.x, e.y - kLineupStep};
        for (int i = 0; i < 8; ++i)
            atom_setfloat(a + i, v[i]);
        n = 8;
    }
    jpatchline_setmidpoints_atoms(x, n, a);
}

t_max_err jpatchline_hittest(t_jpatchline *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    t_rect r;
    if (!x || !read_rect(argc, argv, &r)) {
        set_result(rv, -1);
        return -1;
    }
    // A miss leaves -1 in the result while the call itself returns 0. Segment 0 runs from the port
    // to the first point and segment n from the last point to the destination, the numbering
    // jpatchline_movesegment takes. The lowest segment touched wins.
    set_result(rv, -1);
    int32_t n = x->midpoints.xy ? x->midpoints.count : 0;
    bool found = false;
    t_pt s = start_of(x, &found);
    if (n > 0 && segment_touches_rect(s, point(x, 0), r)) {
        set_result(rv, 0);
        return 0;
    }
    for (int32_t j = 1; j < n; ++j)
        if (segment_touches_rect(point(x, j - 1), point(x, j), r)) {
            set_result(rv, j);
            return 0;
        }
    bool endfound = false;
    t_pt e = x->box2 ? end_of(x, &endfound) : t_pt{0, 0};
    // Without bend points this tests the one straight line between the ports, which needs both
    // ends found and is reported as segment 0.
    if (x->box2 && endfound && (n > 0 || found) &&
        segment_touches_rect(n > 0 ? point(x, n - 1) : s, e, r))
        set_result(rv, n);
    return 0;
}

void jpatchline_droppath(t_jpatchline *x)
{
    if (!x || !jpatchline_path(x))
        return;
    // A missing path is the sign to rebuild: jpatchline_paint and jpatchline_getbounds do so when
    // they find none. The bounds are left as they are, and are not read while the path is null.
    jgraphics_path_destroy(static_cast<t_jpath *>(x->extra->path));
    x->extra->path = nullptr;
}

bool jpatchline_updatepath(t_jpatchline *x)
{
    if (!x)
        return false;
    if (!s_cordpaths.g)
        s_cordpaths.g = jgraphics_create(nullptr);
    t_jgraphics *g = s_cordpaths.g;
    if (!g)
        return false;
    jgraphics_new_path(g);
    bool found = false;
    t_pt s = start_of(x, &found);
    if (!found) {
        jpatchline_droppath(x);
        if (x->extra)
            x->extra->bounds = {0, 0, 0, 0};
        return false;
    }
    // Moves each coordinate to the middle of a pixel, so that a line one unit wide fills one row
    // or column instead of half covering two. 12.7 becomes 12.5, and -3.2 becomes -2.5.
    auto at = [](double v) { return std::trunc(v) + 0.5; };
    jgraphics_move_to(g, at(s.x), at(s.y));
    for (int32_t i = 0; i < x->midpoints.count && x->midpoints.xy; ++i)
        jgraphics_line_to(g, at(x->midpoints.xy[2 * i]), at(x->midpoints.xy[2 * i + 1]));
    bool endfound = false;
    t_pt e = x->box2 ? end_of(x, &endfound) : t_pt{0, 0};
    if (x->box2 && endfound)
        jgraphics_line_to(g, at(e.x), at(e.y));
    // Comes after the last line, so that the whole path is rounded, and before the extents, so
    // that the bounds fit the rounded shape.
    jgraphics_path_roundcorners(g, kCornerRadius);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    jgraphics_fill_extents(g, &x1, &y1, &x2, &y2);
    double m = jpatchline_boundsmargin(x);
    t_jpatchline_extra *extra = jpatchline_makeextra(x);
    if (!extra) {
        jgraphics_new_path(g);
        return false;
    }
    // The margin goes on both sides: extents from 10 to 50 with a margin of 2 give a start of 8
    // and a width of 44.
    extra->bounds = {x1 - m, y1 - m, x2 - x1 + 2 * m, y2 - y1 + 2 * m};
    jpatchline_droppath(x);
    // The cord needs a copy of its own, since the next cord builds its path in the same context.
    // The old path is destroyed first, or this assignment would lose it.
    extra->path = jgraphics_copy_path(g);
    jgraphics_new_path(g);
    return extra->path != nullptr;
}

void jpatchline_getbounds(t_jpatchline *x, t_rect *r)
{
    if (!r)
        return;
    *r = {0, 0, 0, 0};
    if (!x)
        return;
    if (!jpatchline_path(x))
        jpatchline_updatepath(x);
    if (jpatchline_path(x))
        *r = x->extra->bounds;
}

void cordgeometry_putback()
{
    // The context has to be destroyed before its holder is put back, as the holder has the only
    // pointer to it. It is null if no path was ever built.
    if (s_cordpaths.g)
        jgraphics_destroy(s_cordpaths.g);
    tyx::putback(s_cordpaths);
}
