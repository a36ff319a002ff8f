// Value methods registered through the parameter system: the method
// installed for a selector is a wrapper that runs an optional pre hook, the
// class's own method and an optional post hook, the hooks only while the
// object is in parameter mode; then the int and float wrappers keep the
// object's "valueof" in step with what it received. The class's method and
// the hooks are kept on the selector's method object in the class's
// "methods" table, as its attributes "real_method", "pre_method" and
// "post_method". A wrapper runs on the thread that sends the message.
#pragma once

#include "tyx/types.h"

// Flags of class_parameter_addmethod: the next extra argument is the pre
// hook (1), then the post hook (2); the first extra argument is the wrapper
// to install (4); the function itself is installed, no wrapper (0x8000).
enum {
    PARAM_METHOD_PRE = 0x1,
    PARAM_METHOD_POST = 0x2,
    PARAM_METHOD_WRAPPER = 0x4,
    PARAM_METHOD_PLAIN = 0x8000
};

TYX_BEGIN_DECLS

// Registers the selector for the class; the extra arguments (functions as
// the flags ask, then up to 7 argument types ending with 0) follow flags. A
// selector the class already has keeps its method. 0, or -2 for a null class.
t_max_err(class_parameter_addmethod)(mclass *c, method fn, const char *name, t_atom_long flags,
                                     ...);
// The class's method for the selector, and its hooks when enabled; all null
// when the class registered none.
void parameter_get_methods(object *x, symbol *s, char enabled, method *real, method *pre,
                           method *post);
// The argument types end with 0; the macro adds one more, as class_addmethod's
// does, so that a call that forgets it still ends there.
#define class_parameter_addmethod(...) (class_parameter_addmethod)(__VA_ARGS__, 0)
// The default wrapper for a selector name.
method class_parameter_get_override_method_for_name(const char *name);

void parameter_default_bang(object *x);
void parameter_default_int(object *x, t_atom_long n);
void parameter_default_float(object *x, double f);
t_max_err parameter_default_getvalueof(object *x, t_atom_long *count, atom **atoms);
t_max_err parameter_default_setvalueof(object *x, t_atom_long count, atom *atoms);
void parameter_default_anything(object *x, symbol *s, t_atom_long argc, atom *argv);

// The hooks: the int and float post hooks set "valueof" and write it back
// into the argument; the others do nothing.
t_max_err parameter_default_int_pre(object *x, t_atom_long *n);
t_max_err parameter_default_int_post(object *x, t_atom_long *n);
t_max_err parameter_default_float_pre(object *x, double *f);
t_max_err parameter_default_float_post(object *x, double *f);
t_max_err parameter_default_getvalueof_pre(object *x, t_atom_long **count, atom ***atoms);
t_max_err parameter_default_getvalueof_post(object *x, t_atom_long **count, atom ***atoms);
t_max_err parameter_default_setvalueof_pre(object *x, t_atom_long *count, atom **atoms);
t_max_err parameter_default_setvalueof_post(object *x, t_atom_long *count, atom **atoms);
t_max_err parameter_default_anything_pre(object *x, symbol *s, t_atom_long *argc, atom **argv);
t_max_err parameter_default_anything_post(object *x, symbol *s, t_atom_long *argc, atom **argv);

TYX_END_DECLS
