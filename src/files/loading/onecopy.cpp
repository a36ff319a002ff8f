// Loading a file only once: a file that is open already is not loaded again;
// its object is brought forward. The class "onecopy" holds nothing and does
// nothing; it exists so that its name is known among the boxes.
#include "files/loading/onecopy_internal.h"
#include "files/loading/loader_internal.h"
#include "files/loading/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// The class, made at start-up; the loader's shut-down puts it back.
struct onecopy_class {
    mclass *cls = nullptr;
};
onecopy_class s_onecopy;

void *onecopy_new() { return s_onecopy.cls ? object_alloc(s_onecopy.cls) : nullptr; }

void *show(void *o)
{
    if (o)
        object_method(o, gensym("vis"));
    return o;
}

} // namespace

extern "C" {

void onecopy_init(void)
{
    if (s_onecopy.cls)
        return;
    s_onecopy.cls = class_new("onecopy", reinterpret_cast<method>(onecopy_new), nullptr,
                              static_cast<t_atom_long>(sizeof(object)), nullptr, 0);
    if (s_onecopy.cls)
        class_register(gensym("box"), s_onecopy.cls);
}

void *onecopy_fileload(const char *name, int16_t path)
{
    return show(fileload_unique(name, path, 0, 1));
}

void *onecopy_stringload(const char *name) { return show(stringload_unique(name, 1)); }

} // extern "C"

void onecopy_putback() { tyx::putback(s_onecopy); }
