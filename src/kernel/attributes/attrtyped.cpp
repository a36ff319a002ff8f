// Reading and writing one attribute as a plain value or a plain array, on top
// of object_attr_getvalueof and object_attr_setvalueof (so every set notifies
// "attr_modified").
#include "kernel/attributes/attr_internal.h"
#include "tyx/atoms.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using namespace tyx::attrs;

namespace {

// The most elements an array setter takes; more are cut.
constexpr t_atom_long kArrayMax = 256;

// The first value into one local atom (the caller's-array form, so nothing
// is allocated by a getter that keeps the convention). False on failure.
bool first_value(void *x, symbol *name, atom *out)
{
    if (!x || !name)
        return false;
    // A count of 1 with a non-null array asks the getter to write into out. A getter built on
    // result_array then keeps the count at 1 even if the attribute holds more values.
    t_atom_long n = 1;
    atom *p = out;
    t_max_err err = object_attr_getvalueof(x, name, &n, &p);
    // A changed pointer means the result is elsewhere. If a getter answers three atoms in its own
    // array, the first is copied to out and the array freed, so the caller never has anything to
    // free.
    if (p != out) {
        // A getter that made its own array anyway.
        if (p && n > 0)
            *out = *p;
        if (p)
            sysmem_freeptr(p);
    }
    // A successful read of an empty value also counts as failure, because out would then hold
    // nothing that may be read.
    return err == 0 && n > 0;
}

t_max_err set_one(void *x, symbol *name, const atom &a)
{
    if (!x || !name)
        return -1;
    // The setter takes a non-const atom pointer, so it gets a copy and the caller's atom cannot
    // change.
    atom copy = a;
    return object_attr_setvalueof(x, name, 1, &copy);
}

// Copies at most count converted values out of the attribute's value and
// answers how many values it holds.
template <class T, class F>
t_atom_long get_array(void *x, symbol *name, t_atom_long count, T *vals, F convert)
{
    if (!x || !name || !vals)
        return 0;
    t_atom_long n = 0;
    atom *atoms = nullptr;
    // A failed read is treated as an empty value, but an array that came with the failure is still
    // freed below.
    if (get_value(x, name, &n, &atoms) != 0 || !atoms)
        n = 0;
    // Bounded by both sizes. With count 4 and an attribute of 6 values, 4 are written and 6 is
    // returned, so a caller must not take the answer as the number of elements filled. Elements
    // beyond the held values are left as they were.
    for (t_atom_long i = 0; i < n && i < count; ++i)
        vals[i] = convert(atoms + i);
    if (atoms)
        sysmem_freeptr(atoms);
    return n;
}

template <class T, class F>
t_max_err set_array(void *x, symbol *name, t_atom_long count, const T *vals, F convert)
{
    // vals must be non-null even for a count of 0.
    if (!x || !name || !vals)
        return -1;
    // The atoms live on the stack, so nothing is allocated, and the array is valid only during the
    // set call.
    atom atoms[kArrayMax];
    if (count < 0)
        count = 0;
    // A count of 300 sets the first 256 values, and the answer does not tell the caller about the
    // cut. A negative count has already become 0, which passes on an empty value.
    if (count > kArrayMax)
        count = kArrayMax;
    for (t_atom_long i = 0; i < count; ++i)
        convert(atoms + i, vals[i]);
    return object_attr_setvalueof(x, name, count, atoms);
}

} // namespace

t_atom_long object_attr_getlong(void *x, symbol *name)
{
    atom a;
    // An unreadable or empty attribute gives 0, the same as a stored 0; object_attr_getvalueof
    // tells them apart.
    return first_value(x, name, &a) ? atom_getlong(&a) : 0;
}

t_max_err object_attr_setlong(void *x, symbol *name, t_atom_long value)
{
    atom a;
    atom_setlong(&a, value);
    return set_one(x, name, a);
}

t_atom_float object_attr_getfloat(void *x, symbol *name)
{
    atom a;
    return first_value(x, name, &a) ? atom_getfloat(&a) : 0.0f;
}

t_max_err object_attr_setfloat(void *x, symbol *name, t_atom_float value)
{
    atom a;
    atom_setfloat(&a, value);
    return set_one(x, name, a);
}

symbol *object_attr_getsym(void *x, symbol *name)
{
    atom a;
    return first_value(x, name, &a) ? atom_getsym(&a) : nullptr;
}

t_max_err object_attr_setsym(void *x, symbol *name, symbol *value)
{
    atom a;
    atom_setsym(&a, value);
    return set_one(x, name, a);
}

char object_attr_getchar(void *x, symbol *name)
{
    atom a;
    if (!first_value(x, name, &a))
        return 0;
    // Keeps the low byte and reads it as signed: 200 is 0xC8 and becomes -56 where char is signed.
    // This undoes read_value, which gives char fields as 0 to 255.
    return static_cast<char>(static_cast<signed char>(atom_getlong(&a) & 0xFF));
}

t_max_err object_attr_setchar(void *x, symbol *name, char value)
{
    atom a;
    // Going through signed char makes the atom the same whether the platform's char is signed or
    // not: the byte 0xC8 is sent as -56. write_value masks it back to 0xC8.
    atom_setlong(&a, static_cast<signed char>(value));
    return set_one(x, name, a);
}

void *object_attr_getobj(void *x, symbol *name)
{
    atom a;
    return first_value(x, name, &a) ? atom_getobj(&a) : nullptr;
}

t_max_err object_attr_setobj(void *x, symbol *name, void *value)
{
    atom a;
    atom_setobj(&a, value);
    return set_one(x, name, a);
}

t_atom_long object_attr_getlong_array(void *x, symbol *name, t_atom_long count, t_atom_long *vals)
{
    return get_array(x, name, count, vals, [](const atom *a) { return atom_getlong(a); });
}

t_max_err object_attr_setlong_array(void *x, symbol *name, t_atom_long count,
                                    const t_atom_long *vals)
{
    return set_array(x, name, count, vals, [](atom *a, t_atom_long v) { atom_setlong(a, v); });
}

t_atom_long object_attr_getchar_array(void *x, symbol *name, t_atom_long count, unsigned char *vals)
{
    // Bytes stay unsigned here, so 200 is read as 200, unlike in object_attr_getchar.
    return get_array(x, name, count, vals, [](const atom *a) {
        return static_cast<unsigned char>(atom_getlong(a) & 0xFF);
    });
}

t_max_err object_attr_setchar_array(void *x, symbol *name, t_atom_long count,
                                    const unsigned char *vals)
{
    // An unsigned byte widens without a sign: 200 is sent as 200, where object_attr_setchar would
    // send -56 for the same bits.
    return set_array(x, name, count, vals, [](atom *a, unsigned char v) { atom_setlong(a, v); });
}

t_atom_long object_attr_getfloat_array(void *x, symbol *name, t_atom_long count, float *vals)
{
    return get_array(x, name, count, vals, [](const atom *a) { return atom_getfloat(a); });
}

t_max_err object_attr_setfloat_array(void *x, symbol *name, t_atom_long count, const float *vals)
{
    return set_array(x, name, count, vals, [](atom *a, float v) { atom_setfloat(a, v); });
}

t_atom_long object_attr_getdouble_array(void *x, symbol *name, t_atom_long count, double *vals)
{
    // The cast only widens: a double gets no more precision than atom_getfloat returns.
    return get_array(x, name, count, vals,
                     [](const atom *a) { return static_cast<double>(atom_getfloat(a)); });
}

t_max_err object_attr_setdouble_array(void *x, symbol *name, t_atom_long count, const double *vals)
{
    return set_array(x, name, count, vals, [](atom *a, double v) { atom_setfloat(a, v); });
}

t_atom_long object_attr_getsym_array(void *x, symbol *name, t_atom_long count, symbol **vals)
{
    // The symbols are handed over as pointers; freeing the atom array in get_array does not touch
    // them.
    return get_array(x, name, count, vals, [](const atom *a) { return atom_getsym(a); });
}

t_max_err object_attr_setsym_array(void *x, symbol *name, t_atom_long count, symbol *const *vals)
{
    return set_array(x, name, count, vals, [](atom *a, symbol *v) { atom_setsym(a, v); });
}
