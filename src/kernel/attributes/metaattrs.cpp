// Attributes of attributes: adding them to a class's attribute or to one
// object's own copy of its attribute, reading and writing them, the disabled
// and invisible marks, freezing a value, and the set method that calls a
// method object.
#include <cstdarg>

#include "kernel/attributes/attr_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

using namespace tyx::attrs;

namespace {

// The object's own attribute of that name, or null.
void *local_attr(void *x, symbol *name)
{
    hashtab *t = instance_table(x, false);
    void *a = nullptr;
    return (t && hashtab_lookup(t, name, &a) == 0) ? a : nullptr;
}

// Adds a freshly made attribute of attributes; one that could not be added goes.
t_max_err add_made(t_max_err err, void *meta)
{
    if (err && meta)
        object_free(meta);
    return meta ? err : -1;
}

// Adds a new attribute of attributes to the object's own copy of its
// attribute; one that could not be added goes.
t_max_err add_meta(void *x, symbol *attrname, void *meta)
{
    return add_made(object_attr_addattr(x, attrname, meta), meta);
}

// Sets a mark ("disabled", "invisible") on one object's attribute and tells
// its clients.
t_max_err set_mark(void *x, symbol *attrname, const char *metaname, t_atom_long way,
                   const char *notice)
{
    void *attr = object_attr_get(x, attrname);
    if (!attr)
        return -1;
    symbol *meta = gensym(metaname);
    atom a;
    atom_setlong(&a, way);
    // The mark is this object's: it goes on the object's own copy even when
    // the class's attribute already carries one.
    if (object_attr_enforcelocal(x, attrname) == 0) {
        void *local = local_attr(x, attrname);
        if (local && object_attr_get(local, meta))
            object_attr_setvalueof(local, meta, 1, &a);
        else
            add_meta(x, attrname, attribute_new_atoms(metaname, gensym("char"), 0, 1, &a));
    }
    object_notify(x, gensym(notice), attr);
    return 0;
}

} // namespace

// ---- adding

t_max_err class_attr_addattr(mclass *c, symbol *attrname, void *meta)
{
    void *attr = class_attr_get(c, attrname);
    if (!attr || !meta)
        return -1;
    return object_addattr(attr, meta);
}

t_max_err class_attr_addattr_atoms(mclass *c, const char *attrname, const char *metaname,
                                   symbol *type, t_atom_long flags, t_atom_long count, atom *atoms)
{
    void *meta = attribute_new_atoms(metaname, type, flags, count, atoms);
    return add_made(class_attr_addattr(c, gensym(attrname ? attrname : ""), meta), meta);
}

t_max_err class_attr_addattr_parse(mclass *c, const char *attrname, const char *metaname,
                                   symbol *type, t_atom_long flags, const char *text)
{
    void *meta = attribute_new_parse(metaname, type, flags, text);
    return add_made(class_attr_addattr(c, gensym(attrname ? attrname : ""), meta), meta);
}

t_max_err class_attr_addattr_format(mclass *c, const char *attrname, const char *metaname,
                                    symbol *type, t_atom_long flags, const char *fmt, ...)
{
    tyx::attrs::held_atoms a;
    va_list ap;
    va_start(ap, fmt);
    atom_setformat_va(&a.count, &a.atoms, fmt, ap);
    va_end(ap);
    return class_attr_addattr_atoms(c, attrname, metaname, type, flags, a.count, a.atoms);
}

t_max_err object_attr_enforcelocal(void *x, symbol *attrname)
{
    if (!x || !attrname)
        return -1;
    if (is_local(x, attrname))
        return 0;
    void *attr = object_attr_get(x, attrname);
    void *copy = attr ? object_clone(attr) : nullptr;
    if (!copy) {
        error("object_attr_enforcelocal: could not enforce %s in %s", attrname->s_name,
              object_classname(x)->s_name);
        return -1;
    }
    t_max_err err = object_addattr(x, copy);
    if (err)
        object_free(copy);
    return err;
}

t_max_err object_attr_addattr(void *x, symbol *attrname, void *meta)
{
    if (!meta || object_attr_enforcelocal(x, attrname) != 0)
        return -1;
    void *local = local_attr(x, attrname);
    return local ? object_addattr(local, meta) : -1;
}

t_max_err object_attr_addattr_atoms(void *x, const char *attrname, const char *metaname,
                                    symbol *type, t_atom_long flags, t_atom_long count, atom *atoms)
{
    void *meta = attribute_new_atoms(metaname, type, flags, count, atoms);
    return add_made(object_attr_addattr(x, gensym(attrname ? attrname : ""), meta), meta);
}

t_max_err object_attr_addattr_parse(void *x, const char *attrname, const char *metaname,
                                    symbol *type, t_atom_long flags, const char *text)
{
    void *meta = attribute_new_parse(metaname, type, flags, text);
    return add_made(object_attr_addattr(x, gensym(attrname ? attrname : ""), meta), meta);
}

t_max_err object_attr_addattr_format(void *x, const char *attrname, const char *metaname,
                                     symbol *type, t_atom_long flags, const char *fmt, ...)
{
    tyx::attrs::held_atoms a;
    va_list ap;
    va_start(ap, fmt);
    atom_setformat_va(&a.count, &a.atoms, fmt, ap);
    va_end(ap);
    return object_attr_addattr_atoms(x, attrname, metaname, type, flags, a.count, a.atoms);
}

// ---- reading and writing

void *object_attr_attr_get(void *x, symbol *attrname, symbol *metaname)
{
    void *attr = object_attr_get(x, attrname);
    return attr ? object_attr_get(attr, metaname) : nullptr;
}

t_max_err object_attr_attr_setvalueof(void *x, symbol *attrname, symbol *metaname,
                                      t_atom_long count, atom *atoms)
{
    void *attr = object_attr_get(x, attrname);
    return attr ? object_attr_setvalueof(attr, metaname, count, atoms) : -1;
}

t_max_err object_attr_attr_getvalueof(void *x, symbol *attrname, symbol *metaname,
                                      t_atom_long *count, atom **atoms)
{
    void *attr = object_attr_get(x, attrname);
    return attr ? object_attr_getvalueof(attr, metaname, count, atoms) : -1;
}

t_atom_long object_attr_attr_getlong(void *x, symbol *attrname, symbol *metaname)
{
    void *attr = object_attr_get(x, attrname);
    return attr ? object_attr_getlong(attr, metaname) : 0;
}

void *class_attr_attr_get(mclass *c, symbol *attrname, symbol *metaname)
{
    void *attr = class_attr_get(c, attrname);
    return attr ? object_attr_get(attr, metaname) : nullptr;
}

t_max_err class_attr_attr_setvalueof(mclass *c, symbol *attrname, symbol *metaname,
                                     t_atom_long count, atom *atoms)
{
    void *attr = class_attr_get(c, attrname);
    return attr ? object_attr_setvalueof(attr, metaname, count, atoms) : -1;
}

t_max_err class_attr_attr_getvalueof(mclass *c, symbol *attrname, symbol *metaname,
                                     t_atom_long *count, atom **atoms)
{
    void *attr = class_attr_get(c, attrname);
    return attr ? object_attr_getvalueof(attr, metaname, count, atoms) : -1;
}

// ---- marks and freezing

t_max_err object_attr_setdisabled(void *x, symbol *attrname, t_atom_long way)
{
    return set_mark(x, attrname, "disabled", way, "attr_setdisabled");
}

t_max_err object_attr_setinvisible(void *x, symbol *attrname, t_atom_long way)
{
    return set_mark(x, attrname, "invisible", way, "attr_setinvisible");
}

t_max_err object_attr_freeze(void *x, symbol *attrname, t_atom_long freeze)
{
    static symbol *const s_frozen = gensym("frozen");
    static symbol *const s_freezevalue = gensym("freezevalue");
    void *attr = object_attr_get(x, attrname);
    if (!attr)
        return -1;
    t_atom_long count = 0;
    atom *atoms = nullptr;
    get_value(x, attrname, &count, &atoms);
    atom f;
    atom_setlong(&f, freeze);
    t_max_err result = 0;
    if (!object_attr_get(attr, s_frozen)) {
        if (!freeze) {
            result = -1;
        } else {
            add_meta(x, attrname,
                     attribute_new_atoms("freezevalue", gensym("atom"), 0, count, atoms));
            add_meta(x, attrname, attribute_new_atoms("frozen", gensym("char"), 0, 1, &f));
        }
    } else if (object_attr_enforcelocal(x, attrname) == 0) {
        // One object's freeze stays its own.
        void *local = local_attr(x, attrname);
        object_attr_setvalueof(local, s_frozen, 1, &f);
        if (freeze) {
            if (object_attr_get(local, s_freezevalue))
                object_attr_setvalueof(local, s_freezevalue, count, atoms);
            else
                add_meta(x, attrname,
                         attribute_new_atoms("freezevalue", gensym("atom"), 0, count, atoms));
        }
    }
    if (atoms)
        sysmem_freeptr(atoms);
    if (result == 0)
        object_notify(x, gensym("attr_freeze"), attr);
    return result;
}

t_max_err object_attr_getvalueof_frozen(void *x, symbol *attrname, t_atom_long frozenonly,
                                        t_atom_long *count, atom **atoms)
{
    static symbol *const s_frozen = gensym("frozen");
    static symbol *const s_freezevalue = gensym("freezevalue");
    if (object_attr_attr_getlong(x, attrname, s_frozen))
        return object_attr_attr_getvalueof(x, attrname, s_freezevalue, count, atoms);
    if (frozenonly)
        return -1;
    return object_attr_getvalueof(x, attrname, count, atoms);
}

t_max_err object_attr_copyfrozenvalue(void *x, symbol *attrname)
{
    static symbol *const s_frozen = gensym("frozen");
    static symbol *const s_freezevalue = gensym("freezevalue");
    if (!object_attr_attr_getlong(x, attrname, s_frozen))
        return -1;
    t_atom_long count = 0;
    atom *atoms = nullptr;
    if (object_attr_attr_getvalueof(x, attrname, s_freezevalue, &count, &atoms) == 0 && count > 0 &&
        atoms)
        object_attr_setvalueof(x, attrname, count, atoms);
    if (atoms)
        sysmem_freeptr(atoms);
    return 0;
}

// ---- a set method that calls a method object

t_max_err attr_typedfun_set(void *x, void *attr, t_atom_long count, atom *atoms)
{
    static symbol *const s_typedfun = gensym("typedfun");
    if (!attr)
        return TYX_ERR_INVALID_PTR;
    void *mob = object_attr_getobj(attr, s_typedfun);
    messlist *m = mob ? method_object_getmesslist(mob) : nullptr;
    if (!m) {
        error("attr_typedfun_set: no method object");
        return 0;
    }
    object_method_typedfun(x, m, m->m_sym, count, atoms, nullptr);
    return 0;
}
