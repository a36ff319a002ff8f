// The three attribute classes: "attribute" with a value of its own,
// "attr_offset" on one field of its object, "attr_offset_array" on an array
// field with an optional count field; their constructors, default get and set
// methods, sizes and offsets, and copies.
#include <cstring>

#include "kernel/attributes/attr_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::attrs;

namespace {

// The three attribute classes, made at start-up; the kernel's shut-down puts
// them back.
struct attribute_classes {
    mclass *attribute = nullptr;
    mclass *offset = nullptr;
    mclass *offset_array = nullptr;
};
attribute_classes s_attrclasses;

char *field(void *obj, int32_t offset) { return static_cast<char *>(obj) + offset; }

// The size of one value; asking it reports an unknown type.
size_t value_size(symbol *type) { return static_cast<size_t>(attribute_sizeof(type)); }

mclass *make_class(const char *name, method mnew, method mfree, size_t size)
{
    mclass *c = class_new(name, mnew, mfree, static_cast<t_atom_long>(size), nullptr, A_CANT, 0);
    if (c)
        attr_setup_class(c);
    return c;
}

template <class T> T *alloc_attr(mclass *c)
{
    return c ? static_cast<T *>(object_alloc(c)) : nullptr;
}

} // namespace

namespace tyx::attrs {

builtin builtin_of(const void *attr)
{
    mclass *c = attr ? object_class(const_cast<void *>(attr)) : nullptr;
    if (!c)
        return builtin::none;
    if (c == s_attrclasses.offset)
        return builtin::offset;
    if (c == s_attrclasses.attribute)
        return builtin::attribute;
    if (c == s_attrclasses.offset_array)
        return builtin::array;
    return builtin::none;
}

} // namespace tyx::attrs

// ---- "attribute"

void *attribute_new(const char *name, symbol *type, t_atom_long flags, method mget, method mset)
{
    if (!s_attrclasses.attribute)
        attr_init();
    auto *x = alloc_attr<t_attr_attribute>(s_attrclasses.attribute);
    if (!x)
        return nullptr;
    if (!type || !type->s_name[0])
        type = gensym("atom");
    attr_head_init(&x->head, name ? gensym(name) : nullptr, type, flags,
                   mget ? mget : TYX_METHOD(attribute_method_get),
                   mset ? mset : TYX_METHOD(attribute_method_set));
    x->value = nullptr;
    x->count = 1;
    if (size_t size = value_size(type)) {
        x->value = sysmem_newptrclear(static_cast<t_atom_long>(size));
        if (!x->value) {
            object_free(x);
            return nullptr;
        }
    }
    return x;
}

void attribute_free(t_attr_attribute *x)
{
    if (!x)
        return;
    attr_head_free(&x->head);
    if (x->value)
        sysmem_freeptr(x->value);
    x->value = nullptr;
}

t_attr_attribute *attribute_clone(t_attr_attribute *x)
{
    if (!x)
        return nullptr;
    auto *y = static_cast<t_attr_attribute *>(object_clone_generic(x));
    if (!y)
        return nullptr;
    void *from = y->value;
    y->value = nullptr;
    t_atom_long bytes = from ? sysmem_ptrsize(from) : 0;
    bool ok = attr_head_clonefilters(&y->head) == 0;
    if (ok && bytes > 0) {
        y->value = sysmem_newptr(bytes);
        if (y->value)
            std::memcpy(y->value, from, static_cast<size_t>(bytes));
        else
            ok = false;
    }
    if (!ok) {
        object_free(y);
        return nullptr;
    }
    return y;
}

t_atom_long attribute_getsize(t_attr_attribute *x) { return x ? x->count : 0; }

t_max_err attribute_setsize(t_attr_attribute *x, t_atom_long n)
{
    if (!x)
        return TYX_ERR_INVALID_PTR;
    if (n < 0)
        n = 0;
    if (n == x->count)
        return 0;
    size_t size = value_size(x->head.type);
    t_atom_long bytes = n * static_cast<t_atom_long>(size);
    void *block = nullptr;
    if (bytes > 0) {
        block = sysmem_newptrclear(bytes);
        if (!block)
            return TYX_ERR_OUT_OF_MEMORY;
        t_atom_long keep = (n < x->count ? n : x->count) * static_cast<t_atom_long>(size);
        if (x->value && keep > 0)
            std::memcpy(block, x->value, static_cast<size_t>(keep));
    }
    if (x->value)
        sysmem_freeptr(x->value);
    x->value = block;
    x->count = n;
    return 0;
}

t_max_err attribute_method_get(void *, t_attr_attribute *x, t_atom_long *count, atom **atoms)
{
    if (!x || !count || !atoms)
        return TYX_ERR_INVALID_PTR;
    vtype t = type_of(x->head.type);
    size_t size = value_size(x->head.type);
    t_max_err err = result_array(x->count, count, atoms);
    if (err)
        return err;
    for (t_atom_long i = 0; i < *count; ++i) {
        if (x->value && size)
            read_value(t, static_cast<char *>(x->value) + i * size, *atoms + i);
        else
            read_value(vtype::unknown, nullptr, *atoms + i);
    }
    return 0;
}

t_max_err attribute_method_set(void *, t_attr_attribute *x, t_atom_long count, atom *atoms)
{
    if (!x)
        return TYX_ERR_INVALID_PTR;
    if (count <= 0 || !atoms) {
        if (x->value)
            sysmem_freeptr(x->value);
        x->value = nullptr;
        x->count = 0;
        return 0;
    }
    vtype t = type_of(x->head.type);
    size_t size = value_size(x->head.type);
    if (!size)
        return 0; // an unknown type takes nothing
    void *block = sysmem_newptr(count * static_cast<t_atom_long>(size));
    if (x->value)
        sysmem_freeptr(x->value);
    x->value = block;
    if (!block) {
        x->count = 0;
        return TYX_ERR_OUT_OF_MEMORY;
    }
    for (t_atom_long i = 0; i < count; ++i)
        write_value(t, static_cast<char *>(block) + i * size, atoms + i);
    x->count = count;
    return 0;
}

void attribute_init(void)
{
    if (s_attrclasses.attribute)
        return;
    mclass *c = make_class("attribute", TYX_METHOD(attribute_new), TYX_METHOD(attribute_free),
                           sizeof(t_attr_attribute));
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(attribute_getsize), "getsize", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(attribute_setsize), "size", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(attribute_clone), "object_clone", A_CANT, 0);
    class_register(gensym("nobox"), c);
    s_attrclasses.attribute = c;
}

// ---- "attr_offset"

void *attr_offset_new(const char *name, symbol *type, t_atom_long flags, method mget, method mset,
                      t_atom_long offset)
{
    if (!s_attrclasses.offset)
        attr_init();
    auto *x = alloc_attr<t_attr_offset>(s_attrclasses.offset);
    if (!x)
        return nullptr;
    attr_head_init(&x->head, name ? gensym(name) : nullptr, type, flags,
                   mget ? mget : TYX_METHOD(attr_offset_get),
                   mset ? mset : TYX_METHOD(attr_offset_set));
    x->offset = offset;
    return x;
}

void attr_offset_free(t_attr_offset *x)
{
    if (x)
        attr_head_free(&x->head);
}

t_attr_offset *attr_offset_clone(t_attr_offset *x)
{
    auto *y = x ? static_cast<t_attr_offset *>(object_clone_generic(x)) : nullptr;
    if (y && attr_head_clonefilters(&y->head) != 0) {
        object_free(y);
        return nullptr;
    }
    return y;
}

t_atom_long attr_offset_getsize(t_attr_offset *) { return 1; }

t_max_err attr_offset_offset(t_attr_offset *x, t_atom_long offset)
{
    if (!x)
        return TYX_ERR_INVALID_PTR;
    x->offset = offset;
    return 0;
}

t_atom_long attr_offset_getoffset(t_attr_offset *x) { return x ? x->offset : 0; }

t_max_err attr_offset_get(void *obj, t_attr_offset *x, t_atom_long *count, atom **atoms)
{
    if (!x || !obj || !count || !atoms)
        return TYX_ERR_INVALID_PTR;
    t_max_err err = result_array(1, count, atoms);
    if (err)
        return err;
    size_t size = value_size(x->head.type);
    if (size)
        read_value(type_of(x->head.type), field(obj, x->offset), *atoms);
    else
        read_value(vtype::unknown, nullptr, *atoms);
    return 0;
}

t_max_err attr_offset_set(void *obj, t_attr_offset *x, t_atom_long count, atom *atoms)
{
    if (!x || !obj || count <= 0 || !atoms)
        return TYX_ERR_INVALID_PTR;
    if (value_size(x->head.type))
        write_value(type_of(x->head.type), field(obj, x->offset), atoms);
    return 0;
}

void attr_offset_init(void)
{
    if (s_attrclasses.offset)
        return;
    mclass *c = make_class("attr_offset", TYX_METHOD(attr_offset_new), TYX_METHOD(attr_offset_free),
                           sizeof(t_attr_offset));
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(attr_offset_getsize), "getsize", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(attr_offset_offset), "offset", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(attr_offset_getoffset), "getoffset", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(attr_offset_clone), "object_clone", A_CANT, 0);
    class_register(gensym("nobox"), c);
    s_attrclasses.offset = c;
}

// ---- "attr_offset_array"

void *attr_offset_array_new(const char *name, symbol *type, t_atom_long size, t_atom_long flags,
                            method mget, method mset, t_atom_long countoffset, t_atom_long offset)
{
    if (!s_attrclasses.offset_array)
        attr_init();
    auto *x = alloc_attr<t_attr_offset_array>(s_attrclasses.offset_array);
    if (!x)
        return nullptr;
    attr_head_init(&x->head, name ? gensym(name) : nullptr, type, flags,
                   mget ? mget : TYX_METHOD(attr_offset_array_get),
                   mset ? mset : TYX_METHOD(attr_offset_array_set));
    x->offset = offset;
    x->size = size < 0 ? 0 : size;
    x->countoffset = countoffset;
    return x;
}

void attr_offset_array_free(t_attr_offset_array *x)
{
    if (x)
        attr_head_free(&x->head);
}

t_attr_offset_array *attr_offset_array_clone(t_attr_offset_array *x)
{
    auto *y = x ? static_cast<t_attr_offset_array *>(object_clone_generic(x)) : nullptr;
    if (y && attr_head_clonefilters(&y->head) != 0) {
        object_free(y);
        return nullptr;
    }
    return y;
}

t_max_err attr_offset_array_offset(t_attr_offset_array *x, t_atom_long offset)
{
    if (!x)
        return TYX_ERR_INVALID_PTR;
    x->offset = offset;
    return 0;
}

t_atom_long attr_offset_array_getoffset(t_attr_offset_array *x) { return x ? x->offset : 0; }

t_max_err attr_offset_array_offsetcount(t_attr_offset_array *x, t_atom_long offset)
{
    if (!x)
        return TYX_ERR_INVALID_PTR;
    x->countoffset = offset;
    return 0;
}

t_atom_long attr_offset_array_getoffsetcount(t_attr_offset_array *x)
{
    return x ? x->countoffset : 0;
}

t_max_err attr_offset_array_size(t_attr_offset_array *x, t_atom_long size)
{
    if (!x)
        return TYX_ERR_INVALID_PTR;
    x->size = size < 0 ? 0 : size;
    return 0;
}

t_atom_long attr_offset_array_getsize(t_attr_offset_array *x) { return x ? x->size : 0; }

t_max_err attr_offset_array_get(void *obj, t_attr_offset_array *x, t_atom_long *count, atom **atoms)
{
    if (!x || !obj || !count || !atoms)
        return TYX_ERR_INVALID_PTR;
    t_atom_long n = x->size;
    if (x->countoffset) {
        int32_t held;
        std::memcpy(&held, field(obj, x->countoffset), sizeof held);
        // A count field beyond the array must not lead the read past it.
        n = held < 0 ? 0 : (held > x->size ? x->size : held);
    }
    t_max_err err = result_array(n, count, atoms);
    if (err)
        return err;
    vtype t = type_of(x->head.type);
    size_t stride = value_size(x->head.type);
    for (t_atom_long i = 0; i < *count; ++i) {
        if (stride)
            read_value(t, field(obj, x->offset) + i * stride, *atoms + i);
        else
            read_value(vtype::unknown, nullptr, *atoms + i);
    }
    return 0;
}

t_max_err attr_offset_array_set(void *obj, t_attr_offset_array *x, t_atom_long count, atom *atoms)
{
    if (!x || !obj)
        return TYX_ERR_INVALID_PTR;
    if (count < 0 || !atoms)
        count = 0;
    t_atom_long n = count < x->size ? count : x->size;
    vtype t = type_of(x->head.type);
    size_t stride = value_size(x->head.type);
    if (stride) {
        for (t_atom_long i = 0; i < n; ++i)
            write_value(t, field(obj, x->offset) + i * stride, atoms + i);
    }
    if (x->countoffset) {
        auto held = static_cast<int32_t>(n);
        std::memcpy(field(obj, x->countoffset), &held, sizeof held);
    } else if (stride && t != vtype::atm && n < x->size) {
        std::memset(field(obj, x->offset) + n * stride, 0,
                    static_cast<size_t>(x->size - n) * stride);
    }
    return 0;
}

void attr_offset_array_init(void)
{
    if (s_attrclasses.offset_array)
        return;
    mclass *c = make_class("attr_offset_array", TYX_METHOD(attr_offset_array_new),
                           TYX_METHOD(attr_offset_array_free), sizeof(t_attr_offset_array));
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(attr_offset_array_offset), "offset", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(attr_offset_array_getoffset), "getoffset", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(attr_offset_array_offsetcount), "offsetcount", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(attr_offset_array_getoffsetcount), "getoffsetcount", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(attr_offset_array_size), "size", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(attr_offset_array_getsize), "getsize", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(attr_offset_array_clone), "object_clone", A_CANT, 0);
    class_register(gensym("nobox"), c);
    s_attrclasses.offset_array = c;
}

void attrclasses_putback(void) { tyx::putback(s_attrclasses); }
