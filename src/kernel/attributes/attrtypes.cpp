// The value types of attributes, values in memory as atoms and back, the
// result arrays of getters, and the small questions asked of attribute
// objects through their methods.
#include <cstring>

#include "kernel/attributes/attr_internal.h"
#include "kernel/messages/callthunks.h"
#include "kernel/objects/obex_internal.h"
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

symbol *sym_get()
{
    // Looked up on the first call and kept, so gensym does not run while the program's static
    // objects are being set up.
    static symbol *const s = gensym("get");
    return s;
}

symbol *sym_set()
{
    static symbol *const s = gensym("set");
    return s;
}

// Turns a type symbol into the enum the switches below use. Names are matched by symbol pointer,
// so no text is compared; null or a name outside the table gives vtype::unknown.
vtype type_of(symbol *type)
{
    struct name {
        symbol *sym;
        vtype t;
    };
    // Most often asked first.
    static const name names[] = {
        {gensym("long"), vtype::lng},    {gensym("float64"), vtype::f64},
        {gensym("float32"), vtype::f32}, {gensym("symbol"), vtype::sym},
        {gensym("char"), vtype::chr},    {gensym("atom"), vtype::atm},
        {gensym("object"), vtype::obj},  {gensym("pointer"), vtype::ptr},
    };
    for (const name &n : names)
        if (n.sym == type)
            return n.t;
    return vtype::unknown;
}

// Bytes one value takes in memory. Unknown gives 0, so a caller that divides by the size or steps
// through memory with it has to rule that out first.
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
        // Read as unsigned, so the byte 0xC8 gives 200 and the atom is never negative.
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
    case vtype::obj:
    case vtype::ptr: {
        void *v;
        std::memcpy(&v, from, sizeof v);
        atom_setobj(to, v);
        return;
    }
    case vtype::atm:
        // The atom is copied whole, its type tag included, so no conversion takes place.
        std::memcpy(to, from, sizeof(atom));
        return;
    case vtype::unknown:
        break;
    }
    // An unknown type still leaves a defined atom, the long 0, so callers need not initialise it.
    atom_setlong(to, 0);
}

// The inverse of read_value: the atom is converted to the field's type first, then copied
// bytewise. The destination needs room for size_of(t) bytes.
void write_value(vtype t, void *to, const atom *from)
{
    switch (t) {
    case vtype::chr: {
        // Wraps instead of clamping: 300 becomes 44 and -1 becomes 255.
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
    case vtype::unknown:
        // Unlike read_value, an unknown type writes nothing and the destination keeps its content.
        return;
    }
}

// Has the setter signature, so it can stand wherever a setter is expected; it ignores its
// arguments and changes nothing.
t_max_err refuse_set(void *, void *, t_atom_long, atom *) { return TYX_ERR_GENERIC; }

// Prepares the array a getter writes its n values into. Both pointers must be valid, and what they
// hold on entry selects the mode: a positive count with an array means the caller's own room,
// anything else means a new block the caller frees with sysmem_freeptr.
t_max_err result_array(t_atom_long n, t_atom_long *count, atom **atoms)
{
    if (n < 0)
        n = 0;
    if (*count > 0 && *atoms) {
        // The count can shrink but never grow. With room for 1 and n of 3 it stays 1 and the call
        // still succeeds, so a getter must write *count atoms afterwards, not n.
        if (n < *count)
            *count = n;
        return 0;
    }
    *count = 0;
    if (n == 0) {
        *atoms = nullptr;
        // No values is a success with a null array, so callers check the pointer as well as the
        // error.
        return 0;
    }
    // Dividing the limit avoids overflow in the multiplication below. If an atom takes 16 bytes,
    // the largest n allowed is 134217727. The count is already 0, so a failure never reports
    // elements.
    if (n > INT32_MAX / static_cast<t_atom_long>(sizeof(atom)))
        return TYX_ERR_OUT_OF_MEMORY;
    *atoms = static_cast<atom *>(sysmem_newptrclear(n * static_cast<t_atom_long>(sizeof(atom))));
    if (!*atoms)
        return TYX_ERR_OUT_OF_MEMORY;
    *count = n;
    return 0;
}

t_max_err call_getter(method m, void *x, void *attr, t_atom_long *count, atom **atoms)
{
    // A method is stored without its real signature; the cast restores it. The order is object
    // first, then attribute, and the function called must really have this signature.
    return tyx::thunks::fn_cast<getter_fn>(m)(x, attr, count, atoms);
}

t_max_err call_setter(method m, void *x, void *attr, t_atom_long count, atom *atoms)
{
    return tyx::thunks::fn_cast<setter_fn>(m)(x, attr, count, atoms);
}

// Built-in attribute kinds are answered by a direct call; others are sent "getname" as a message.
// builtin_of runs before the null check, so it has to accept null. The other ask functions follow
// the same pattern.
symbol *ask_name(void *attr)
{
    static symbol *const s = gensym("getname");
    if (builtin_of(attr) != builtin::none)
        return attr_getname(static_cast<t_attr *>(attr));
    return attr ? static_cast<symbol *>(object_method(attr, s)) : nullptr;
}

symbol *ask_type(void *attr)
{
    static symbol *const s = gensym("gettype");
    if (builtin_of(attr) != builtin::none)
        return attr_gettype(static_cast<t_attr *>(attr));
    return attr ? static_cast<symbol *>(object_method(attr, s)) : nullptr;
}

// Number of values, not bytes. An offset attribute holds a single value, so its answer is fixed; a
// null attribute gives 0.
t_atom_long ask_size(void *attr)
{
    static symbol *const s = gensym("getsize");
    switch (builtin_of(attr)) {
    case builtin::attribute:
        return attribute_getsize(static_cast<t_attr_attribute *>(attr));
    case builtin::offset:
        return 1;
    case builtin::array:
        return attr_offset_array_getsize(static_cast<t_attr_offset_array *>(attr));
    case builtin::none:
        break;
    }
    return attr ? low_word(object_method(attr, s)) : 0;
}

method ask_method(void *attr, bool getter)
{
    static symbol *const s = gensym("getmethod");
    if (!attr)
        return nullptr;
    symbol *which = getter ? sym_get() : sym_set();
    if (builtin_of(attr) != builtin::none)
        return attr_getmethod(static_cast<t_attr *>(attr), which);
    // For other attribute objects "getmethod" takes the wanted name as its argument and its answer
    // is the function pointer itself, hence the cast.
    return reinterpret_cast<method>(object_method(attr, s, which));
}

// which is itself the message to send. For built-in kinds three names have a direct call; any
// other name falls through to the message send, even for a built-in.
t_atom_long ask_flag(void *attr, symbol *which)
{
    static symbol *const s_usercanget = gensym("usercanget");
    static symbol *const s_usercanset = gensym("usercanset");
    static symbol *const s_getflags = gensym("getflags");
    if (!attr)
        return 0;
    if (builtin_of(attr) != builtin::none) {
        auto *a = static_cast<t_attr *>(attr);
        if (which == s_usercanget)
            return attr_usercanget(a);
        if (which == s_usercanset)
            return attr_usercanset(a);
        if (which == s_getflags)
            return attr_getflags(a);
    }
    return low_word(object_method(attr, which));
}

// Count and array start out empty, which puts a result_array getter into its allocating mode. The
// caller owns the array and should free it even when an error comes back, as get_array does.
t_max_err get_value(void *x, symbol *name, t_atom_long *count, atom **atoms)
{
    *count = 0;
    *atoms = nullptr;
    return object_attr_getvalueof(x, name, count, atoms);
}

hashtab *instance_table(void *x, bool make)
{
    static symbol *const s_attributes = gensym("attributes");
    // The extension keeps the table in its record's own slot: read there, as
    // the extension's lookup of "attributes" would, on every attribute lookup.
    if (obex_data *d = object_obex_data_made(x); d && d->attributes)
        return static_cast<hashtab *>(d->attributes);
    // Plain lookups pass false, so asking about an object's own attributes never gives it a table.
    if (!make)
        return nullptr;
    hashtab *made = hashtab_new(13);
    if (!made)
        return nullptr;
    // If the store fails, the object does not hold the table, so it is freed here and the caller
    // sees null, as when no table could be made.
    if (object_obex_store(x, s_attributes, made) != 0) {
        object_free(made);
        return nullptr;
    }
    return made;
}

// True only when the object has its own table and a non-null entry under that name. An attribute
// that comes from the class alone gives false.
bool is_local(void *x, symbol *name)
{
    hashtab *t = instance_table(x, false);
    void *a = nullptr;
    return t && hashtab_lookup(t, name, &a) == 0 && a;
}

} // namespace tyx::attrs

using namespace tyx::attrs;

t_atom_long attribute_sizeof(symbol *type)
{
    vtype t = type_of(type);
    // Reported because 0 is no usable size. The name is guarded since type may be null here.
    if (t == vtype::unknown)
        post("attribute: unknown type '%s'", type ? type->s_name : "NULL");
    return static_cast<t_atom_long>(size_of(t));
}
