// Colours, rectangles, points and sizes in attributes, dictionaries and atoms.
// Everything goes through atoms, whose floats are single precision, so a
// value read back is the float nearest to the one written.
#include "tyx/jvalues.h"

#include <cmath>

#include "patcher/values/attrvalues.h"
#include "patcher/jbox_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"

using tyx::patcher::is_number;
using tyx::patcher::OwnedAtoms;

namespace {

// Exactly n numbers of the attribute.
t_max_err attr_numbers(void *x, symbol *name, int n, double *out)
{
    if (!x || !name || !out)
        return -1;
    OwnedAtoms a;
    t_max_err err = object_attr_getvalueof(x, name, &a.n, &a.av);
    if (err != 0)
        return err;
    // The count must match exactly: a four-number attribute read as a point gives -1, not its
    // first two numbers.
    if (a.n != n || !a.av)
        return -1;
    // All the types are checked before the first copy, so a refused value leaves out untouched.
    for (int i = 0; i < n; ++i)
        if (!is_number(a.av[i]))
            return -1;
    for (int i = 0; i < n; ++i)
        out[i] = atom_getfloat(a.av + i);
    return 0;
}

// The getters' counterpart: n numbers go out as float atoms in a single call. The array has room
// for four, so n may be 2 or 4 here but no more. v is not checked; each caller tests its own
// struct pointer before building it.
t_max_err set_numbers(void *x, symbol *name, int n, const double *v)
{
    if (!x || !name)
        return -1;
    atom a[4];
    for (int i = 0; i < n; ++i)
        atom_setfloat(a + i, v[i]);
    return object_attr_setvalueof(x, name, n, a);
}

// As set_numbers, but into a dictionary entry, with the same limit of four.
t_max_err append_numbers(dictionary *d, symbol *key, int n, const double *v)
{
    if (!d || !key)
        return -1;
    atom a[4];
    for (int i = 0; i < n; ++i)
        atom_setfloat(a + i, v[i]);
    return dictionary_appendatoms(d, key, n, a);
}

// The atoms of an entry, at least `least` of them and all numbers.
t_max_err entry_numbers(dictionary *d, symbol *key, t_atom_long least, t_atom_long *n, atom **av)
{
    if (!d || !key)
        return -1;
    t_max_err err = dictionary_getatoms(d, key, n, av);
    if (err != 0)
        return err;
    if (*n < least || !*av)
        return -1;
    // Only the first four atoms are checked, the most a caller reads. The check does not stop at
    // `least`: a point entry of two numbers followed by a symbol is refused too.
    for (t_atom_long i = 0; i < *n && i < 4; ++i)
        if (!is_number((*av)[i]))
            return -1;
    return 0;
}

// The fraction is cut, not rounded, and the limits apply before the cast, so 65792 gives 65535
// instead of wrapping to 256.
uint16_t clamp16(double v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v); }

// A coordinate outside 16 bits stops at the limit: 40000 becomes 32767, where a bare cast would
// turn it negative.
int16_t clamp_short(t_atom_long v)
{
    return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

} // namespace

extern "C" {

// ---- attributes

t_max_err object_attr_getcolor(void *x, symbol *attrname, t_jrgba *c)
{
    double v[4];
    // A null c fails before the attribute is read. v holds nothing until attr_numbers returns 0,
    // so the caller's colour is written only then and keeps its old value on an error.
    t_max_err err = c ? attr_numbers(x, attrname, 4, v) : -1;
    if (err == 0)
        *c = {v[0], v[1], v[2], v[3]};
    return err;
}

t_max_err object_attr_setcolor(void *x, symbol *attrname, const t_jrgba *c)
{
    if (!c)
        return -1;
    const double v[4] = {c->red, c->green, c->blue, c->alpha};
    return set_numbers(x, attrname, 4, v);
}

t_max_err object_attr_get_rect(void *x, symbol *attrname, t_rect *r)
{
    double v[4];
    t_max_err err = r ? attr_numbers(x, attrname, 4, v) : -1;
    if (err == 0)
        *r = {v[0], v[1], v[2], v[3]};
    return err;
}

t_max_err object_attr_set_rect(void *x, symbol *attrname, const t_rect *r)
{
    // The test comes first because the array below reads through r; x and attrname are left to
    // set_numbers.
    if (!r)
        return -1;
    const double v[4] = {r->x, r->y, r->width, r->height};
    return set_numbers(x, attrname, 4, v);
}

t_max_err object_attr_getpt(void *x, symbol *attrname, t_pt *p)
{
    double v[2];
    t_max_err err = p ? attr_numbers(x, attrname, 2, v) : -1;
    if (err == 0)
        *p = {v[0], v[1]};
    return err;
}

t_max_err object_attr_setpt(void *x, symbol *attrname, const t_pt *p)
{
    if (!p)
        return -1;
    const double v[2] = {p->x, p->y};
    return set_numbers(x, attrname, 2, v);
}

t_max_err object_attr_getsize(void *x, symbol *attrname, t_size *s)
{
    double v[2];
    t_max_err err = s ? attr_numbers(x, attrname, 2, v) : -1;
    if (err == 0)
        *s = {v[0], v[1]};
    return err;
}

t_max_err object_attr_setsize(void *x, symbol *attrname, const t_size *s)
{
    if (!s)
        return -1;
    const double v[2] = {s->width, s->height};
    return set_numbers(x, attrname, 2, v);
}

// ---- atoms

t_max_err jrgbatoatoms(const t_jrgba *c, atom *atoms)
{
    // The caller's array must have room for four atoms.
    if (!c || !atoms)
        return -1;
    atom_setfloat(atoms, c->red);
    atom_setfloat(atoms + 1, c->green);
    atom_setfloat(atoms + 2, c->blue);
    atom_setfloat(atoms + 3, c->alpha);
    return 0;
}

// Lenient, unlike the attribute getters: neither the count nor the atom types are checked. Missing
// components keep the defaults below and atoms after the fourth are ignored, so 0.5 0.25 gives red
// 0.5, green 0.25, blue 0 and alpha 1. A count of 0, even with null atoms, gives opaque black.
t_max_err atomstojrgba(t_atom_long count, const atom *atoms, t_jrgba *c)
{
    if (!c || (count > 0 && !atoms))
        return -1;
    double v[4] = {0, 0, 0, 1};
    for (t_atom_long i = 0; i < count && i < 4; ++i)
        v[i] = atom_getfloat(atoms + i);
    *c = {v[0], v[1], v[2], v[3]};
    return 0;
}

// Bit 0 of flags picks the form: set, four floats of 0 to 1 with alpha 1; clear, three integers of
// 0 to 255. The array needs room for four atoms in the first form and three in the second.
t_max_err rgbtoatoms(const t_rgbcolor *c, atom *atoms, t_atom_long flags)
{
    if (!c || !atoms)
        return -1;
    const uint16_t v[3] = {c->red, c->green, c->blue};
    for (int i = 0; i < 3; ++i) {
        if (flags & 1)
            atom_setfloat(atoms + i, v[i] / 65535.0);
        else
            atom_setlong(atoms + i, v[i] >> 8);
    }
    if (flags & 1)
        atom_setfloat(atoms + 3, 1);
    return 0;
}

t_max_err atomstorgb(t_atom_long count, const atom *atoms, t_rgbcolor *c, t_atom_long flags)
{
    if (!c || (count > 0 && !atoms))
        return -1;
    double v[3] = {0, 0, 0};
    // Integers are scaled by 257 so that 255 reaches 65535 exactly; 128 becomes 32896, which
    // rgbtoatoms shifts back to 128. Floats are cut: 0.5 gives 32767.5, then 32767.
    for (t_atom_long i = 0; i < count && i < 3; ++i)
        v[i] = (flags & 1) ? std::trunc(atom_getfloat(atoms + i) * 65535.0)
                           : static_cast<double>(atom_getlong(atoms + i)) * 257;
    *c = {clamp16(v[0]), clamp16(v[1]), clamp16(v[2])};
    return 0;
}

// ---- dictionaries

t_max_err dictionary_appendjrgba(dictionary *d, symbol *key, const t_jrgba *c)
{
    if (!c)
        return -1;
    const double v[4] = {c->red, c->green, c->blue, c->alpha};
    return append_numbers(d, key, 4, v);
}

// A missing entry is a success: c takes def, or stays as it was when def is null. def plays no
// part once the entry exists; a short one is filled up by atomstojrgba's own defaults.
t_max_err dictionary_getdefjrgba(dictionary *d, symbol *key, t_jrgba *c, const t_jrgba *def)
{
    if (!d || !key || !c)
        return -1;
    if (!dictionary_hasentry(d, key)) {
        if (def)
            *c = *def;
        return 0;
    }
    t_atom_long n = 0;
    atom *av = nullptr;
    t_max_err err = dictionary_getatoms(d, key, &n, &av);
    return err != 0 ? err : atomstojrgba(n, av, c);
}

t_max_err dictionary_appendrgbcolor(dictionary *d, symbol *key, const t_rgbcolor *c,
                                    t_atom_long flags)
{
    atom a[4];
    // A null c is caught by rgbtoatoms, which returns -1 for it.
    if (!d || !key || rgbtoatoms(c, a, flags) != 0)
        return -1;
    // The count has to follow the form rgbtoatoms wrote: without bit 0 the fourth atom was never
    // set.
    return dictionary_appendatoms(d, key, (flags & 1) ? 4 : 3, a);
}

// flags must be those the entry was written with, since the entry does not record its form: an
// integer 128 read with bit 0 set is multiplied by 65535 and ends at the limit, 65535.
t_max_err dictionary_getdefrgbcolor(dictionary *d, symbol *key, t_rgbcolor *c,
                                    const t_rgbcolor *def, t_atom_long flags)
{
    if (!d || !key || !c)
        return -1;
    if (!dictionary_hasentry(d, key)) {
        if (def)
            *c = *def;
        return 0;
    }
    t_atom_long n = 0;
    atom *av = nullptr;
    t_max_err err = dictionary_getatoms(d, key, &n, &av);
    return err != 0 ? err : atomstorgb(n, av, c, flags);
}

t_max_err dictionary_appendtrect(dictionary *d, symbol *key, const t_rect *r)
{
    if (!r)
        return -1;
    const double v[4] = {r->x, r->y, r->width, r->height};
    return append_numbers(d, key, 4, v);
}

// An entry of fewer than four numbers is refused, and the rectangle left.
t_max_err dictionary_gettrect(dictionary *d, symbol *key, t_rect *r)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    t_max_err err = r ? entry_numbers(d, key, 4, &n, &av) : -1;
    if (err == 0)
        *r = {atom_getfloat(av), atom_getfloat(av + 1), atom_getfloat(av + 2),
              atom_getfloat(av + 3)};
    return err;
}

t_max_err dictionary_appendtpt(dictionary *d, symbol *key, const t_pt *p)
{
    if (!p)
        return -1;
    const double v[2] = {p->x, p->y};
    return append_numbers(d, key, 2, v);
}

t_max_err dictionary_gettpt(dictionary *d, symbol *key, t_pt *p)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    // Two numbers are enough, and a longer entry gives its first two.
    t_max_err err = p ? entry_numbers(d, key, 2, &n, &av) : -1;
    if (err == 0)
        *p = {atom_getfloat(av), atom_getfloat(av + 1)};
    return err;
}

// Stored as integers in the order left, top, right, bottom: edges, where dictionary_appendtrect
// stores a position and a size. dictionary_getqdrect relies on this order.
t_max_err dictionary_appendqdrect(dictionary *d, symbol *key, const t_qdrect *r)
{
    if (!d || !key || !r)
        return -1;
    atom a[4];
    atom_setlong(a, r->left);
    atom_setlong(a + 1, r->top);
    atom_setlong(a + 2, r->right);
    atom_setlong(a + 3, r->bottom);
    return dictionary_appendatoms(d, key, 4, a);
}

t_max_err dictionary_getqdrect(dictionary *d, symbol *key, t_qdrect *r)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    t_max_err err = r ? entry_numbers(d, key, 4, &n, &av) : -1;
    // The four fields are set together or not at all, since entry_numbers has already checked
    // every atom read here.
    if (err == 0) {
        r->left = clamp_short(atom_getlong(av));
        r->top = clamp_short(atom_getlong(av + 1));
        r->right = clamp_short(atom_getlong(av + 2));
        r->bottom = clamp_short(atom_getlong(av + 3));
    }
    return err;
}

} // extern "C"
