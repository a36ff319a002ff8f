// What the palettes' two boxes share: their class by name, their record,
// and a box made from its dictionary around the fields of its own.
#include "kernel/objects/classes_internal.h"
#include "shell/palettes/paletteboxes_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::shell {

mclass *palettebox_class(const char *name)
{
    return class_getifloaded(gensym("box"), gensym(name));
}

// Reads the class out of x, so x must be null or a live object.
void *palettebox_record(void *x, const char *name)
{
    mclass *c = palettebox_class(name);
    return x && c && object_class(static_cast<object *>(x)) == c ? x : nullptr;
}

void *palettebox_new(const char *name, t_atom_long flags, t_atom_long argc, atom *argv,
                     void (*init)(void *))
{
    mclass *c = palettebox_class(name);
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    // A box is made only from a dictionary argument; without one, or before the class exists, the
    // result is null.
    if (!c || !d)
        return nullptr;
    auto *b = static_cast<t_jbox *>(object_alloc(c));
    if (!b)
        return nullptr;
    // Runs on the bare allocation, so the box's own fields are set before jbox_new or a failure
    // path can touch them.
    init(b);
    if (jbox_new(b, flags, argc, argv) != 0) {
        jbox_free(b);
        object_free(b);
        return nullptr;
    }
    b->b_object = &b->b_ob;
    // The saved attributes are applied once the box base exists, and jbox_ready comes last, when
    // their values are in place.
    attr_dictionary_process(b, d);
    jbox_ready(b);
    return b;
}

mclass *palettebox_newclass(const char *name, method newfn, method freefn, size_t size,
                            t_atom_long flags)
{
    if (palettebox_class(name))
        return nullptr;
    mclass *c = class_new(name, newfn, freefn, static_cast<t_atom_long>(size), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    // Has the constructor called with a dictionary, which palettebox_new insists on.
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, flags);
    return c;
}

void palettebox_register(mclass *c)
{
    // A class that fails to register is freed, so the caller must not use c afterwards.
    if (c && class_register(gensym("box"), c) != 0)
        class_free(c);
}

} // namespace tyx::shell
