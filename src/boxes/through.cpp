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
#include "tyx/jbox.h"
#include "tyx/jmouse.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"
#include "tyx/traversal.h"
#include "tyx/attr.h"

using namespace tyx::boxes;

namespace {

// The class, made at start-up, and the shell's popup; the built-in classes'
// shut-down puts them back.
struct through_class {
    mclass *cls = nullptr;
    tyx::boxes::through_menu menu{};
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

// The member boxes of a binding found in the patchers, with their texts.
struct members_found {
    through *binding;
    std::vector<object *> boxes;
    std::vector<std::string> texts;
};

t_atom_long visit_box(void *data, void *item)
{
    auto *f = static_cast<members_found *>(data);
    auto *box = static_cast<t_jbox *>(item);
    object *o = box ? box->b_object : nullptr;
    if (!o || f->boxes.size() >= 256)
        return 0;
    symbol *cls = object_classname(o);
    if (cls != gensym("send") && cls != gensym("receive") && cls != gensym("value"))
        return 0;
    if (reinterpret_cast<tyx::boxes::through_member *>(o)->binding != f->binding)
        return 0;
    symbol *title =
        box->b_patcher ? object_attr_getsym(box->b_patcher, gensym("fulltitle")) : nullptr;
    std::string text = std::string(cls->s_name) + " " + f->binding->name->s_name + " (" +
                       (title ? title->s_name : "") + ")";
    f->boxes.push_back(&box->b_ob);
    f->texts.push_back(text);
    return 0;
}

t_atom_long visit_patcher(void *patcher, void *data)
{
    using iterate_fn = t_atom_long (*)(void *, void *);
    object_method(patcher, gensym("iterate"),
                  reinterpret_cast<void *>(static_cast<iterate_fn>(visit_box)), data,
                  static_cast<intptr_t>(4), static_cast<void *>(nullptr));
    return 0;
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

void through_dblclick(through *x)
{
    const tyx::boxes::through_menu &m = s_through.menu;
    if (!x || !m.popup)
        return;
    members_found f{x, {}, {}};
    patcher_eachdo(visit_patcher, &f);
    if (f.boxes.empty())
        return;
    t_atom_long mx = 0, my = 0;
    jmouse_getposition_global(&mx, &my);
    t_atom_long chosen = m.popup(f.texts, static_cast<int16_t>(my), static_cast<int16_t>(mx - 50));
    if (chosen >= 0 && static_cast<size_t>(chosen) < f.boxes.size() && m.show)
        m.show(f.boxes[static_cast<size_t>(chosen)]);
}

} // extern "C"

namespace tyx::boxes {

through_menu set_through_menu(through_menu fns)
{
    through_menu was = s_through.menu;
    s_through.menu = fns;
    return was;
}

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
