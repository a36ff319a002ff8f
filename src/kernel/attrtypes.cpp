// The value types of attributes, values in memory as atoms and back, the
// result arrays of getters, and the small questions asked of attribute
// objects through their methods.
#include <cstring>

#include "kernel/attr_internal.h"
#include "kernel/callthunks.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace tyx::attrs {

namespace {

using getter_fn = t_max_err (*)(void *, void *, t_atom_long *, atom **);
using setter_fn = t_max_err (*)(void *, void *, t_atom_long, atom *);

// Raw calls answer in a pointer-sized register; a method declared to return
// a 32-bit result leaves only the low half defined.
t_atom_long low_word(void *r) { return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(r)); }

} // namespace

// Interned on the first call and kept, so no symbol is made during static initialisation.
// ask_method passes this or sym_set to say which accessor it wants.
symbol *sym_get()
{
    static symbol *const s = gensym("get");
    return s;
}

symbol *sym_set()
{
    static symbol *const s = gensym("set");
    return s;
}

// Compares pointers, which works because gensym returns the same symbol for the same name. The
// names must match exactly: "float" or "int" is unknown, as is a null type.
vtype type_of(symbol *type)
{
    static symbol *const s_char = gensym("char");
    static symbol *const s_long = gensym("long");
    static symbol *const s_f32 = gensym("float32");
    static symbol *const s_f64 = gensym("float64");
    static symbol *const s_sym = gensym("symbol");
    static symbol *const s_obj = gensym("object");
    static symbol *const s_ptr = gensym("pointer");
    static symbol *const s_atom = gensym("atom");
    if (type == s_long)
        return vtype::lng;
    if (type == s_f32)
        return vtype::f32;
    if (type == s_f64)
        return vtype::f64;
    if (type == s_sym)
        return vtype::sym;
    if (type == s_char)
        return vtype::chr;
    if (type == s_atom)
        return vtype::atm;
    if (type == s_obj)
        return vtype::obj;
    if (type == s_ptr)
        return vtype::ptr;
    return vtype::unknown;
}

// The bytes one element takes in an object's memory. Unknown types give 0, so callers can tell
// them from real ones.
size_t size_of(vtype t)
{
    switch (t) {
    case vtype::chr:
        return 1;
    case vtype::lng:
        return sizeof(t_atom_long);
    case vtype::f32:
        return sizeof(float);
    case vtype::f64:
        return sizeof(double);
    case vtype::sym:
    case vtype::obj:
    case vtype::ptr:
        return sizeof(void *);
    case vtype::atm:
        return sizeof(atom);
    case vtype::unknown:
        break;
    }
    return 0;
}

// Fields may lie at any offset a class chose, so values are copied, never
// read through a cast pointer.
void read_value(vtype t, const void *from, atom *to)
{
    switch (t) {
    case vtype::chr:
        // Read as unsigned, so a stored byte of 0xFF comes back as 255 and not -1.
        atom_setlong(to, *static_cast<const unsigned char *>(from));
        return;
    case vtype::lng: {
        t_atom_long v;
        std::memcpy(&v, from, sizeof v);
        atom_setlong(to, v);
        return;
    }
    case vtype::f32: {
        float v;
        std::memcpy(&v, from, sizeof v);
        atom_setfloat(to, v);
        return;
    }
    case vtype::f64: {
        double v;
        std::memcpy(&v, from, sizeof v);
        atom_setfloat(to, v);
        return;
    }
    case vtype::sym: {
        symbol *v;
        std::memcpy(&v, from, sizeof v);
        atom_setsym(to, v);
        return;
    }
    // Both kinds copy only the pointer; the object behind it is neither duplicated nor retained.
    case vtype::obj:
    case vtype::ptr: {
        void *v;
        std::memcpy(&v, from, sizeof v);
        atom_setobj(to, v);
        return;
    }
    case vtype::atm:
        std::memcpy(to, from, sizeof(atom));
        return;
    case vtype::unknown:
        break;
    }
    // Reached only for an unknown type. The atom still gets a defined value, so a caller never
    // reads an unset one.
    atom_setlong(to, 0);
}

// The reverse of read_value: the atom is converted to the field's type first, then its bytes are
// copied. The destination must have size_of(t) bytes.
void write_value(vtype t, void *to, const atom *from)
{
    switch (t) {
    case vtype::chr: {
        // Keeps the low eight bits instead of clamping: 300 is stored as 44 and -1 as 255.
        auto v = static_cast<unsigned char>(atom_getlong(from) & 0xFF);
        std::memcpy(to, &v, 1);
        return;
    }
    case vtype::lng: {
        t_atom_long v = atom_getlong(from);
        std::memcpy(to, &v, sizeof v);
        return;
    }
    case vtype::f32: {
        float v = atom_getfloat(from);
        std::memcpy(to, &v, sizeof v);
        return;
    }
    case vtype::f64: {
        double v = atom_getfloat(from);
        std::memcpy(to, &v, sizeof v);
        return;
    }
    case vtype::sym: {
        symbol *v = atom_getsym(from);
        std::memcpy(to, &v, sizeof v);
        return;
    }
    case vtype::obj:
    case vtype::ptr: {
        void *v = atom_getobj(from);
        std::memcpy(to, &v, sizeof v);
        return;
    }
    case vtype::atm:
        std::memcpy(to, from, sizeof(atom));
        return;
    // Nothing is written, because the size of the destination isn't known.
    case vtype::unknown:
        return;
    }
}

// Prepares the array a getter fills with n atoms. The caller either offers its own buffer, with
// its capacity in *count, or passes a zero count and gets a new cleared array to free with
// sysmem_freeptr. Afterwards *count is the number of atoms to fill.
t_max_err result_array(t_atom_long n, t_atom_long *count, atom **atoms)
{
    if (n < 0)
        n = 0;
    // A caller's buffer is never grown. With room for 3, five values leave *count at 3 and the
    // rest is cut, while two values lower it to 2. Both conditions are needed: a pointer with a
    // zero count is ignored and overwritten.
    if (*count > 0 && *atoms) {
        if (n < *count)
            *count = n;
        return 0;
    }
    *count = 0;
    if (n == 0) {
        *atoms = nullptr;
        return 0;
    }
    // Dividing the limit instead of multiplying n keeps the test itself from overflowing. Here, as
    // when the allocation fails, *count is already 0.
    if (n > INT32_MAX / static_cast<t_atom_long>(sizeof(atom)))
        return TYX_ERR_OUT_OF_MEMORY;
    *atoms = static_cast<atom *>(sysmem_newptrclear(n * static_cast<t_atom_long>(sizeof(atom))));
    if (!*atoms)
        return TYX_ERR_OUT_OF_MEMORY;
    *count = n;
    return 0;
}

// The cast is unchecked: m must be a function with the getter's signature, and must not be null.
// count and atoms go both ways here, whereas call_setter passes its count by value.
t_max_err call_getter(method m, void *x, void *attr, t_atom_long *count, atom **atoms)
{
    return tyx::thunks::fn_cast<getter_fn>(m)(x, attr, count, atoms);
}

t_max_err call_setter(method m, void *x, void *attr, t_atom_long count, atom *atoms)
{
    return tyx::thunks::fn_cast<setter_fn>(m)(x, attr, count, atoms);
}

symbol *ask_name(void *attr)
{
    static symbol *const s = gensym("getname");
    return attr ? static_cast<symbol *>(object_method(attr, s)) : nullptr;
}

symbol *ask_type(void *attr)
{
    static symbol *const s = gensym("gettype");
    return attr ? static_cast<symbol *>(object_method(attr, s)) : nullptr;
}

// A null attribute gives 0. The quick reference shows sizes below 2 as a single value.
t_atom_long ask_size(void *attr)
{
    static symbol *const s = gensym("getsize");
    return attr ? low_word(object_method(attr, s)) : 0;
}

// One "getmethod" message serves both directions; the symbol passed with it selects the accessor.
// The result is meant for call_getter or call_setter, whichever matches the flag.
method ask_method(void *attr, bool getter)
{
    static symbol *const s = gensym("getmethod");
    if (!attr)
        return nullptr;
    return reinterpret_cast<method>(object_method(attr, s, getter ? sym_get() : sym_set()));
}

// The flag's name is itself the message sent to the attribute object, as with "usercanset". A null
// attribute answers 0, that is, no.
t_atom_long ask_flag(void *attr, symbol *which)
{
    return attr ? low_word(object_method(attr, which)) : 0;
}

// Clears both outputs first, so that a getter using result_array allocates instead of taking
// leftover values for a buffer. The caller frees the array, and should check it even after an
// error, as enum_entry does.
t_max_err get_value(void *x, symbol *name, t_atom_long *count, atom **atoms)
{
    *count = 0;
    *atoms = nullptr;
    return object_attr_getvalueof(x, name, count, atoms);
}

// The table of attributes that belong to this one object, kept in its obex under "attributes".
// With make false the lookup has no side effect; null then just means there is none.
hashtab *instance_table(void *x, bool make)
{
    static symbol *const s_attributes = gensym("attributes");
    void *t = nullptr;
    if (object_obex_lookup(x, s_attributes, &t) == 0 && t)
        return static_cast<hashtab *>(t);
    if (!make)
        return nullptr;
    hashtab *made = hashtab_new(13);
    if (!made)
        return nullptr;
    // A table that couldn't be stored would have no owner, so it is freed and the caller sees the
    // same null as for a failed allocation.
    if (object_obex_store(x, s_attributes, made) != 0) {
        object_free(made);
        return nullptr;
    }
    return made;
}

// Asks without creating a table, so a mere question leaves the object unchanged. An entry with a
// null value counts as not local.
bool is_local(void *x, symbol *name)
{
    hashtab *t = instance_table(x, false);
    void *a = nullptr;
    return t && hashtab_lookup(t, name, &a) == 0 && a;
}

} // namespace tyx::attrs

using namespace tyx::attrs;

// An unknown type is reported on the console and gives 0, so a caller must not take the result as
// a usable size without checking. A null type is reported as "NULL".
t_atom_long attribute_sizeof(symbol *type)
{
    vtype t = type_of(type);
    if (t == vtype::unknown)
        post("attribute: unknown type '%s'", type ? type->s_name : "NULL");
    return static_cast<t_atom_long>(size_of(t));
}
