// Colours to and from atoms and object attributes, and the setters of
// colour attributes. Atoms hold single-precision floats, so every value
// that passes through one is rounded to single precision.
#include <algorithm>

#include "kernel/symbols/symbols_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jrgba.h"

namespace {

// Writes av[0] to av[3] in the order red, green, blue, alpha, so the caller must provide room for
// four atoms.
void four_atoms(atom *av, double r, double g, double b, double a)
{
    atom_setfloat(av, r);
    atom_setfloat(av + 1, g);
    atom_setfloat(av + 2, b);
    atom_setfloat(av + 3, a);
}

} // namespace

extern "C" {

void jrgba_to_atoms(const t_jrgba *c, atom *atoms)
{
    if (c && atoms)
        four_atoms(atoms, c->red, c->green, c->blue, c->alpha);
}

t_max_err atoms_to_jrgba(t_atom_long argc, const atom *argv, t_jrgba *c)
{
    // Checked before anything is written, so a failed call leaves c as it was.
    if (argc < 3 || !argv || !c)
        return TYX_ERR_GENERIC;
    c->red = atom_getfloat(argv);
    c->green = atom_getfloat(argv + 1);
    c->blue = atom_getfloat(argv + 2);
    // Three atoms make an opaque colour; atoms past the fourth are ignored.
    c->alpha = argc >= 4 ? atom_getfloat(argv + 3) : 1.0;
    return TYX_ERR_NONE;
}

t_max_err object_attr_getjrgba(void *ob, symbol *s, t_jrgba *c)
{
    double v[4];
    // A null c skips the query and fails through the same test as an attribute without values.
    // Only the first n entries of v may be read, as the rest are never set.
    t_atom_long n = c ? object_attr_getdouble_array(ob, s, 4, v) : 0;
    if (n <= 0)
        return 1;
    // What the attribute does not hold stays as it was.
    double *fields[4] = {&c->red, &c->green, &c->blue, &c->alpha};
    for (t_atom_long i = 0; i < std::min<t_atom_long>(n, 4); i++)
        *fields[i] = v[i];
    // Only a count of exactly three implies opaque. With two values, 1 and 0, the colour {0.2,
    // 0.4, 0.6, 0.5} becomes {1, 0, 0.6, 0.5}, keeping its alpha.
    if (n == 3)
        c->alpha = 1.0;
    return TYX_ERR_NONE;
}

t_max_err object_attr_setjrgba(void *ob, symbol *s, const t_jrgba *c)
{
    if (!c)
        return TYX_ERR_INVALID_PTR;
    atom av[4];
    four_atoms(av, c->red, c->green, c->blue, c->alpha);
    return object_attr_setvalueof(ob, s, 4, av);
}

t_max_err jgraphics_attr_setrgba(void *x, void *attr, t_atom_long argc, atom *argv)
{
    if (!x || !attr)
        return TYX_ERR_NONE;
    // The offset comes back in the method's pointer-sized result, so it is turned into an integer
    // before being added to the object's address.
    auto offset = static_cast<t_atom_long>(
        reinterpret_cast<intptr_t>(object_method(attr, TYX_SYM("getoffset"))));
    // An offset of zero is taken as no field to write: the object stays unchanged and the call
    // still succeeds.
    if (!offset)
        return TYX_ERR_NONE;
    auto *c = reinterpret_cast<t_jrgba *>(static_cast<char *>(x) + offset);
    // Unlike object_attr_getjrgba, a short list resets what it leaves out: the single atom 0.5
    // gives {0.5, 0, 0, 1}, and no atoms give opaque black.
    auto value = [&](t_atom_long i, double missing) {
        return i < argc && argv ? double(atom_getfloat(argv + i)) : missing;
    };
    c->red = value(0, 0);
    c->green = value(1, 0);
    c->blue = value(2, 0);
    c->alpha = value(3, 1);
    return TYX_ERR_NONE;
}

t_max_err jgraphics_attr_setrgb_alias(void *x, void *attr, t_atom_long argc, atom *argv)
{
    // Takes whole numbers on a 0..255 scale: 51 gives 0.2, 300 is clamped to 1 and a missing atom
    // gives 0.
    auto channel = [&](t_atom_long i) {
        double v = i < argc && argv ? atom_getlong(argv + i) / 255.0 : 0.0;
        return std::clamp(v, 0.0, 1.0);
    };
    atom av[4];
    four_atoms(av, channel(0), channel(1), channel(2), 1.0);
    // A null alias, ps_ or the symbol "attrname" counts as no alias, and the colour then goes into
    // the field attr itself describes. Otherwise the aliased attribute is set by name, and its
    // error code is returned.
    symbol *alias = attr ? object_attr_getsym(attr, TYX_SYM("alias")) : nullptr;
    if (alias && alias != TYX_SYM("attrname") && alias != ps_)
        return object_attr_setvalueof(x, alias, 4, av);
    jgraphics_attr_setrgba(x, attr, 4, av);
    return TYX_ERR_NONE;
}

} // extern "C"
