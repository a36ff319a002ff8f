// What the three attribute classes share: name, type, flags, the get and set
// methods with their filters, reading and writing through them, the common
// methods every attribute class answers, and the start-up of the classes.
#include <cstring>

#include "kernel/attributes/attr_internal.h"
#include "kernel/messages/callthunks.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

using namespace tyx::attrs;

namespace {

symbol *sym_filter()
{
    static symbol *const s = gensym("filter");
    return s;
}

bool has_filter_method(void *filter)
{
    return tyx::classes::is_valid(filter) && zgetfn(filter, sym_filter()) != nullptr;
}

// Replaces a filter the attribute owns; the one it replaces goes.
t_max_err install_filter(void *&slot, void *filter)
{
    if (filter && !has_filter_method(filter))
        return -1;
    if (slot && slot != filter)
        object_free(slot);
    slot = filter;
    return 0;
}

void send_filter(void *filter, t_atom_long count, atom *atoms, void *obj, void *attr)
{
    object_method(filter, sym_filter(), sym_filter(), static_cast<intptr_t>(count), atoms, obj,
                  attr);
}

// The attribute as the receiver of "register": it registers itself.
void *attr_register(t_attr *x, symbol *name_space, symbol *name)
{
    return object_register(name_space, name, x);
}

} // namespace

symbol *attr_getname(t_attr *x) { return x ? x->name : gensym(""); }
symbol *attr_gettype(t_attr *x) { return x ? x->type : gensym(""); }

t_max_err attr_setname(t_attr *x, symbol *name)
{
    if (!x)
        return TYX_ERR_INVALID_PTR;
    x->name = name ? name : gensym("");
    return 0;
}

t_max_err attr_settype(t_attr *x, symbol *type)
{
    if (!x)
        return TYX_ERR_INVALID_PTR;
    x->type = (type && type->s_name[0]) ? type : gensym("atom");
    return 0;
}

t_atom_long attr_getflags(t_attr *x) { return x ? x->flags : 0; }

t_max_err attr_setflags(t_attr *x, t_atom_long flags)
{
    if (!x)
        return TYX_ERR_INVALID_PTR;
    x->flags = flags;
    return 0;
}

t_atom_long attr_canget(t_attr *x) { return x && !(x->flags & ATTR_FLAG_NOGET); }
t_atom_long attr_canset(t_attr *x) { return x && !(x->flags & ATTR_FLAG_NOSET); }
t_atom_long attr_usercanget(t_attr *x) { return x && !(x->flags & ATTR_FLAG_USER_NOGET); }
t_atom_long attr_usercanset(t_attr *x) { return x && !(x->flags & ATTR_FLAG_USER_NOSET); }

method attr_getmethod(t_attr *x, symbol *which)
{
    if (!x)
        return nullptr;
    if (which == sym_get())
        return x->filterget ? TYX_METHOD(attr_filterget_wrap) : x->get;
    if (which == sym_set())
        return x->filterset ? TYX_METHOD(attr_filterset_wrap) : x->set;
    return nullptr;
}

t_atom_long attr_getmethodtype(t_attr *x, symbol *which)
{
    if (!x)
        return A_GIMME;
    int shift;
    if (which == sym_get())
        shift = 0;
    else if (which == sym_set())
        shift = 8;
    else
        return A_GIMME;
    t_atom_long f = x->flags >> shift;
    if (f & ATTR_FLAG_GET_USURP_LOW)
        return A_USURP_LOW;
    if (f & ATTR_FLAG_GET_USURP)
        return A_USURP;
    if (f & ATTR_FLAG_GET_DEFER_LOW)
        return A_DEFER_LOW;
    if (f & ATTR_FLAG_GET_DEFER)
        return A_DEFER;
    return A_GIMME;
}

t_max_err attr_setmethod(t_attr *x, symbol *which, method m)
{
    if (!x || !m)
        return 0;
    if (which == sym_get())
        x->get = m;
    else if (which == sym_set())
        x->set = m;
    return 0;
}

t_max_err attr_filterget(t_attr *x, void *filter)
{
    return x ? install_filter(x->filterget, filter) : TYX_ERR_INVALID_PTR;
}

t_max_err attr_filterset(t_attr *x, void *filter)
{
    return x ? install_filter(x->filterset, filter) : TYX_ERR_INVALID_PTR;
}

t_max_err attr_filterget_wrap(void *obj, t_attr *x, t_atom_long *count, atom **atoms)
{
    if (!x || !x->filterget || !x->get || !count || !atoms)
        return TYX_ERR_INVALID_PTR;
    t_max_err err = call_getter(x->get, obj, x, count, atoms);
    send_filter(x->filterget, *atoms ? *count : 0, *atoms, obj, x);
    return err;
}

t_max_err attr_filterset_wrap(void *obj, t_attr *x, t_atom_long count, atom *atoms)
{
    if (!x || !x->filterset || !x->set)
        return TYX_ERR_INVALID_PTR;
    // The filter rewrites a copy: the caller's atoms stay as they were.
    atom copy[kAttrFilterMax];
    if (!atoms || count < 0)
        count = 0;
    if (count > kAttrFilterMax)
        count = kAttrFilterMax;
    if (count)
        std::memcpy(copy, atoms, static_cast<size_t>(count) * sizeof(atom));
    send_filter(x->filterset, count, copy, obj, x);
    return call_setter(x->set, obj, x, count, copy);
}

t_max_err attr_get(t_attr *x, void *obj, t_atom_long *count, atom **atoms)
{
    method m = attr_getmethod(x, sym_get());
    if (!m || !count || !atoms)
        return TYX_ERR_INVALID_PTR;
    call_getter(m, obj, x, count, atoms);
    return 0;
}

t_max_err attr_set(t_attr *x, void *obj, t_atom_long count, atom *atoms)
{
    method m = attr_getmethod(x, sym_set());
    if (!m)
        return TYX_ERR_INVALID_PTR;
    call_setter(m, obj, x, count, atoms);
    return 0;
}

void attr_setup_class(mclass *c)
{
    struct entry {
        const char *name;
        method fn;
    };
    const entry methods[] = {
        {"getname", TYX_METHOD(attr_getname)},
        {"gettype", TYX_METHOD(attr_gettype)},
        {"getmethod", TYX_METHOD(attr_getmethod)},
        {"getmethodtype", TYX_METHOD(attr_getmethodtype)},
        {"canget", TYX_METHOD(attr_canget)},
        {"canset", TYX_METHOD(attr_canset)},
        {"usercanget", TYX_METHOD(attr_usercanget)},
        {"usercanset", TYX_METHOD(attr_usercanset)},
        {"filterget", TYX_METHOD(attr_filterget)},
        {"filterset", TYX_METHOD(attr_filterset)},
        {"get", TYX_METHOD(attr_get)},
        {"set", TYX_METHOD(attr_set)},
        {"gettext", TYX_METHOD(attr_gettext)},
        {"setname", TYX_METHOD(attr_setname)},
        {"settype", TYX_METHOD(attr_settype)},
        {"setmethod", TYX_METHOD(attr_setmethod)},
        {"setflags", TYX_METHOD(attr_setflags)},
        {"getflags", TYX_METHOD(attr_getflags)},
        {"getformat", TYX_METHOD(attr_getformat)},
        {"register", TYX_METHOD(attr_register)},
        {"class_attribute", TYX_METHOD(method_true)},
    };
    for (const entry &e : methods)
        class_addmethod(c, e.fn, e.name, A_CANT, 0);
}

void attr_head_init(t_attr *x, symbol *name, symbol *type, t_atom_long flags, method mget,
                    method mset)
{
    x->name = name ? name : gensym("");
    x->type = type;
    x->flags = flags;
    x->get = mget;
    x->set = mset;
    x->filterget = nullptr;
    x->filterset = nullptr;
    x->reserved = nullptr;
}

void attr_head_free(t_attr *x)
{
    if (x->filterget)
        object_free(x->filterget);
    if (x->filterset)
        object_free(x->filterset);
    x->filterget = x->filterset = nullptr;
}

t_max_err attr_head_clonefilters(t_attr *copy)
{
    // The copy holds the source's filter pointers until it gets its own.
    void *get = copy->filterget;
    void *set = copy->filterset;
    copy->filterget = get ? object_clone(get) : nullptr;
    copy->filterset = set ? object_clone(set) : nullptr;
    return ((get && !copy->filterget) || (set && !copy->filterset)) ? TYX_ERR_OUT_OF_MEMORY : 0;
}

namespace {
// Whether the attribute classes are up; the kernel's shut-down puts it back.
bool s_attr_started = false;
} // namespace

void attr_init(void)
{
    if (s_attr_started)
        return;
    s_attr_started = true;
    attribute_init();
    attr_offset_init();
    attr_offset_array_init();
    attr_filter_clip_init();
    attr_filter_proc_init();
    attr_registerhooks();
}

void attributes_putback(void) { tyx::putback(s_attr_started); }
