// The video extension's named matrices (kromatrix_internal.h).
#include "graphics/sketch/kromatrix_internal.h"

#include "kernel/messages/callthunks.h"
#include "kernel/messages/videobridge.h"

// Both calls bind to the extension first and answer null if that fails or an argument they need is
// null; one looks up a name, the other calls a method.
void *kro_findregistered(symbol *name)
{
    if (!name || !tyx::kro::bind())
        return nullptr;
    method f = tyx::kro::function(tyx::kro::object_findregistered_fn);
    if (!f)
        return nullptr;
    return tyx::thunks::fn_cast<void *(*)(symbol *)>(f)(name);
}

void *kro_method(void *x, symbol *selector, intptr_t a, intptr_t b)
{
    if (!x || !selector || !tyx::kro::bind())
        return nullptr;
    // The words after a and b are zero.
    intptr_t w[16] = {a, b};
    return tyx::kro::method_call(static_cast<object *>(x), selector, w);
}
