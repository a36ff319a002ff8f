// The device window of a host application, class "sarnwind" in "nobox": on
// this platform no host shows one, so the class is registered and its
// instances do nothing.
#include "tyx/classes.h"
#include "tyx/symbols.h"

extern "C" void sarnwind_initclass(void)
{
    static bool s_done = false;
    if (s_done || class_findbyname(gensym("nobox"), gensym("sarnwind")))
        return;
    mclass *c = class_new("sarnwind", nullptr, nullptr, static_cast<t_atom_long>(sizeof(object)),
                          nullptr, 0);
    if (c && class_register(gensym("nobox"), c) != 0)
        class_free(c);
    s_done = c != nullptr;
}
