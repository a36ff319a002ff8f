// Filter objects that rewrite an attribute's values on the way in or out:
// the clip filter (scale, then clip at a minimum and a maximum), configured
// through attributes of its own, and the procedure filter.
#include <cstddef>

#include "kernel/atoms/numconvert.h"
#include "kernel/attributes/attr_internal.h"
#include "kernel/messages/callthunks.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::attrs;

namespace {

// The two filter classes, made at start-up; the kernel's shut-down puts them
// back.
struct filter_classes {
    mclass *clip = nullptr;
    mclass *proc = nullptr;
};
filter_classes s_filters;

} // namespace

void *attr_filter_clip_new(void)
{
    if (!s_filters.clip)
        attr_init();
    auto *x =
        s_filters.clip ? static_cast<t_attr_filter_clip *>(object_alloc(s_filters.clip)) : nullptr;
    if (!x)
        return nullptr;
    x->type = gensym("float64");
    x->scale = 1.0;
    x->min = 0.0;
    x->max = 1.0;
    x->usescale = 0;
    x->usemin = 1;
    x->usemax = 1;
    return x;
}

void attr_filter_clip_free(t_attr_filter_clip *) {}

t_max_err attr_filter_clip_filter(t_attr_filter_clip *x, symbol *, t_atom_long count, atom *atoms)
{
    if (!x)
        return TYX_ERR_INVALID_PTR;
    vtype t = type_of(x->type);
    bool integral = t == vtype::chr || t == vtype::lng;
    bool real = t == vtype::f32 || t == vtype::f64;
    if ((!integral && !real) || !atoms)
        return 0;
    for (t_atom_long i = 0; i < count; ++i) {
        double v = atom_getfloat(atoms + i);
        if (x->usescale)
            v *= x->scale;
        if (x->usemin && v < x->min)
            v = x->min;
        if (x->usemax && v > x->max)
            v = x->max;
        if (integral)
            atom_setlong(atoms + i, tyx::numbers::float_to_long(v));
        else
            atom_setfloat(atoms + i, v);
    }
    return 0;
}

void attr_filter_clip_init(void)
{
    if (s_filters.clip)
        return;
    mclass *c = class_new("attr_filter_clip", TYX_METHOD(attr_filter_clip_new),
                          TYX_METHOD(attr_filter_clip_free), sizeof(t_attr_filter_clip), nullptr,
                          A_CANT, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(attr_filter_clip_filter), "filter", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(object_clone_generic), "object_clone", A_CANT, 0);
    symbol *f64 = gensym("float64");
    symbol *chr = gensym("char");
    struct field {
        const char *name;
        symbol *type;
        size_t offset;
    };
    const field fields[] = {
        {"type", gensym("symbol"), offsetof(t_attr_filter_clip, type)},
        {"scale", f64, offsetof(t_attr_filter_clip, scale)},
        {"min", f64, offsetof(t_attr_filter_clip, min)},
        {"max", f64, offsetof(t_attr_filter_clip, max)},
        {"usescale", chr, offsetof(t_attr_filter_clip, usescale)},
        {"usemin", chr, offsetof(t_attr_filter_clip, usemin)},
        {"usemax", chr, offsetof(t_attr_filter_clip, usemax)},
    };
    // The class must exist before its attributes can be made.
    s_filters.clip = c;
    for (const field &f : fields)
        class_addattr(c, attr_offset_new(f.name, f.type, 0, nullptr, nullptr,
                                         static_cast<t_atom_long>(f.offset)));
    class_register(gensym("nobox"), c);
}

void *attr_filter_proc_new(method proc)
{
    if (!s_filters.proc)
        attr_init();
    auto *x =
        s_filters.proc ? static_cast<t_attr_filter_proc *>(object_alloc(s_filters.proc)) : nullptr;
    if (x)
        x->proc = proc;
    return x;
}

void attr_filter_proc_free(t_attr_filter_proc *) {}

t_max_err attr_filter_proc_setproc(t_attr_filter_proc *x, method proc)
{
    if (!x)
        return TYX_ERR_INVALID_PTR;
    x->proc = proc;
    return 0;
}

t_max_err attr_filter_proc_filter(t_attr_filter_proc *x, symbol *, t_atom_long count, atom *atoms,
                                  void *obj, void *attr)
{
    if (!x || !x->proc || !obj || !attr)
        return TYX_ERR_INVALID_PTR;
    return call_setter(x->proc, obj, attr, count, atoms);
}

void attr_filter_proc_init(void)
{
    if (s_filters.proc)
        return;
    mclass *c = class_new("attr_filter_proc", TYX_METHOD(attr_filter_proc_new),
                          TYX_METHOD(attr_filter_proc_free), sizeof(t_attr_filter_proc), nullptr,
                          A_CANT, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(attr_filter_proc_filter), "filter", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(attr_filter_proc_setproc), "setproc", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(object_clone_generic), "object_clone", A_CANT, 0);
    class_register(gensym("nobox"), c);
    s_filters.proc = c;
}

void attrfilters_putback(void) { tyx::putback(s_filters); }
