// The device window of a host application, class "sarnwind" in "nobox": on
// this platform no host shows one, so the class is registered and its
// instances do nothing.
#include "patcher/putback.h"
#include "platform/putback.h"
#include "kernel/objects/classes_internal.h"
#include "tyx/classes.h"
#include "tyx/symbols.h"

namespace {

// Whether the class is made; the patcher model's shut-down puts it back.
struct sarnwind_class {
    bool done = false;
};
sarnwind_class s_sarnwind;

} // namespace

// Only the classes made so far are asked: a class set up at start-up has no
// file to look for along the search path.
extern "C" void sarnwind_initclass(void)
{
    if (s_sarnwind.done || class_getifloaded(gensym("nobox"), gensym("sarnwind")))
        return;
    mclass *c = class_new("sarnwind", nullptr, nullptr, static_cast<t_atom_long>(sizeof(object)),
                          nullptr, 0);
    if (c && class_register(gensym("nobox"), c) != 0)
        class_free(c);
    s_sarnwind.done = c != nullptr;
}

void sarnwind_putback() { tyx::putback(s_sarnwind); }
