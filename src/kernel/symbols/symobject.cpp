// The symbol object.
#include "tyx/symobject.h"

#include "kernel/objects/putback.h"
#include "kernel/objects/smallobjects_internal.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// The class, made at start-up; the kernel's shut-down puts it back.
struct symobject_class {
    mclass *cls = nullptr;
};
symobject_class s_symobjects;

} // namespace

void symobject_initclass(void)
{
    if (s_symobjects.cls)
        return;
    mclass *c = class_new("symobject", (method)symobject_new, nullptr, sizeof(symobject), nullptr,
                          A_DEFSYM, 0);
    if (!c)
        return;
    class_register(nullptr, c);
    // The pointer is kept only once the class is registered, so a failed class_new leaves it null
    // and the next symobject_new tries again.
    s_symobjects.cls = c;
}

symobject *symobject_new(symbol *sym)
{
    if (!s_symobjects.cls)
        symobject_initclass();
    auto *x = static_cast<symobject *>(object_alloc(s_symobjects.cls));
    if (!x)
        return nullptr;
    // A null sym becomes the empty symbol, so readers of sym get a symbol either way.
    x->sym = sym ? sym : gensym("");
    x->flags = 0;
    x->thing = nullptr;
    return x;
}

// Compares symbol pointers, not text: gensym gives one pointer per text, so equal names match. A
// null x answers 0.
t_atom_long symobject_linklist_match(void *x, void *sym)
{
    return (x && static_cast<symobject *>(x)->sym == sym) ? 1 : 0;
}

void symobject_putback(void) { tyx::putback(s_symobjects); }
