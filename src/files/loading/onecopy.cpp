// Loading a file only once: a file that is open already is not loaded again;
// its object is brought forward. The class "onecopy" holds nothing and does
// nothing; it exists so that its name is known among the boxes.
#include "files/dialogs/extras_internal.h"
#include "files/loading/loader_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

mclass *g_class = nullptr;

void *onecopy_new() { return g_class ? object_alloc(g_class) : nullptr; }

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
    if (g_class)
        return;
    g_class = class_new("onecopy", reinterpret_cast<method>(onecopy_new), nullptr,
                        static_cast<t_atom_long>(sizeof(object)), nullptr, 0);
    if (g_class)
        class_register(gensym("box"), g_class);
}

void *onecopy_fileload(const char *name, int16_t path)
{
    return show(fileload_unique(name, path, 0, 1));
}

void *onecopy_stringload(const char *name) { return show(stringload_unique(name, 1)); }

} // extern "C"
