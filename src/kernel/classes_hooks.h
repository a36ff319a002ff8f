// Calls from the class and dispatch code into layers that are built later:
// the plug-in loader, the install interface, the attribute layer and the
// patcher model. Each is one function in classes_hooks.cpp answering "none"
// until its layer fills it in.
#pragma once

#include "tyx/types.h"

struct hashtab;

namespace tyx::hooks {

// Loader: finds the file that defines the class (class-name table), searches
// it along the search path and loads it when it is a plug-in. 0, or -1 when
// nothing was loaded.
t_max_err load_class_file(symbol *classname);

// Install interface: while a plug-in is loading, its file name and path id.
// False when no install record is active.
bool loading_file(symbol **filename, int16_t *path);

// Attribute layer: builds the class's prototype dictionary from its
// attributes' defaults, at registration.
void build_prototype(mclass *c);

// Attribute layer: clones the attribute objects of a sticky table onto a new
// method object.
void apply_sticky(void *target, hashtab *sticky);

// Attribute layer, typed dispatch: the static getter or setter entry for a
// selector that names an attribute of x (a selector beginning with "get"
// names the getter of the rest).
enum class accessor { none, allowed, refused };
accessor typed_accessor(object *x, symbol *s, messlist **entry);

// Attribute layer, raw dispatch: the accessor function for the selector, its
// attribute and whether it is the setter; null when x has no such attribute.
method raw_accessor(object *x, symbol *s, void **attr, bool *is_setter);

// Patcher model: the object an object box ("newobj") holds, or null.
object *box_object(object *box);

} // namespace tyx::hooks
