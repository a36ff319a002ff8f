// The box under a point, the port nearest to it, what a click there hits, and
// the rectangle a set of boxes and the cords between them span.
#include <algorithm>
#include <vector>

#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/geometry_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/queries/patcher_queries.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

// Distances at or beyond this never count as near.
constexpr double kFar = 1e10;

symbol *sym(const char *s) { return gensym(s); }

// A missing view answers no to each attribute, so callers without a view get the patching layout,
// unlocked.
bool shows(object *view, const char *attr)
{
    return view && object_attr_getlong(view, sym(attr)) != 0;
}

symbol *rect_name(object *view)
{
    return sym(shows(view, "presentation") ? "presentation_rect" : "patching_rect");
}

// Picks the boxes out of an atom array, keeping their order. Atoms that hold no box are skipped,
// and a null array gives an empty result.
std::vector<t_jbox *> boxes_in(t_atom_long count, const atom *atoms)
{
    std::vector<t_jbox *> out;
    for (t_atom_long i = 0; i < count && atoms; ++i)
        if (t_jbox *b = jpatcher_asbox(atom_getobj(atoms + i)))
            out.push_back(b);
    return out;
}

// How far a coordinate lies outside the span from lo to hi.
double outside(double v, double lo, double hi) { return v < lo ? lo - v : v > hi ? v - hi : 0; }

// Shared search behind the four nearest-port functions. It measures from the point to the centre
// of each port and keeps the closest. When other is given, that box itself and ports that cannot
// be joined to otherport are left out.
t_max_err nearest_port(t_jpatcher *x, object *view, double px, double py, t_jbox *other,
                       t_atom_long otherport, t_atom_long count, atom *atoms, bool outlets,
                       t_jbox **out, t_atom_long *index)
{
    if (!x || !atoms)
        return -1;
    // The outputs are reset first because finding nothing is not an error: the result is then 0
    // with a null box and an index of -1. Either output pointer may be null.
    if (out)
        *out = nullptr;
    if (index)
        *index = -1;
    symbol *which = rect_name(view);
    double best = kFar;
    for (t_jbox *b : boxes_in(count, atoms)) {
        if (b == other)
            continue;
        t_rect r = {0, 0, 0, 0};
        jbox_getrect(b, which, &r);
        t_atom_long n = outlets ? jbox_numoutlets(b) : jbox_numinlets(b);
        for (t_atom_long i = 0; i < n; ++i) {
            // The arguments run receiving box, sending box, outlet, inlet. When outlets are
            // searched, other receives and b sends; when inlets are searched the roles swap, and
            // the port numbers with them.
            if (other && !(outlets ? jbox_outletcanconnecttoinlet(other, b, i, otherport)
                                   : jbox_outletcanconnecttoinlet(b, other, otherport, i)))
                continue;
            t_rect place = {0, 0, 0, 0};
            if (jbox_ioplacement(b, view, i, &place, nullptr, outlets ? 1 : 0) != 0)
                continue;
            // The placement is relative to the box, so the box's corner is added. A box at x 100
            // with a port at 10, 8 wide, has its port centre at 114.
            double dx = px - (r.x + place.x + place.width / 2);
            double dy = py - (r.y + place.y + place.height / 2);
            // Squared distances are enough for comparing and spare a root. The limit kFar is
            // therefore a squared one too: a port 100000 units or more away is not taken.
            double d = dx * dx + dy * dy;
            // The strict comparison means that of two equally near ports the one met first stays.
            if (d < best) {
                best = d;
                if (out)
                    *out = b;
                if (index)
                    *index = i;
            }
        }
    }
    return 0;
}

// Grows a rectangle kept as its edges.
struct Bounds {
    // The edges start inside out, so the first rectangle taken replaces all four. Until then they
    // describe no real area, and any must be tested before they are used.
    double left = kFar, top = kFar, right = -kFar, bottom = -kFar;
    bool any = false;
    void take(const t_rect &r)
    {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
        any = true;
    }
};

} // namespace

t_max_err jpatcher_nearestbox(t_jpatcher *x, object *view, double px, double py, t_atom_long count,
                              atom *atoms, t_jbox **out)
{
    if (!x || !atoms || !out)
        return -1;
    *out = nullptr;
    // The view decides which rectangle is measured, so the same point can pick different boxes in
    // presentation and in patching.
    symbol *which = rect_name(view);
    std::vector<t_jbox *> boxes = boxes_in(count, atoms);
    // Inside one or more: the front-most, which stands later in the list.
    t_atom_long front = -1;
    const t_pt p = {px, py};
    for (t_jbox *b : boxes) {
        if (!jbox_intersectspt(b, which, &p))
            continue;
        t_atom_long at = linklist_objptr2index(x->boxes, b);
        // The second test lets the first box under the point in even if its index is -1, which is
        // not greater than the starting value.
        if (at > front || !*out) {
            front = at;
            *out = b;
        }
    }
    // A box under the point wins outright; distances matter only when the point lies outside them
    // all.
    if (*out)
        return 0;
    double best = kFar;
    for (t_jbox *b : boxes) {
        t_rect r = {0, 0, 0, 0};
        jbox_getrect(b, which, &r);
        // Measures to the nearest edge and not to the centre. For a box from x 10 to 50 and a
        // point at x 60 level with it, dx is 10, dy is 0 and d is 100.
        double dx = outside(px, r.x, r.x + r.width), dy = outside(py, r.y, r.y + r.height);
        double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            *out = b;
        }
    }
    return 0;
}

t_max_err jpatcher_nearestoutlet(t_jpatcher *x, object *view, double px, double py,
                                 t_atom_long count, atom *atoms, t_jbox **out, t_atom_long *index)
{
    return nearest_port(x, view, px, py, nullptr, 0, count, atoms, true, out, index);
}

t_max_err jpatcher_nearestinlet(t_jpatcher *x, object *view, double px, double py,
                                t_atom_long count, atom *atoms, t_jbox **out, t_atom_long *index)
{
    return nearest_port(x, view, px, py, nullptr, 0, count, atoms, false, out, index);
}

// Here inlet belongs to other, the box that would receive the cord, and the index handed back is
// an outlet of the box found.
t_max_err jpatcher_nearestconnectableoutlet(t_jpatcher *x, object *view, double px, double py,
                                            t_jbox *other, t_atom_long inlet, t_atom_long count,
                                            atom *atoms, t_jbox **out, t_atom_long *index)
{
    return nearest_port(x, view, px, py, other, inlet, count, atoms, true, out, index);
}

// The opposite case: outlet belongs to other, the sending box, and the index handed back is an
// inlet.
t_max_err jpatcher_nearestconnectableinlet(t_jpatcher *x, object *view, double px, double py,
                                           t_jbox *other, t_atom_long outlet, t_atom_long count,
                                           atom *atoms, t_jbox **out, t_atom_long *index)
{
    return nearest_port(x, view, px, py, other, outlet, count, atoms, false, out, index);
}

t_max_err jpatcher_hittest(t_jpatcher *x, object *view, double px, double py, t_atom_long *result,
                           t_jbox **box, t_atom_long *index)
{
    // Defaults are stored before the arguments are checked, so the outputs are set even when -1 is
    // returned. The index starts at 0 here, not at -1 as in the port searches.
    if (result)
        *result = 0;
    if (box)
        *box = nullptr;
    if (index)
        *index = 0;
    if (!x || !view)
        return -1;
    t_atom_long n = 0;
    atom *all = nullptr;
    if (t_max_err err = jpatcher_getboxes(x, &n, &all))
        return err;
    std::vector<atom> shown;
    // Hidden boxes, and background boxes while the background is locked, are dropped before the
    // search. Dropping them afterwards would let one of them mask the box behind it.
    for (t_jbox *b : boxes_in(n, all))
        if (!jbox_get_hidden(b) && !(x->bglocked && jbox_get_background(b))) {
            atom a;
            atom_setobj(&a, b);
            shown.push_back(a);
        }
    // The array from jpatcher_getboxes is released here; the boxes it named live on in the
    // patcher, and shown holds its own atoms.
    if (all)
        sysmem_freeptr(all);
    t_jbox *nearest = nullptr;
    if (!shown.empty())
        jpatcher_nearestbox(x, view, px, py, static_cast<t_atom_long>(shown.size()), shown.data(),
                            &nearest);
    if (!nearest)
        return 0;
    if (box)
        *box = nearest;
    t_atom_long r = 0, i = 0;
    // The nearest box need not contain the point, so what was hit is for the box to decide. It is
    // reported through box whatever the result code says.
    jbox_hittest(nearest, view, px, py, &r, &i);
    if (result)
        *result = r;
    if (index)
        *index = i;
    return 0;
}

// Marks the wanted boxes, takes in their rectangles and then the cords between them, and turns the
// edges into a rectangle. Boxes spanning 10 to 50 and 100 to 130 across give x 10 and width 120.
// With nothing visible the result stays all zero.
t_max_err jpatcher_boxspan(t_jpatcher *x, object *view, t_atom_long count, atom *refs, t_rect *out)
{
    if (!x || !out)
        return -1;
    *out = {0, 0, 0, 0};
    if (jpatcher_getcount(x) == 0)
        return 0;
    // Saves the marks already in use and starts with none, so a caller in the middle of its own
    // marking is not disturbed. The early returns stand above this line because they would skip
    // the matching pop.
    jpatcher_box_pushtemp(x);
    jpatcher_box_cleartemp(x);
    std::vector<void *> boxes = linklist_items(x->boxes);
    // A count of 0 means the whole patcher, not an empty selection.
    if (count == 0) {
        for (void *b : boxes)
            jpatcher_box_settemp(x, static_cast<t_jbox *>(b), 1);
    } else {
        jpatcher_box_marktemp(x, count, refs);
    }
    Bounds span;
    for (void *item : boxes) {
        auto *b = static_cast<t_jbox *>(item);
        if (!jpatcher_box_checktemp(x, b) || (view && jbox_hiddenforview(b, view)))
            continue;
        t_rect r;
        if (jbox_get_rect_for_view(b, view, &r) == 0)
            span.take(r);
    }
    // Cords bend where they like: the span covers those between the boxes.
    if (span.any && !shows(view, "presentation")) {
        bool locked = shows(view, "locked");
        for (void *item : linklist_items(x->lines)) {
            auto *l = static_cast<t_jpatchline *>(item);
            // A cord counts only when the boxes at both its ends are marked. Hidden cords are left
            // out only for a locked view. This still reads the marks, so the pop has to wait until
            // after the loop.
            if (!jpatcher_box_checktemp(x, l->box1) || !jpatcher_box_checktemp(x, l->box2) ||
                (locked && l->hidden))
                continue;
            t_rect r;
            jpatchline_getbounds(l, &r);
            if (jpatchline_path(l)) // a cord with no path has no bounds
                span.take(r);
        }
    }
    jpatcher_box_poptemp(x);
    if (span.any)
        *out = {span.left, span.top, span.right - span.left, span.bottom - span.top};
    return 0;
}
