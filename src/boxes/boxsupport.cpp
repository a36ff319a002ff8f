// The shared helpers of the built-in box families.
#include "boxes/boxsupport_internal.h"

#include <cstdarg>
#include <cstdio>

#include "tyx/classes.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::boxes {

void register_box_class(mclass *c)
{
    static symbol *const s_box = gensym("box");
    if (c)
        class_register(s_box, c);
}

void *new_box(mclass **holder, mclass *(*setup)())
{
    if (!*holder)
        *holder = setup();
    return *holder ? object_alloc(*holder) : nullptr;
}

// The inlets the box has made: a box made in an object box may hold only its
// extension's container in its chain (which the kernel counts as no inlet),
// and still has its leftmost inlet.
t_atom_long inlets_made(void *x)
{
    t_atom_long n = inlet_count(x);
    mclass *c = object_class(x);
    if (n == 0 && c && !c->c_noinlet && static_cast<object *>(x)->o_inlet)
        n = 1;
    return n;
}

void *finish_box(void *x, t_atom_long outlets, t_atom_long inlets)
{
    if (!x)
        return nullptr;
    if (outlet_count(x) == outlets && inlets_made(x) == inlets)
        return x;
    freeobject(x);
    return nullptr;
}

void *box_being_made()
{
    static symbol *const s_box = gensym("#B");
    return s_box->s_thing;
}

void assist_text(char *dst, const char *fmt, ...)
{
    if (!dst)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(dst, kAssistSize, fmt, ap);
    va_end(ap);
}

} // namespace tyx::boxes
