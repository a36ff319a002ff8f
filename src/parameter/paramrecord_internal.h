// The parameter record, class "param_object" in "nobox": one value of an
// object (its owner) as the owner and as a host see it. The owner keeps it
// in its extension under "_parameter"; registered, it is stored under its
// long name in the table of the owner's top-level patcher
// (paramtable_internal.h). Main thread only, but for the host value, which a
// method wrapper may set from the thread that sends the owner a message.
#pragma once

#include "tyx/qelem.h"
#include "tyx/types.h"

// The parameter types and the scaling modes.
enum { PARAM_TYPE_FLOAT = 0, PARAM_TYPE_INT = 1, PARAM_TYPE_ENUM = 2 };
enum { PARAM_SCALE_LINEAR = 0, PARAM_SCALE_EXPONENTIAL = 1, PARAM_SCALE_LOGARITHMIC = 2 };

// Fields in this order; the "long" attributes are 32-bit, the "char" ones 8.
struct t_param_object {
    object ob;
    void *obex;    // its registration in "nobox" and its clients
    object *owner; // cleared when the owner is freed
    char enabled;  // the owner's parameter mode
    int32_t type;
    int32_t order;  // position in the hub's list; -1 until assigned
    char linknames; // 1 while the long name follows the box's scripting name
    symbol *longname;
    symbol *shortname;
    double mmin;
    double mmax;
    atom *enum_items; // owned
    int32_t enum_count;
    atom mval; // unused: the value is the owner's
    double lmin;
    double lmax;
    double lval;
    char initial_enable;
    double initial;
    int32_t scalemode;
    double scaleval;
    int32_t steps; // 0: continuous
    int32_t speedlim;
    symbol *units;
    symbol *info;
    symbol *tablename; // the empty symbol while unregistered
    qelem *registration;
    char busy;   // the host-value setter is running
    char bogus;  // a placeholder: the owner is gone or left parameter mode
    symbol *key; // the key it is stored under in its table, null while it is in none
};

TYX_BEGIN_DECLS

// The class with its attributes (parameter_init).
void param_object_initclass(void);

// The constructor behind object_new of "param_object" in "nobox" with the
// owner as argument, and the destructor.
t_param_object *param_object_new(object *owner);
void param_object_free(t_param_object *x);
// "free" from the owner makes the record a placeholder.
void param_object_notify(t_param_object *x, symbol *s, symbol *msg, void *sender, void *data);
// The settings of one record copied into another (not the owner, the mode,
// the link, the values, the table or the flags).
void param_object_copy(t_param_object *src, t_param_object *dst);
// 1 when the record's order is order, else 0.
t_atom_long param_object_find_by_order(t_param_object *x, t_atom_long order);

TYX_END_DECLS

namespace tyx::parameter {

// The record of class "param_object" x is, or null.
t_param_object *as_record(void *x);
// The record the owner keeps under "_parameter", or null.
t_param_object *record_of(void *owner);
// The record class's attribute of that name (the data of its "attr_modified").
void *record_attr(symbol *name);

} // namespace tyx::parameter
