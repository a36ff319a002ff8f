// The parameter method wrappers and their registration (see
// parammethods_internal.h).
#include "parameter/parammethods_internal.h"

#include <cstdarg>
#include <cstring>

#include "parameter/paramattrs_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

symbol *S(const char *s) { return gensym(s); }

template <class F> F as(method m) { return reinterpret_cast<F>(m); }

void *as_object(method m) { return reinterpret_cast<void *>(m); }

method as_method(void *o) { return reinterpret_cast<method>(o); }

// The selector's method object in the class's "methods" table, or null.
void *method_object_for(object *x, symbol *s)
{
    mclass *c = x ? object_class(x) : nullptr;
    return c && s ? class_getmethod_object(c, s) : nullptr;
}

void set_function(void *mob, const char *name, method fn)
{
    if (!fn)
        return;
    atom a;
    atom_setobj(&a, as_object(fn));
    if (void *attr = attribute_new_atoms(name, S("object"), 0, 1, &a))
        if (object_addattr(mob, attr) != 0)
            object_free(attr);
}

// The methods of the wrapper's selector for x, and whether it is in
// parameter mode; false when the class registered nothing for it.
struct Methods {
    bool on = false;
    method real = nullptr;
    method pre = nullptr;
    method post = nullptr;
};

bool lookup(object *x, symbol *s, Methods &m)
{
    if (!method_object_for(x, s))
        return false;
    m.on = tyx::parameter::enabled(x);
    parameter_get_methods(x, s, m.on ? 1 : 0, &m.real, &m.pre, &m.post);
    return true;
}

} // namespace

extern "C" {

t_max_err(class_parameter_addmethod)(mclass *c, method fn, const char *name, t_atom_long flags, ...)
{
    if (!c)
        return TYX_ERR_INVALID_PTR;
    if (!name)
        return TYX_ERR_GENERIC;
    symbol *sel = S(name);
    va_list ap;
    va_start(ap, flags);
    method installed = fn, real = nullptr, pre = nullptr, post = nullptr;
    if (!(flags & PARAM_METHOD_PLAIN)) {
        real = fn;
        if (flags & PARAM_METHOD_WRAPPER) {
            installed = va_arg(ap, method);
        } else {
            installed = class_parameter_get_override_method_for_name(name);
            if (flags & PARAM_METHOD_PRE)
                pre = va_arg(ap, method);
            if (flags & PARAM_METHOD_POST)
                post = va_arg(ap, method);
        }
    }
    int types[7] = {0, 0, 0, 0, 0, 0, 0};
    for (int &t : types)
        if (!(t = va_arg(ap, int)))
            break;
    va_end(ap);
    // An entry added here never replaces one the class has: the selector
    // keeps the method it dispatches to.
    if (class_mess(c, sel) || class_getmethod_object(c, sel))
        return 0;
    class_addmethod(c, installed, name, types[0], types[1], types[2], types[3], types[4], types[5],
                    types[6]);
    // The method object the class keeps for the entry carries the class's
    // method and the hooks; without one the wrapper finds nothing to call.
    void *mob = class_getmethod_object(c, sel);
    if (!mob)
        return 0;
    set_function(mob, "real_method", real);
    set_function(mob, "pre_method", pre);
    set_function(mob, "post_method", post);
    return 0;
}

void parameter_get_methods(object *x, symbol *s, char enabled, method *real, method *pre,
                           method *post)
{
    static symbol *const s_real = S("real_method");
    static symbol *const s_pre = S("pre_method");
    static symbol *const s_post = S("post_method");
    void *mob = method_object_for(x, s);
    if (real)
        *real = mob ? as_method(object_attr_getobj(mob, s_real)) : nullptr;
    if (pre)
        *pre = mob && enabled ? as_method(object_attr_getobj(mob, s_pre)) : nullptr;
    if (post)
        *post = mob && enabled ? as_method(object_attr_getobj(mob, s_post)) : nullptr;
}

method class_parameter_get_override_method_for_name(const char *name)
{
    if (!name)
        return TYX_METHOD(parameter_default_anything);
    if (!std::strcmp(name, "bang"))
        return TYX_METHOD(parameter_default_bang);
    if (!std::strcmp(name, "int"))
        return TYX_METHOD(parameter_default_int);
    if (!std::strcmp(name, "float"))
        return TYX_METHOD(parameter_default_float);
    if (!std::strcmp(name, "getvalueof"))
        return TYX_METHOD(parameter_default_getvalueof);
    if (!std::strcmp(name, "setvalueof"))
        return TYX_METHOD(parameter_default_setvalueof);
    return TYX_METHOD(parameter_default_anything);
}

void parameter_default_bang(object *x)
{
    static symbol *const s = S("bang");
    method real = nullptr;
    parameter_get_methods(x, s, 0, &real, nullptr, nullptr);
    if (real)
        as<void (*)(object *)>(real)(x);
}

void parameter_default_int(object *x, t_atom_long n)
{
    static symbol *const s = S("int");
    Methods m;
    if (!lookup(x, s, m))
        return;
    if (m.on && m.pre)
        as<t_max_err (*)(object *, t_atom_long *)>(m.pre)(x, &n);
    if (m.real)
        as<void (*)(object *, t_atom_long)>(m.real)(x, n);
    if (m.on) {
        if (m.post)
            as<t_max_err (*)(object *, t_atom_long *)>(m.post)(x, &n);
        else
            parameter_default_int_post(x, &n);
    }
}

void parameter_default_float(object *x, double f)
{
    static symbol *const s = S("float");
    Methods m;
    if (!lookup(x, s, m))
        return;
    if (m.on && m.pre)
        as<t_max_err (*)(object *, double *)>(m.pre)(x, &f);
    if (m.real)
        as<void (*)(object *, double)>(m.real)(x, f);
    if (m.on) {
        if (m.post)
            as<t_max_err (*)(object *, double *)>(m.post)(x, &f);
        else
            parameter_default_float_post(x, &f);
    }
}

t_max_err parameter_default_getvalueof(object *x, t_atom_long *count, atom **atoms)
{
    static symbol *const s = S("getvalueof");
    Methods m;
    if (!lookup(x, s, m))
        return TYX_ERR_GENERIC;
    using hook = t_max_err (*)(object *, t_atom_long **, atom ***);
    if (m.on && m.pre)
        as<hook>(m.pre)(x, &count, &atoms);
    t_max_err err = TYX_ERR_GENERIC;
    if (m.real)
        err = as<t_max_err (*)(object *, t_atom_long *, atom **)>(m.real)(x, count, atoms);
    if (m.on && m.post)
        as<hook>(m.post)(x, &count, &atoms);
    return err;
}

t_max_err parameter_default_setvalueof(object *x, t_atom_long count, atom *atoms)
{
    static symbol *const s = S("setvalueof");
    Methods m;
    if (!lookup(x, s, m))
        return TYX_ERR_GENERIC;
    using hook = t_max_err (*)(object *, t_atom_long *, atom **);
    if (m.on && m.pre)
        as<hook>(m.pre)(x, &count, &atoms);
    t_max_err err = TYX_ERR_GENERIC;
    if (m.real)
        err = as<t_max_err (*)(object *, t_atom_long, atom *)>(m.real)(x, count, atoms);
    if (m.on && m.post)
        as<hook>(m.post)(x, &count, &atoms);
    return err;
}

void parameter_default_anything(object *x, symbol *s, t_atom_long argc, atom *argv)
{
    Methods m;
    if (!lookup(x, s, m))
        return;
    using hook = t_max_err (*)(object *, symbol *, t_atom_long *, atom **);
    if (m.on && m.pre)
        as<hook>(m.pre)(x, s, &argc, &argv);
    if (m.real)
        as<void (*)(object *, symbol *, t_atom_long, atom *)>(m.real)(x, s, argc, argv);
    if (m.on && m.post)
        as<hook>(m.post)(x, s, &argc, &argv);
}

t_max_err parameter_default_int_pre(object *, t_atom_long *) { return 0; }

t_max_err parameter_default_int_post(object *x, t_atom_long *n)
{
    static symbol *const s_valueof = S("valueof");
    object_attr_setlong(x, s_valueof, *n);
    *n = object_attr_getlong(x, s_valueof);
    return 0;
}

t_max_err parameter_default_float_pre(object *, double *) { return 0; }

t_max_err parameter_default_float_post(object *x, double *f)
{
    static symbol *const s_valueof = S("valueof");
    object_attr_setfloat(x, s_valueof, static_cast<float>(*f));
    *f = object_attr_getfloat(x, s_valueof);
    return 0;
}

t_max_err parameter_default_getvalueof_pre(object *, t_atom_long **, atom ***) { return 0; }
t_max_err parameter_default_getvalueof_post(object *, t_atom_long **, atom ***) { return 0; }
t_max_err parameter_default_setvalueof_pre(object *, t_atom_long *, atom **) { return 0; }
t_max_err parameter_default_setvalueof_post(object *, t_atom_long *, atom **) { return 0; }
t_max_err parameter_default_anything_pre(object *, symbol *, t_atom_long *, atom **) { return 0; }
t_max_err parameter_default_anything_post(object *, symbol *, t_atom_long *, atom **) { return 0; }

} // extern "C"
