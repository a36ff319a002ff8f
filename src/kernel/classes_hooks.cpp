// The calls of classes_hooks.h. Each layer replaces its own function body here
// when it exists; until then each answers "none".
#include "kernel/classes_hooks.h"

namespace tyx::hooks {

t_max_err load_class_file(symbol *classname)
{
    // The loader and the class-name table fill this in.
    (void)classname;
    return TYX_ERR_GENERIC;
}

bool loading_file(symbol **filename, int16_t *path)
{
    // The install interface fills this in from its active install record.
    (void)filename;
    (void)path;
    return false;
}

void build_prototype(mclass *c)
{
    // The attribute layer fills this in (class_buildprototype).
    (void)c;
}

void apply_sticky(void *target, hashtab *sticky)
{
    // The attribute layer fills this in (object_attrhash_apply).
    (void)target;
    (void)sticky;
}

accessor typed_accessor(object *x, symbol *s, messlist **entry)
{
    // The attribute layer fills this in: object_attr_method, then the
    // "usercanget"/"usercanset" question, answering the static getter or
    // setter entry.
    (void)x;
    (void)s;
    *entry = nullptr;
    return accessor::none;
}

method raw_accessor(object *x, symbol *s, void **attr, bool *is_setter)
{
    // The attribute layer fills this in (object_attr_method).
    (void)x;
    (void)s;
    *attr = nullptr;
    *is_setter = false;
    return nullptr;
}

object *box_object(object *box)
{
    // The patcher model fills this in (jbox_get_object).
    (void)box;
    return nullptr;
}

} // namespace tyx::hooks
