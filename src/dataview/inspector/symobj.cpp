// The symbol holder (class "symobj", unregistered): a symbol kept in an
// object's extension or in a class's extra table, as the inspector keeps the
// category tab remembered for an object.
#include "dataview/inspector/inspector_internal.h"
#include "tyx/classes.h"
#include "tyx/obex.h"

namespace {
// Wraps a symbol in a small object so that it can be stored where objects are kept, and unwraps it
// on lookup. Both stores use symobj_new and both lookups symobj_value, so symobj_initclass must
// run first. The free method is empty because the symbol is not owned.
void symobj_free(t_symobj *) {}
} // namespace

extern "C" {

void symobj_initclass(void)
{
    auto &st = tyx::inspector::state();
    if (!st.symobj)
        st.symobj = class_new("symobj", nullptr, TYX_METHOD(symobj_free),
                              static_cast<t_atom_long>(sizeof(t_symobj)), nullptr, 0);
}

namespace {
t_symobj *symobj_new(symbol *s)
{
    mclass *c = tyx::inspector::state().symobj;
    auto *x = static_cast<t_symobj *>(c ? object_alloc(c) : nullptr);
    if (x)
        x->s = s;
    return x;
}

symbol *symobj_value(void *o)
{
    mclass *c = tyx::inspector::state().symobj;
    // The class check makes some other object stored under the same key read as null instead of
    // being miscast.
    return o && c && object_class(o) == c ? static_cast<t_symobj *>(o)->s : nullptr;
}
} // namespace

void object_obex_store_symbol(void *o, symbol *key, symbol *value)
{
    if (!o || !key)
        return;
    // A refused store leaves the holder with us, so it is freed here.
    if (t_symobj *s = symobj_new(value))
        if (object_obex_store(o, key, s) != 0)
            object_free(s);
}

t_max_err object_obex_lookup_symbol(void *o, symbol *key, symbol **value)
{
    if (value)
        *value = nullptr;
    void *held = nullptr;
    if (!o || !key || !value || object_obex_lookup(o, key, &held) != 0)
        return -1;
    *value = symobj_value(held);
    // A holder containing a null symbol gives -1, just like a missing key.
    return *value ? 0 : -1;
}

void class_extra_store_symbol(mclass *c, symbol *key, symbol *value)
{
    if (!c || !key)
        return;
    if (t_symobj *s = symobj_new(value))
        if (class_extra_store(c, key, s) != 0)
            object_free(s);
}

t_max_err class_extra_lookup_symbol(mclass *c, symbol *key, symbol **value)
{
    if (value)
        *value = nullptr;
    if (!c || !key || !value)
        return -1;
    *value = symobj_value(class_extra_lookup(c, key));
    return *value ? 0 : -1;
}

} // extern "C"
