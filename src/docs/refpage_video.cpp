// The reference pages' questions to the outside video extension.
#include "docs/refpage_video.h"

#include "kernel/messages/callthunks.h"
#include "kernel/objects/classes_internal.h"

namespace tyx::docs::video {

namespace {

// Puts questions to the video extension by fetching one of its functions by index and calling it
// through a typed pointer. bound returns null when the bridge cannot be bound or has no such
// function, so the callers test the pointer and answer null or false. The signature given as Fn
// must be the function's real one, because the cast cannot check it.
template <class Fn> Fn bound(tyx::kro::function_index i)
{
    if (!tyx::kro::bind())
        return nullptr;
    method m = tyx::kro::function(i);
    return m ? tyx::thunks::fn_cast<Fn>(m) : nullptr;
}

} // namespace

bool present() { return tyx::kro::bind(); }

object *wrapped(object *x)
{
    auto f = x ? bound<object *(*)(object *)>(tyx::kro::obex_kroob_get_fn) : nullptr;
    object *w = f ? f(x) : nullptr;
    // What the extension returns is passed on only if is_valid accepts it as an object.
    return tyx::classes::is_valid(w) ? w : nullptr;
}

bool is_attribute_accessor(object *x, symbol *selector)
{
    auto f = x ? bound<t_atom_long (*)(object *, symbol *)>(tyx::kro::method_is_attr_fn) : nullptr;
    return f && f(x, selector) != 0;
}

void *class_extension(object *x)
{
    auto f = x ? bound<void *(*)(object *)>(tyx::kro::classex_get_fn) : nullptr;
    return f ? f(x) : nullptr;
}

linklist *attribute_objects(object *x)
{
    auto f = x ? bound<linklist *(*)(object *)>(tyx::kro::obex_attrlist_get_fn) : nullptr;
    return f ? f(x) : nullptr;
}

symbol *ioproc_name(void *ioproc)
{
    auto f = bound<symbol *(*)(void *)>(tyx::kro::mop_ioproc_tosym_fn);
    return f ? f(ioproc) : nullptr;
}

} // namespace tyx::docs::video
