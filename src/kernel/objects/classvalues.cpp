// Per-class values: the extra table and its named sub-tables (sticky tables,
// adornments, typed wrappers).
#include <cstdarg>
#include <cstring>

#include "kernel/objects/classes_internal.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

hashtab *extra_table(mclass *c, bool make)
{
    if (!c->c_extra && make)
        c->c_extra = hashtab_new(0);
    return c->c_extra;
}

// The named sub-table, made on first use when asked.
hashtab *subtable(mclass *c, symbol *name, bool make)
{
    auto *t = static_cast<hashtab *>(class_extra_lookup(c, name));
    if (t || !make)
        return t;
    t = hashtab_new(0);
    if (t && class_extra_store(c, name, t) != 0) {
        object_free(t);
        t = nullptr;
    }
    return t;
}

} // namespace

t_max_err class_extra_storeflags(mclass *c, symbol *key, void *value, t_atom_long flags)
{
    if (!c || !key || !value)
        return TYX_ERR_INVALID_PTR;
    hashtab *t = extra_table(c, true);
    if (!t)
        return TYX_ERR_GENERIC;
    hashtab_storeflags(t, key, value, flags);
    return TYX_ERR_NONE;
}

t_max_err class_extra_store(mclass *c, symbol *key, void *value)
{
    return class_extra_storeflags(c, key, value, 0);
}

void *class_extra_lookup(mclass *c, symbol *key)
{
    void *value = nullptr;
    if (c && key && c->c_extra)
        hashtab_lookup(c->c_extra, key, &value);
    return value;
}

t_max_err class_sticky(mclass *c, symbol *table, symbol *key, void *value)
{
    if (!c || !table || !key || !value)
        return TYX_ERR_INVALID_PTR;
    hashtab *t = subtable(c, table, true);
    if (!t)
        return TYX_ERR_GENERIC;
    return hashtab_store(t, key, value);
}

t_max_err class_sticky_clear(mclass *c, symbol *table, symbol *key)
{
    static symbol *const s_all = gensym("all");
    if (!c || !table)
        return TYX_ERR_INVALID_PTR;
    if (!key || key == s_all)
        return c->c_extra ? hashtab_delete(c->c_extra, table) : TYX_ERR_GENERIC;
    hashtab *t = subtable(c, table, false);
    return t ? hashtab_delete(t, key) : TYX_ERR_GENERIC;
}

t_max_err class_addadornment(mclass *c, void *adornment)
{
    static symbol *const s_adornments = gensym("adornments");
    if (!c || !adornment)
        return TYX_ERR_INVALID_PTR;
    return class_sticky(c, s_adornments, object_classname(adornment), adornment);
}

void *class_adornment_get(mclass *c, symbol *classname)
{
    static symbol *const s_adornments = gensym("adornments");
    void *value = nullptr;
    if (c)
        if (hashtab *t = subtable(c, s_adornments, false))
            hashtab_lookup(t, classname, &value);
    return value;
}

t_max_err(class_addtypedwrapper)(mclass *c, method m, const char *name, ...)
{
    static symbol *const s_typedwrapper = gensym("typedwrapper");
    if (!c || !name)
        return TYX_ERR_INVALID_PTR;
    hashtab *t = subtable(c, s_typedwrapper, true);
    if (!t)
        return TYX_ERR_GENERIC;
    auto *e = static_cast<messlist *>(sysmem_newptrclear(sizeof(messlist)));
    if (!e)
        return TYX_ERR_OUT_OF_MEMORY;
    e->m_sym = gensym(name);
    e->m_fun = m;
    va_list ap;
    va_start(ap, name);
    int first = va_arg(ap, int);
    tyx::classes::read_types(e->m_type, 7, first, ap);
    va_end(ap);
    // The entry is a plain memory block, freed with the table.
    return hashtab_storeflags(t, e->m_sym, e, OBJ_FLAG_MEMORY);
}

messlist *class_typedwrapper_get(mclass *c, symbol *s)
{
    static symbol *const s_typedwrapper = gensym("typedwrapper");
    void *value = nullptr;
    if (c)
        if (hashtab *t = subtable(c, s_typedwrapper, false))
            hashtab_lookup(t, s, &value);
    return static_cast<messlist *>(value);
}
