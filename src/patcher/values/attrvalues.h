// Small helpers for the patcher model's attribute getters and setters: a
// getter fills the caller's array or a new one (the kernel's convention), a
// setter reads numbers from whatever atoms it is given.
#pragma once

#include "tyx/atoms.h"
#include "tyx/jgeometry.h"
#include "tyx/symbols.h"
#include "tyx/types.h"

namespace tyx::patcher {

inline t_max_err answer_long(t_atom_long *count, atom **atoms, t_atom_long v)
{
    t_max_err err = atom_alloc_array(1, count, atoms, nullptr);
    if (err == 0)
        atom_setlong(*atoms, v);
    return err;
}

inline t_max_err answer_sym(t_atom_long *count, atom **atoms, symbol *s)
{
    t_max_err err = atom_alloc_array(1, count, atoms, nullptr);
    if (err == 0)
        atom_setsym(*atoms, s ? s : gensym(""));
    return err;
}

inline t_max_err answer_obj(t_atom_long *count, atom **atoms, void *o)
{
    t_max_err err = atom_alloc_array(1, count, atoms, nullptr);
    if (err == 0)
        atom_setobj(*atoms, o);
    return err;
}

inline t_max_err answer_doubles(t_atom_long *count, atom **atoms, const double *v, int n)
{
    t_max_err err = atom_alloc_array(n, count, atoms, nullptr);
    if (err == 0)
        for (int i = 0; i < n; ++i)
            atom_setfloat(*atoms + i, v[i]);
    return err;
}

inline t_max_err answer_rect(t_atom_long *count, atom **atoms, const t_rect &r)
{
    const double v[4] = {r.x, r.y, r.width, r.height};
    return answer_doubles(count, atoms, v, 4);
}

inline t_max_err answer_rgba(t_atom_long *count, atom **atoms, const t_jrgba &c)
{
    const double v[4] = {c.red, c.green, c.blue, c.alpha};
    return answer_doubles(count, atoms, v, 4);
}

inline bool is_number(const atom &a) { return a.a_type == A_LONG || a.a_type == A_FLOAT; }

// The first n atoms as numbers, when they are all numbers.
inline bool read_numbers(t_atom_long argc, const atom *argv, int n, double *out)
{
    if (argc < n || !argv)
        return false;
    for (int i = 0; i < n; ++i) {
        if (!is_number(argv[i]))
            return false;
        out[i] = atom_getfloat(argv + i);
    }
    return true;
}

// A value travels through an attribute as a single-precision atom.
inline double single(double v) { return static_cast<double>(static_cast<float>(v)); }

} // namespace tyx::patcher
