// Attributes made with a first value, attributes set from a source (text, a
// buffer of atoms, another object's attribute or value, a format), and the
// shortcuts that make such an attribute and add it to a class or an object.
#include <cstdarg>

#include "kernel/attributes/attr_internal.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::attrs;

// Runs at every exit from the functions below, which fill a held_atoms from a source and then pass
// its count and atoms on. The array is gone once such a function returns, so whatever receives it
// has to take the values during the call.
tyx::attrs::held_atoms::~held_atoms()
{
    if (atoms)
        sysmem_freeptr(atoms);
}

namespace {


// Adds a freshly made attribute; one that could not be added goes.
t_max_err add_made(void *attr, t_max_err (*add)(void *, void *), void *to)
{
    // Lets callers nest the making call in the argument list: a failed make arrives as null and
    // gives -1, and add is not called.
    if (!attr)
        return -1;
    t_max_err err = add(to, attr);
    // After a refused add nothing else holds attr, so it is freed here and the error passed on.
    // After a successful add it must not be freed here.
    if (err)
        object_free(attr);
    return err;
}

// Gives class_addattr the void pointer signature add_made expects; object_addattr already has it
// and is passed directly.
t_max_err add_to_class(void *c, void *attr)
{
    return class_addattr(static_cast<mclass *>(c), attr);
}

} // namespace

// ---- attributes with a first value

void *attribute_new_atoms(const char *name, symbol *type, t_atom_long flags, t_atom_long count,
                          atom *atoms)
{
    static symbol *const s_symbol = gensym("symbol");
    void *attr = attribute_new(name, type, flags, nullptr, nullptr);
    if (!attr)
        return nullptr;
    // Declared outside the if because atoms may point at it until the set call below has run.
    atom empty;
    // Only the symbol type gets a substitute for a missing value. With type symbol and count 0,
    // count becomes 1 and atoms points at one empty symbol. For other types the count and pointer
    // go on as they came. The type is compared by pointer, which works because gensym gives one
    // symbol per name.
    if ((count <= 0 || !atoms) && type == s_symbol) {
        atom_setsym(&empty, gensym(""));
        count = 1;
        atoms = &empty;
    }
    // The value goes in through the attribute's own "set", with no owner object. The count is
    // widened to intptr_t because the arguments travel through an untyped call. The answer is not
    // looked at, so the attribute is returned whatever "set" says.
    object_method(attr, sym_set(), nullptr, static_cast<intptr_t>(count), atoms);
    return attr;
}

void *attribute_new_parse(const char *name, symbol *type, t_atom_long flags, const char *text)
{
    held_atoms a;
    // The outcome is judged by the count and array alone. If both stay empty, attribute_new_atoms
    // applies its rule for missing values.
    atom_setparse(&a.count, &a.atoms, text);
    return attribute_new_atoms(name, type, flags, a.count, a.atoms);
}

void *attribute_new_binbuf(const char *name, symbol *type, t_atom_long flags, binbuf *buf)
{
    held_atoms a;
    atom_setbinbuf(&a.count, &a.atoms, buf);
    return attribute_new_atoms(name, type, flags, a.count, a.atoms);
}

void *attribute_new_attrval(const char *name, symbol *type, t_atom_long flags, symbol *attrname,
                            void *source)
{
    held_atoms a;
    atom_setattrval(&a.count, &a.atoms, attrname, source);
    return attribute_new_atoms(name, type, flags, a.count, a.atoms);
}

void *attribute_new_objval(const char *name, symbol *type, t_atom_long flags, void *source)
{
    held_atoms a;
    atom_setobjval(&a.count, &a.atoms, source);
    return attribute_new_atoms(name, type, flags, a.count, a.atoms);
}

void *attribute_new_format(const char *name, symbol *type, t_atom_long flags, const char *fmt, ...)
{
    held_atoms a;
    va_list ap;
    va_start(ap, fmt);
    // The variable arguments can only be handed on as a va_list. The formatted values are in a
    // afterwards, so the list can be ended before they are used.
    atom_setformat_va(&a.count, &a.atoms, fmt, ap);
    va_end(ap);
    return attribute_new_atoms(name, type, flags, a.count, a.atoms);
}

// ---- setting from a source

t_max_err object_attr_setparse(void *x, symbol *name, const char *text)
{
    held_atoms a;
    atom_setparse(&a.count, &a.atoms, text);
    // The setter's error is the function's answer; the error of the parse itself is not passed on.
    // The other setters from a source work the same way.
    return object_attr_setvalueof(x, name, a.count, a.atoms);
}

t_max_err object_attr_setbinbuf(void *x, symbol *name, binbuf *buf)
{
    held_atoms a;
    atom_setbinbuf(&a.count, &a.atoms, buf);
    return object_attr_setvalueof(x, name, a.count, a.atoms);
}

t_max_err object_attr_setattrval(void *x, symbol *name, symbol *attrname, void *source)
{
    held_atoms a;
    atom_setattrval(&a.count, &a.atoms, attrname, source);
    return object_attr_setvalueof(x, name, a.count, a.atoms);
}

t_max_err object_attr_setobjval(void *x, symbol *name, void *source)
{
    held_atoms a;
    atom_setobjval(&a.count, &a.atoms, source);
    return object_attr_setvalueof(x, name, a.count, a.atoms);
}

t_max_err object_attr_setformat(void *x, symbol *name, const char *fmt, ...)
{
    held_atoms a;
    va_list ap;
    va_start(ap, fmt);
    atom_setformat_va(&a.count, &a.atoms, fmt, ap);
    va_end(ap);
    return object_attr_setvalueof(x, name, a.count, a.atoms);
}

// ---- making and adding

t_max_err class_addattr_atoms(mclass *c, const char *name, symbol *type, t_atom_long flags,
                              t_atom_long count, atom *atoms)
{
    return add_made(attribute_new_atoms(name, type, flags, count, atoms), add_to_class, c);
}

t_max_err class_addattr_parse(mclass *c, const char *name, symbol *type, t_atom_long flags,
                              const char *text)
{
    return add_made(attribute_new_parse(name, type, flags, text), add_to_class, c);
}

t_max_err class_addattr_format(mclass *c, const char *name, symbol *type, t_atom_long flags,
                               const char *fmt, ...)
{
    // Variable arguments cannot be forwarded to attribute_new_format, so the formatting is done
    // here and the atoms take the class_addattr_atoms route, which also frees an attribute the
    // class refuses.
    held_atoms a;
    va_list ap;
    va_start(ap, fmt);
    atom_setformat_va(&a.count, &a.atoms, fmt, ap);
    va_end(ap);
    return class_addattr_atoms(c, name, type, flags, a.count, a.atoms);
}

t_max_err object_addattr_atoms(void *x, const char *name, symbol *type, t_atom_long flags,
                               t_atom_long count, atom *atoms)
{
    return add_made(attribute_new_atoms(name, type, flags, count, atoms), object_addattr, x);
}

t_max_err object_addattr_parse(void *x, const char *name, symbol *type, t_atom_long flags,
                               const char *text)
{
    return add_made(attribute_new_parse(name, type, flags, text), object_addattr, x);
}

t_max_err object_addattr_format(void *x, const char *name, symbol *type, t_atom_long flags,
                                const char *fmt, ...)
{
    held_atoms a;
    va_list ap;
    va_start(ap, fmt);
    atom_setformat_va(&a.count, &a.atoms, fmt, ap);
    va_end(ap);
    // Evaluated before a is destroyed, so the atoms are still valid while the attribute is made
    // and added.
    return object_addattr_atoms(x, name, type, flags, a.count, a.atoms);
}
