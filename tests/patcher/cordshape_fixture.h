// Cords between "pc_box" boxes whose shape the tests set and read: bend
// points through the attribute "midpoints", messages with a result atom,
// and the start and end points read back.
#pragma once

#include <vector>

#include "cords_fixture.h"
#include "patcher/cords/geometry_internal.h"
#include "support/atoms.h"
#include "tyx/attr.h"

namespace patchertest {

using tyxtest::F;
using tyxtest::L;

inline std::vector<double> midpoints_of(t_jpatchline *l)
{
    return doubles(l, "midpoints", static_cast<int>(l->midpoints.count) * 2);
}

inline t_pt start_of(t_jpatchline *l)
{
    t_pt p = {0, 0};
    jpatchline_getstartpoint(l, &p.x, &p.y);
    return p;
}

inline t_pt end_of(t_jpatchline *l)
{
    t_pt p = {0, 0};
    jpatchline_getendpoint(l, &p.x, &p.y);
    return p;
}

// Sets every bend point through the attribute.
inline void set_midpoints(t_jpatchline *l, std::vector<double> xy)
{
    std::vector<atom> a;
    for (double v : xy)
        a.push_back(F(static_cast<float>(v)));
    object_attr_setvalueof(l, S("midpoints"), static_cast<t_atom_long>(a.size()), a.data());
}

// A message to the cord; the long of its result atom (-100 when it left
// none), and the method's own result in *err.
inline t_atom_long ask(t_jpatchline *l, const char *selector, std::vector<atom> args,
                       t_max_err *err = nullptr)
{
    atom rv;
    atom_setlong(&rv, -100);
    t_max_err e = object_method_typed(l, S(selector), static_cast<t_atom_long>(args.size()),
                                      args.data(), &rv);
    if (err)
        *err = e;
    return atom_getlong(&rv);
}

// Single precision, as a value travels through an attribute.
inline double sp(double v) { return static_cast<float>(v); }

} // namespace patchertest
