// "@name values..." arguments: counting the ordinary arguments before them,
// applying them to an object, collecting them in a dictionary; and applying a
// dictionary's entries to an object's attributes.
#include "kernel/attributes/attr_internal.h"
#include "kernel/containers/stringobject_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::attrs;

namespace {

bool is_attr_name(const atom &a)
{
    return a.a_type == A_SYM && a.a_w.w_sym && a.a_w.w_sym->s_name[0] == '@';
}

// Calls fn(name, count, values) for each "@name" with its values, in order.
// A name that ends the list is ignored; a name followed directly by another
// has no values.
template <class F> void each_attr_arg(int16_t count, atom *atoms, F fn)
{
    if (!atoms || count <= 0)
        return;
    int16_t i = 0;
    while (i < count && !is_attr_name(atoms[i]))
        ++i;
    while (i < count) {
        symbol *name = gensym(atoms[i].a_w.w_sym->s_name + 1);
        int16_t first = static_cast<int16_t>(i + 1);
        if (first >= count)
            return;
        int16_t end = first;
        while (end < count && !is_attr_name(atoms[end]))
            ++end;
        fn(name, static_cast<t_atom_long>(end - first), atoms + first);
        i = end;
    }
}

struct apply_ctx {
    void *x;
};

void apply_entry(dictionary_entry *e, void *data)
{
    static symbol *const s_flags = gensym("getflags");
    static symbol *const s_atomarray = gensym("atomarray");
    void *x = static_cast<apply_ctx *>(data)->x;
    symbol *key = dictionary_entry_getkey(e);
    void *attr = object_attr_get(x, key);
    if (!attr)
        return;
    if (ask_flag(attr, s_flags) & ATTR_FLAG_BOXAPPLIED)
        return;
    atom *value = &e->value;
    if (atom_holds_atomarray(value)) {
        if (object_attr_getlong(attr, s_atomarray)) {
            object_attr_setvalueof(x, key, 1, value);
            return;
        }
        t_atom_long n = 0;
        atom *av = nullptr;
        atomarray_getatoms(reinterpret_cast<atomarray *>(value->a_w.w_obj), &n, &av);
        for (t_atom_long i = 0; i < n; ++i)
            if (atom_holds_string(av + i))
                string_toatom(av + i, false);
        object_attr_setvalueof(x, key, n, av);
        return;
    }
    atom one = *value;
    if (atom_holds_string(&one)) {
        const char *text = string_getptr(reinterpret_cast<t_string *>(one.a_w.w_obj));
        atom_setsym(&one, gensym(text ? text : ""));
    } else if (one.a_type == A_SYM && !one.a_w.w_sym) {
        atom_setsym(&one, gensym(""));
    }
    object_attr_setvalueof(x, key, 1, &one);
}

} // namespace

t_atom_long attr_args_offset(int16_t count, atom *atoms)
{
    if (count <= 0)
        return 0;
    if (!atoms)
        return count;
    for (int16_t i = 0; i < count; ++i)
        if (is_attr_name(atoms[i]))
            return i;
    return count;
}

void attr_args_process(void *x, int16_t count, atom *atoms)
{
    if (!x)
        return;
    each_attr_arg(count, atoms, [x](symbol *name, t_atom_long n, atom *values) {
        if (object_attr_usercanset(x, name))
            // A message of the attribute's name: the class's own method of that
            // name when it has one, else the attribute's setter.
            object_method_typed(x, name, n, values, nullptr);
        else
            error("%s: \"%s\" is not a valid attribute argument", object_classname(x)->s_name,
                  name->s_name);
    });
}

void attr_args_dictionary(dictionary *d, int16_t count, atom *atoms)
{
    if (!d)
        return;
    each_attr_arg(count, atoms, [d](symbol *name, t_atom_long n, atom *values) {
        if (n == 1)
            dictionary_appendatom(d, name, values);
        else if (n > 1)
            dictionary_appendatoms(d, name, n, values);
    });
}

t_max_err attr_dictionary_process(void *x, dictionary *d)
{
    if (!x || !d)
        return TYX_ERR_INVALID_PTR;
    apply_ctx ctx{x};
    return dictionary_funall(d, apply_entry, &ctx);
}
