// The parameter hub, class "param_hub" in "nobox": one for each top-level
// patcher with a registered record, kept in the patcher's extension under
// "_parameter_hub". It lists the records of the patcher's table by order,
// listens to the table, to its records and to the patcher, and tells its own
// clients "param_add" (the record), "param_remove" (the record) and
// "param_modify" (three pointers: the record, the attribute's name, the
// attribute). Main thread only.
#pragma once

#include "parameter/paramrecord_internal.h"
#include "tyx/hashtab.h"
#include "tyx/types.h"

// Fields in this order.
struct t_param_hub {
    object ob;
    void *obex;
    object *patcher;       // cleared when the patcher is freed
    object *window;        // the "Parameter Objects" window, null while none is open
    t_param_object **list; // records by order, empty slots null; owned
    int32_t count;         // slots in the list (attribute "count", read-only)
    hashtab *table;        // the table it listens to, null while none
};

TYX_BEGIN_DECLS

// The hub class (parameter_init).
void param_hub_init(void);

t_param_hub *param_hub_new(object *patcher);
void param_hub_free(t_param_hub *hub);
// The list made again from the patcher's table, every record at its order;
// the orders are closed up first, so that none is left out.
void param_hub_gather_parameters(t_param_hub *hub, object *patcher);
// One record put at the slot of its order.
void param_hub_add_parameter(t_param_hub *hub, t_param_object *record);
void param_hub_notify(t_param_hub *hub, symbol *s, symbol *msg, void *sender, void *data);
// Opens the "Parameter Objects" window of the hub (class "param_hub_window"
// in "nobox", made with the hub), or brings it to the front.
void param_hub_show_window(t_param_hub *hub);
// Shows the window of the hub of the object's top-level patcher; says so
// when the patcher has none.
void param_hub_summon(object *x);

TYX_END_DECLS

namespace tyx::parameter {

// What the hub asks of its window, whose classes are the parameter windows'
// (a layer above the data views), registered at their start-up. Unregistered:
// no rows are added and nothing is brought to the front.
struct window_calls {
    // The records among the n entries (empty ones skipped) as rows.
    void (*addsomerows)(object *window, t_atom_long n, object **records);
    // The window's patcher to the front.
    void (*front)(object *window);
};
window_calls set_window_calls(window_calls calls);

} // namespace tyx::parameter
