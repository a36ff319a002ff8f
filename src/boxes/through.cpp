// The binding object of a name. Its value is sized in size_t and may hold
// any number of atoms a message can carry.
#include "boxes/through_internal.h"

#include <cstddef>
#include <cstdint>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

// The class, made at start-up; the built-in classes' shut-down puts it back.
struct through_class {
    mclass *cls = nullptr;
};
through_class s_through;

void through_bang(through *x) { outlet_bang(x->out); }
void through_int(through *x, t_atom_long n) { outlet_int(x->out, n); }
void through_float(through *x, double f) { outlet_float(x->out, f); }
void through_list(through *x, symbol *s, t_atom_long argc, atom *argv)
{
    outlet_list(x->out, s, int16_t(argc), argv);
}
void through_anything(through *x, symbol *s, t_atom_long argc, atom *argv)
{
    outlet_anything(x->out, s, int16_t(argc), argv);
}

void through_free(through *x)
{
    if (x->atoms)
        sysmem_freeptr(x->atoms);
    x->atoms = nullptr;
    x->count = 0;
    if (x->name && x->name->s_thing == &x->ob)
        x->name->s_thing = nullptr;
}

mclass *through_setup()
{
    mclass *c =
        class_new("through", nullptr, TYX_METHOD(through_free), sizeof(through), nullptr, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(through_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(through_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(through_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(through_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(through_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(through_dblclick), "dblclick", A_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

} // namespace

extern "C" {

through *through_new(symbol *name)
{
    if (!name)
        return nullptr;
    auto *x = static_cast<through *>(new_box(&s_through.cls, through_setup));
    if (!x)
        return nullptr;
    x->name = nullptr;
    x->members = 0;
    x->count = 0;
    x->atoms = nullptr;
    x->out = outlet_new(x, nullptr);
    if (!x->out) {
        freeobject(x);
        return nullptr;
    }
    x->name = name;
    name->s_thing = &x->ob;
    return x;
}

t_max_err through_newdata(through *x, t_atom_long n)
{
    if (!x)
        return -1;
    if (n < 0)
        n = 0;
    if (n == x->count)
        return 0;
    if (x->atoms)
        sysmem_freeptr(x->atoms);
    x->atoms = nullptr;
    x->count = 0;
    if (n == 0)
        return 0;
    // The size in size_t: no count a message can carry wraps it.
    const size_t bytes = size_t(n) * sizeof(atom);
    if (bytes / sizeof(atom) != size_t(n) || bytes > size_t(INT32_MAX))
        return -1;
    x->atoms = static_cast<atom *>(sysmem_newptr(t_atom_long(bytes)));
    if (!x->atoms)
        return -1;
    x->count = n;
    return 0;
}

mclass *through_getclass(void) { return s_through.cls; }

void through_dblclick(through *) {}

} // extern "C"

namespace tyx::boxes {

bool through_refuses(symbol *name)
{
    object *thing = name ? name->s_thing : nullptr;
    return thing && (!s_through.cls || object_class(thing) != s_through.cls);
}

through *through_join(symbol *name)
{
    if (!name)
        return nullptr;
    object *thing = name->s_thing;
    through *x = nullptr;
    if (!thing)
        x = through_new(name);
    else if (s_through.cls && object_class(thing) == s_through.cls)
        x = reinterpret_cast<through *>(thing);
    if (x)
        ++x->members;
    return x;
}

void through_leave(through *x)
{
    if (x && --x->members <= 0)
        freeobject(x);
}

} // namespace tyx::boxes

void through_putback() { tyx::putback(s_through); }
