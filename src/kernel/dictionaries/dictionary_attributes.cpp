// Dictionaries and object attributes: an attribute's value into an entry, an
// entry (or the class prototype's) into an attribute, and the entry that fits
// an attribute best.
#include "kernel/symbols/symbols_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"

#include "kernel/attributes/attr_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using tyx::attrs::held_atoms;

namespace {


// Longs and floats count as one kind when fits compares atoms, so a stored 1 can serve an
// attribute that now holds 0.5.
bool numeric(const atom &a) { return a.a_type == A_LONG || a.a_type == A_FLOAT; }

// Whether an entry's atoms fit the attribute's present value and style.
bool fits(t_atom_long n, const atom *av, const held_atoms &cur, symbol *style)
{
    static symbol *const s_onoff = gensym("onoff");
    static symbol *const s_rgba = gensym("rgba");
    if (n != cur.count || !av)
        return false;
    // An on/off attribute takes a long alone: a float 1.0 is refused here, although numbers are
    // interchangeable in the general comparison below.
    if (n == 1 && style == s_onoff)
        return av[0].a_type == A_LONG && av[0].a_w.w_long <= 1;
    // The first atom of a colour must be a float, which keeps four plain longs such as 10 20 30 40
    // from passing as one; the other three may be longs. So 0.5 0 0 1 fits, and 0.5 0 0 2 fails at
    // its last atom.
    if (cur.count == 4 && style == s_rgba) {
        if (av[0].a_type != A_FLOAT)
            return false;
        for (int i = 0; i < 4; ++i)
            if (atom_getfloat(av + i) > 1.0f)
                return false;
        return true;
    }
    for (t_atom_long i = 0; i < n; ++i)
        if (av[i].a_type != cur.atoms[i].a_type && !(numeric(av[i]) && numeric(cur.atoms[i])))
            return false;
    return true;
}

} // namespace

t_max_err dictionary_appendattribute_frozen(dictionary *d, symbol *key, symbol *attrname,
                                            t_atom_long frozen, void *obj)
{
    static symbol *const s_offset_array = gensym("attr_offset_array");
    if (!d || !obj)
        return -1;
    void *attr = object_attr_get(obj, attrname);
    if (!attr)
        return -1;
    held_atoms v;
    t_max_err err = frozen ? object_attr_getvalueof_frozen(obj, attrname, 0, &v.count, &v.atoms)
                           : object_attr_getvalueof(obj, attrname, &v.count, &v.atoms);
    if (err)
        return err;
    // A single value is stored as a plain atom. An attr_offset_array attribute goes through
    // dictionary_appendatoms even when it holds one value, as does an empty result.
    if (v.count == 1 && v.atoms && object_classname(attr) != s_offset_array)
        return dictionary_appendatom(d, key, v.atoms);
    return dictionary_appendatoms(d, key, v.count, v.atoms);
}

t_max_err dictionary_appendattribute(dictionary *d, symbol *key, symbol *attrname, void *obj)
{
    return dictionary_appendattribute_frozen(d, key, attrname, 0, obj);
}

t_max_err dictionary_getattribute(dictionary *d, symbol *key, symbol *attrname, void *obj)
{
    if (!obj)
        return -1;
    t_atom_long n = 0;
    atom *av = nullptr;
    // A null dictionary is treated like a missing key: both fall back to the class prototype.
    if (!d || dictionary_getatoms(d, key, &n, &av) != 0) {
        // Not given here: the class's default.
        auto *proto =
            static_cast<dictionary *>(class_extra_lookup(object_class(obj), TYX_SYM("prototype")));
        if (!proto || dictionary_getatoms(proto, key, &n, &av) != 0)
            return -1;
    }
    // The atoms still belong to the dictionary or the prototype they were read from, so nothing is
    // freed here.
    return object_attr_setvalueof(obj, attrname, n, av);
}

t_max_err dictionary_applyattributes(dictionary *d, void *obj, symbol *attrname)
{
    static symbol *const s_style = gensym("style");
    if (!d || !obj || !attrname)
        return -1;
    t_atom_long nkeys = 0;
    symbol **keys = nullptr;
    if (dictionary_getkeys(d, &nkeys, &keys) != 0)
        return -1;
    t_max_err result = -1;
    bool done = false;
    for (t_atom_long i = 0; i < nkeys && !done; ++i) {
        if (keys[i] != attrname)
            continue;
        t_atom_long n = 0;
        atom *av = nullptr;
        if (dictionary_getatoms(d, keys[i], &n, &av) == 0)
            result = object_attr_setvalueof(obj, attrname, n, av);
        // The search ends at the entry of that name even when reading or setting it failed; its
        // error is returned, and no other entry is tried by fit.
        done = true;
    }
    if (!done) {
        symbol *style = object_attr_getsym(object_attr_get(obj, attrname), s_style);
        held_atoms cur;
        object_attr_getvalueof(obj, attrname, &cur.count, &cur.atoms);
        for (t_atom_long i = 0; i < nkeys; ++i) {
            t_atom_long n = 0;
            atom *av = nullptr;
            // Reading with dictionary_getatoms turns string values into symbols first. Without
            // that a stored string would be an object atom and could not match an attribute that
            // holds a symbol.
            if (dictionary_getatoms(d, keys[i], &n, &av) != 0 || !fits(n, av, cur, style))
                continue;
            // The first fit in key order decides, and the result of setting it is final.
            result = object_attr_setvalueof(obj, attrname, n, av);
            break;
        }
    }
    if (keys)
        dictionary_freekeys(d, nkeys, keys);
    return result;
}
