// The parameter attributes of an object. A class takes part with
// class_parameter_init (the class attribute "parameter_enable", "getnames"
// and an "anything" handler for parameter messages); each instance makes its
// record with object_parameter_init. In parameter mode the object carries
// the attribute "valueof" (its value as a float), and that attribute carries
// the attributes "parameter_order" to "parameter_name", which read and write
// the record (or the owner's box and value).
#pragma once

#include "parameter/paramrecord_internal.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

t_max_err class_parameter_init(mclass *c);
// The record made and kept under "_parameter"; -1 after an error line.
t_max_err object_parameter_init(object *x);
// Adds "valueof" with its attributes, owned by x; -1 when it cannot be made.
t_max_err object_parameter_enable(object *x);
// The record of the owner the "valueof" attribute belongs to, or null.
t_param_object *object_parameter_getparameter(void *valueof);

// "valueof": the owner's value clipped to the object range and handed to
// the host value and the owner; read back from the owner.
t_max_err object_valueof_get(object *x, void *attr, t_atom_long *count, atom **atoms);
t_max_err object_valueof_set(object *x, void *attr, t_atom_long count, atom *atoms);
// "parameter_enable" of the class: parameter mode on or off.
t_max_err object_parameter_enable_get(object *x, void *attr, t_atom_long *count, atom **atoms);
t_max_err object_parameter_enable_set(object *x, void *attr, t_atom_long count, atom *atoms);
// The host value: clipped to the host range, stepped, stored, given to the
// owner's value; on the "valueof" attribute.
t_max_err object_parameter_lval_set(void *valueof, void *attr, t_atom_long count, atom *atoms);

// "getnames": the keys of the record's table, one "name <index>: <key>" line each.
void object_parameter_getnames(object *x);
// "anything": "get<attribute>" posts the value of that attribute of
// "valueof"; any other selector sets the attribute of that name.
void object_parameter_anything(object *x, symbol *s, t_atom_long argc, atom *argv);

TYX_END_DECLS

namespace tyx::parameter {

// The owner's parameter mode: 0 without a record.
bool enabled(void *owner);

} // namespace tyx::parameter
