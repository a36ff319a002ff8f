// How the messages of a sketch read their atoms: leniently, a missing
// argument taking the message's default (0, or the empty symbol), an integer
// converted where a float is asked for and a float truncated where an
// integer is; a list is never read past its count.
#pragma once

#include "tyx/atoms.h"
#include "tyx/symbols.h"
#include "tyx/types.h"

namespace sketch_args {

// The atom at index, or null past the count.
inline const atom *at(t_atom_long argc, const atom *argv, t_atom_long i)
{
    return argv && i >= 0 && i < argc ? argv + i : nullptr;
}

inline float f(t_atom_long argc, const atom *argv, t_atom_long i, float def = 0)
{
    atom_arg_getfloat(&def, i, argc, argv);
    return def;
}

inline double d(t_atom_long argc, const atom *argv, t_atom_long i, double def = 0)
{
    atom_arg_getdouble(&def, i, argc, argv);
    return def;
}

inline t_atom_long l(t_atom_long argc, const atom *argv, t_atom_long i, t_atom_long def = 0)
{
    atom_arg_getlong(&def, i, argc, argv);
    return def;
}

inline symbol *s(t_atom_long argc, const atom *argv, t_atom_long i)
{
    symbol *out = gensym("");
    atom_arg_getsym(&out, i, argc, argv);
    return out;
}

} // namespace sketch_args
