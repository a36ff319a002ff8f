// The bridge to the outside video extension. When loaded, the extension binds
// an object to the symbol "krovel" whose class offers its dispatch functions
// by selector; objects whose list header carries the mark "KRO!" are then
// dispatched through them. Without the extension (or while any of its ten
// functions is missing) such objects are dispatched like all others.
#pragma once

#include <cstdint>

#include "tyx/types.h"

namespace tyx::kro {

// The ten functions, in the order of their selectors.
enum function_index {
    object_method_fn,
    object_getmethod_fn,
    object_findregistered_fn,
    obex_kroob_get_fn,
    method_is_attr_fn,
    obex_attrlist_get_fn,
    mop_ioproc_tosym_fn,
    classex_get_fn,
    defer_method_fn,
    usurp_method_fn,
    function_count
};

// Reads the ten functions once all are present; true once bound, for the rest
// of the process.
bool bind();
// One of the bound functions, or null before binding.
method function(function_index i);

// The extension's raw method call and its method lookup.
void *method_call(object *x, symbol *s, const intptr_t *w);
method getmethod(object *x, symbol *s);

} // namespace tyx::kro
