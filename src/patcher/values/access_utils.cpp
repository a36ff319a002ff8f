// Small utilities the accessors and queries share: a method lookup that says
// "none" for a missing selector, and copying atoms.
#include "patcher/accessors_internal.h"

#include <cstring>

#include "kernel/messages/dispatch_internal.h"
#include "tyx/dispatch.h"

extern "C" {

method my_object_getmethod(void *x, symbol *s)
{
    if (!x || !s)
        return nullptr;
    method m = object_getmethod(x, s);
    return m == TYX_METHOD(method_false) ? nullptr : m;
}

void atom_copy(t_atom_long count, const atom *src, atom *dst)
{
    if (count > 0 && src && dst)
        std::memmove(dst, src, static_cast<size_t>(count) * sizeof(atom));
}

} // extern "C"
