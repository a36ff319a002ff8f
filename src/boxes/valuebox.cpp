// The value box. Storing sends nothing and tells no other box of the name;
// "bang" sends the shared value. The value is sized in size_t and holds any
// message, however long.
#include "boxes/valuebox_internal.h"

#include <cstdint>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "boxes/through_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

using AtomCopy = SendCopy<atom, 32>;

// The fields keep the order of through_member, the head that member boxes begin with, so a new
// field belongs after binding. The stored atoms live in the binding, not in the box.
struct valuebox {
    object ob;
    // One membership, taken by through_join in value_new and given back in value_free; null until
    // the join succeeds.
    through *binding;
};

// The class, made at start-up; the built-in classes' shut-down puts it back.
struct valuebox_class {
    mclass *cls = nullptr;
};
valuebox_class s_valuebox;

// The shared value becomes the selector (when not null) and the atoms.
void value_store(valuebox *x, symbol *s, t_atom_long argc, const atom *argv)
{
    // A null array or negative count means no atoms; without a selector n is then 0, the value
    // becomes empty and a later bang sends nothing.
    if (!argv || argc < 0)
        argc = 0;
    // The selector takes a slot of its own: foo with the atoms 1 2 gives n = 3, foo in slot 0 and
    // the atoms from slot 1.
    t_atom_long n = argc + (s ? 1 : 0);
    // On failure the old value is already gone and there is no room to fill, so nothing may be
    // written.
    if (through_newdata(x->binding, n) != 0)
        return;
    // Read only now, since through_newdata replaces the array. The old atoms are freed before argv
    // is copied, so argv must not point into the shared value.
    atom *av = x->binding->atoms;
    if (s)
        atom_setsym(av++, s);
    for (t_atom_long i = 0; i < argc; ++i)
        av[i] = argv[i];
}

void value_int(valuebox *x, t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    value_store(x, nullptr, 1, &a);
}

void value_float(valuebox *x, double f)
{
    atom a;
    atom_setfloat(&a, f);
    value_store(x, nullptr, 1, &a);
}

void value_symbol(valuebox *x, symbol *s)
{
    atom a;
    atom_setsym(&a, s);
    // Stored as two atoms, so that value_bang takes the first as the selector and sends s as its
    // argument.
    value_store(x, sym_symbol(), 1, &a);
}

void value_list(valuebox *x, symbol *, t_atom_long argc, atom *argv)
{
    value_store(x, nullptr, argc, argv);
}

void value_anything(valuebox *x, symbol *s, t_atom_long argc, atom *argv)
{
    value_store(x, s, argc, argv);
}

// Sends a copy: a receiver may store into the value, or free this box and
// with it the binding, while it goes out.
void value_bang(valuebox *x)
{
    const through *b = x->binding;
    if (b->count <= 0)
        return;
    AtomCopy copy(b->atoms, size_t(b->count));
    if (!copy.size())
        return;
    atom *av = copy.data();
    const t_atom_long n = t_atom_long(copy.size());
    outlet *o = x->ob.o_outlet;
    // A single number goes out as a number. A leading symbol becomes the selector: foo 1 2 has n =
    // 3 and sends foo with 2 atoms from av + 1. The outlet's count is 16 bits wide, so a list of
    // 40000 atoms sends its first 32767.
    if (n == 1 && av[0].a_type == A_FLOAT)
        outlet_float(o, av[0].a_w.w_float);
    else if (n == 1 && av[0].a_type == A_LONG)
        outlet_int(o, av[0].a_w.w_long);
    else if (av[0].a_type == A_SYM)
        outlet_anything(o, av[0].a_w.w_sym, int16_t(n - 1 > INT16_MAX ? INT16_MAX : n - 1), av + 1);
    else
        outlet_list(o, sym_list(), int16_t(n > INT16_MAX ? INT16_MAX : n), av);
}

void value_dblclick(valuebox *x) { through_dblclick(x->binding); }

void value_assist(valuebox *x, void *, t_atom_long io, t_atom_long, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, "int or float Sets Value, bang Causes Output");
    else
        assist_text(text, "Value Shared by All value %s Objects", x->binding->name->s_name);
}

void value_free(valuebox *x)
{
    // The binding is null when value_new frees a box whose join failed; no member is then taken
    // off.
    if (x->binding)
        through_leave(x->binding);
    x->binding = nullptr;
}

mclass *value_setup()
{
    mclass *c = class_new("value", TYX_METHOD(value_new), TYX_METHOD(value_free), sizeof(valuebox),
                          nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(value_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(value_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(value_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(value_symbol), "symbol", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(value_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(value_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(value_dblclick), "dblclick", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(value_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// Both names make the same class, so a "v" and a "value" box of one name share their value.
const registry_entry k_entries[] = {
    {"value", TYX_METHOD(value_new), {A_GIMME, 0}},
    {"v", TYX_METHOD(value_new), {A_GIMME, 0}},
};

} // namespace

extern "C" {

void *value_new(symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_SYM || !argv[0].a_w.w_sym) {
        object_error(box_being_made(), "value: new: missing or bad arguments");
        return nullptr;
    }
    symbol *name = argv[0].a_w.w_sym;
    auto *x = static_cast<valuebox *>(new_box(&s_valuebox.cls, value_setup));
    if (!x)
        return nullptr;
    // Cleared before the join, because freeobject below runs value_free, which tests it.
    x->binding = nullptr;
    // Asked before joining: through_join returns null both for a foreign object and when out of
    // memory, and only the first is reported as "already exists".
    bool taken = through_refuses(name);
    x->binding = through_join(name);
    if (!x->binding) {
        if (taken)
            object_error(box_being_made(), "value: %s: already exists", name->s_name);
        freeobject(x);
        return nullptr;
    }
    outlet_new(x, nullptr);
    if (!finish_box(x, 1, 1))
        return nullptr;
    // With a name alone the box leaves the shared value as other boxes set it.
    if (argc > 1)
        value_list(x, sym_list(), argc - 1, argv + 1);
    return x;
}

} // extern "C"

namespace tyx::boxes {

const registry_entry *valuebox_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

} // namespace tyx::boxes

void valuebox_putback() { tyx::putback(s_valuebox); }
