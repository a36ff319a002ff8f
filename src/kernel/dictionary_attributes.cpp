// Dictionaries and object attributes. Every call here reads or sets an
// attribute of an object (object_attr_get, object_attr_getvalueof,
// object_attr_setvalueof, the attribute's "style"), which the attribute layer
// brings; until it exists each is a placeholder that answers -1 and changes
// nothing.
#include "kernel/dictionary_internal.h"

t_max_err dictionary_appendattribute_frozen(dictionary *d, symbol *key, symbol *attrname,
                                            t_atom_long frozen, void *obj)
{
    // Placeholder until attributes exist.
    (void)d;
    (void)key;
    (void)attrname;
    (void)frozen;
    (void)obj;
    return -1;
}

t_max_err dictionary_appendattribute(dictionary *d, symbol *key, symbol *attrname, void *obj)
{
    return dictionary_appendattribute_frozen(d, key, attrname, 0, obj);
}

t_max_err dictionary_getattribute(dictionary *d, symbol *key, symbol *attrname, void *obj)
{
    // Placeholder until attributes exist.
    (void)d;
    (void)key;
    (void)attrname;
    (void)obj;
    return -1;
}

t_max_err dictionary_applyattributes(dictionary *d, void *obj, symbol *attrname)
{
    // Placeholder until attributes exist.
    (void)d;
    (void)obj;
    (void)attrname;
    return -1;
}
