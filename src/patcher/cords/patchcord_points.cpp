// Where a cord starts and ends on its boxes: what the attributes
// "startpoint" and "endpoint" read, and where its drawn path begins and ends.

#include "patcher/values/attrvalues.h"
#include "patcher/jbox_internal.h"
#include "patcher/cords/patchcord_internal.h"

using namespace tyx::patcher;

namespace {

// The port's place on the box's patching rectangle, in canvas coordinates:
// the middle of its width, at its bottom edge for an outlet, its top for an
// inlet.
t_max_err port_point(t_jbox *b, t_atom_long n, bool outlet, double *x, double *y)
{
    t_rect place = {0, 0, 0, 0};
    t_max_err err =
        static_cast<t_max_err>(jbox_ioplacement(b, nullptr, n, &place, nullptr, outlet ? 1 : 0));
    if (err != 0)
        return err;
    *x = b->b_patching_rect.x + place.x + 0.5 * place.width;
    *y = b->b_patching_rect.y + place.y + (outlet ? place.height - 1 : 0);
    return 0;
}

// A midpoint, first or last; -1 without any.
t_max_err midpoint(const t_jpatchline *l, bool last, double *x, double *y)
{
    const t_jpatchline_midpoints &m = l->midpoints;
    if (m.count <= 0 || !m.xy)
        return -1;
    int32_t i = last ? m.count - 1 : 0;
    *x = m.xy[2 * i];
    *y = m.xy[2 * i + 1];
    return 0;
}

t_max_err get_point(void *x, bool start, t_atom_long *count, atom **atoms)
{
    double px = 0, py = 0;
    auto *l = static_cast<t_jpatchline *>(x);
    if ((start ? jpatchline_getstartpoint(l, &px, &py) : jpatchline_getendpoint(l, &px, &py)) != 0)
        px = py = 0;
    const double v[2] = {px, py};
    return answer_doubles(count, atoms, v, 2);
}

} // namespace

t_max_err jpatchline_getstartpoint(t_jpatchline *l, double *x, double *y)
{
    if (!l || !x || !y)
        return -1;
    *x = *y = 0;
    if (l->box1)
        return port_point(l->box1, l->outletnum, true, x, y);
    return midpoint(l, false, x, y);
}

t_max_err jpatchline_getendpoint(t_jpatchline *l, double *x, double *y)
{
    if (!l || !x || !y)
        return -1;
    *x = *y = 0;
    if (l->box2)
        return port_point(l->box2, l->inletnum, false, x, y);
    return midpoint(l, true, x, y);
}

t_max_err jpatchline_attr_getstartpoint(void *x, void *, t_atom_long *count, atom **atoms)
{
    return get_point(x, true, count, atoms);
}

t_max_err jpatchline_attr_getendpoint(void *x, void *, t_atom_long *count, atom **atoms)
{
    return get_point(x, false, count, atoms);
}
