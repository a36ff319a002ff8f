// Making a clip or procedure filter for an attribute and installing it on the
// way in ("filterset") or out ("filterget").
#include "kernel/attributes/attr_internal.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::attrs;

namespace {

struct clip_spec {
    double scale, min, max;
    t_atom_long usescale, usemin, usemax;
};

t_max_err install(void *attr, void *filter, bool on_set)
{
    static symbol *const s_filterset = gensym("filterset");
    static symbol *const s_filterget = gensym("filterget");
    auto r = static_cast<t_max_err>(reinterpret_cast<intptr_t>(
        object_method(attr, on_set ? s_filterset : s_filterget, filter)));
    if (r != 0) {
        // The attribute did not take it, so nobody owns it.
        object_free(filter);
        return -1;
    }
    return 0;
}

t_max_err add_clip(void *attr, const clip_spec &c, bool on_set)
{
    if (!attr)
        return -1;
    void *f = object_new(gensym("nobox"), gensym("attr_filter_clip"));
    if (!f)
        return -1;
    object_attr_setsym(f, gensym("type"), ask_type(attr));
    // Through the float setter, so these are held at single precision.
    object_attr_setfloat(f, gensym("min"), static_cast<float>(c.min));
    object_attr_setfloat(f, gensym("max"), static_cast<float>(c.max));
    object_attr_setlong(f, gensym("usemin"), c.usemin);
    object_attr_setlong(f, gensym("usemax"), c.usemax);
    if (c.usescale) {
        object_attr_setfloat(f, gensym("scale"), static_cast<float>(c.scale));
        object_attr_setlong(f, gensym("usescale"), 1);
    }
    return install(attr, f, on_set);
}

t_max_err add_proc(void *attr, method proc, bool on_set)
{
    if (!attr)
        return -1;
    void *f = object_new(gensym("nobox"), gensym("attr_filter_proc"), proc);
    if (!f)
        return -1;
    return install(attr, f, on_set);
}

} // namespace

t_max_err attr_addfilterset_clip(void *attr, double min, double max, t_atom_long usemin,
                                 t_atom_long usemax)
{
    return add_clip(attr, {1.0, min, max, 0, usemin, usemax}, true);
}

t_max_err attr_addfilterset_clip_scale(void *attr, double scale, double min, double max,
                                       t_atom_long usemin, t_atom_long usemax)
{
    return add_clip(attr, {scale, min, max, 1, usemin, usemax}, true);
}

t_max_err attr_addfilterget_clip(void *attr, double min, double max, t_atom_long usemin,
                                 t_atom_long usemax)
{
    return add_clip(attr, {1.0, min, max, 0, usemin, usemax}, false);
}

t_max_err attr_addfilterget_clip_scale(void *attr, double scale, double min, double max,
                                       t_atom_long usemin, t_atom_long usemax)
{
    return add_clip(attr, {scale, min, max, 1, usemin, usemax}, false);
}

t_max_err attr_addfilter_clip(void *attr, double min, double max, t_atom_long usemin,
                              t_atom_long usemax)
{
    return attr_addfilterset_clip(attr, min, max, usemin, usemax);
}

t_max_err attr_addfilter_clip_scale(void *attr, double scale, double min, double max,
                                    t_atom_long usemin, t_atom_long usemax)
{
    t_max_err err = attr_addfilterset_clip_scale(attr, scale, min, max, usemin, usemax);
    if (err)
        return err;
    // Reading undoes the scale.
    return attr_addfilterget_clip_scale(attr, 1.0 / scale, 0.0, 0.0, 0, 0);
}

t_max_err attr_addfilterset_proc(void *attr, method proc) { return add_proc(attr, proc, true); }

t_max_err attr_addfilterget_proc(void *attr, method proc) { return add_proc(attr, proc, false); }
