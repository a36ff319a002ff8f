// Atoms made in one call, for argument lists in tests.
#pragma once

#include "tyx/symbols.h"
#include "tyx/types.h"

namespace tyxtest {

inline atom L(t_atom_long v)
{
    atom a{};
    a.a_type = A_LONG;
    a.a_w.w_long = v;
    return a;
}
inline atom F(float v)
{
    atom a{};
    a.a_type = A_FLOAT;
    a.a_w.w_float = v;
    return a;
}
inline atom S(const char *name)
{
    atom a{};
    a.a_type = A_SYM;
    a.a_w.w_sym = gensym(name);
    return a;
}
inline atom O(void *x)
{
    atom a{};
    a.a_type = A_OBJ;
    a.a_w.w_obj = static_cast<object *>(x);
    return a;
}

} // namespace tyxtest
