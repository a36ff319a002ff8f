// The symbol object.
#include "tyx/symobject.h"

#include "kernel/objects/smallobjects_internal.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

mclass *s_class = nullptr;

} // namespace

void symobject_initclass(void)
{
    if (s_class)
        return;
    mclass *c = class_new("symobject", (method)symobject_new, nullptr, sizeof(symobject), nullptr,
                          A_DEFSYM, 0);
    if (!c)
        return;
    class_register(nullptr, c);
    s_class = c;
}

symobject *symobject_new(symbol *sym)
{
    if (!s_class)
        symobject_initclass();
    auto *x = static_cast<symobject *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->sym = sym ? sym : gensym("");
    x->flags = 0;
    x->thing = nullptr;
    return x;
}

t_atom_long symobject_linklist_match(void *x, void *sym)
{
    return (x && static_cast<symobject *>(x)->sym == sym) ? 1 : 0;
}
