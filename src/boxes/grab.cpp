// grab sends a message into another box and catches that box's output: for
// the length of the message the box's outlets are replaced by grab's result
// outlets, leftmost with leftmost. The box is the one connected to grab's
// rightmost outlet, or, for a grab with a name, whatever the name reaches.
#include "boxes/bindingboxes_internal.h"

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "boxes/through_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/inout.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

struct grabbox {
    object ob;
    symbol *name;        // null: the connection outlet is used
    outlet *connection;  // the rightmost outlet of a grab made without a name
    t_atom_long results; // result outlets
};

// The class, made on the first box; the built-in classes' shut-down puts it
// back.
struct grab_class {
    mclass *cls = nullptr;
};
grab_class s_grab;

// The leftmost result outlet, or null when there is none.
outlet *first_result(grabbox *x) { return x->results > 0 ? x->ob.o_outlet : nullptr; }

void grab_send(grabbox *x, symbol *s, int16_t argc, atom *argv)
{
    outlet *first = first_result(x);
    if (x->connection) {
        outlet_substmess(x->connection, first, s, argc, argv);
        return;
    }
    object *thing = x->name ? x->name->s_thing : nullptr;
    if (!thing)
        return;
    if (through_getclass() && object_class(thing) == through_getclass())
        outlet_fanmess(reinterpret_cast<through *>(thing)->out, first, s, argc, argv);
    else
        substmess(thing, nullptr, first, s, argc, argv);
}

void grab_bang(grabbox *x) { grab_send(x, sym_bang(), 0, nullptr); }

void grab_int(grabbox *x, t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    grab_send(x, sym_int(), 1, &a);
}

void grab_float(grabbox *x, double f)
{
    atom a;
    atom_setfloat(&a, f);
    grab_send(x, sym_float(), 1, &a);
}

void grab_list(grabbox *x, symbol *, int16_t argc, atom *argv)
{
    grab_send(x, sym_list(), argc, argv);
}

void grab_anything(grabbox *x, symbol *s, int16_t argc, atom *argv) { grab_send(x, s, argc, argv); }

void grab_set(grabbox *x, symbol *s) { x->name = s && s->s_name[0] ? s : nullptr; }

void grab_assist(grabbox *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, "Message to Send to Object");
    else if (x->connection && index == x->results)
        assist_text(text, "Connect to Object That Will Receive Message");
    else
        assist_text(text, "Result of Remote Message");
}

mclass *grab_setup()
{
    mclass *c = class_new("grab", TYX_METHOD(grab_new), nullptr, sizeof(grabbox), nullptr,
                          A_DEFLONG, A_DEFSYM, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(grab_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(grab_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(grab_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(grab_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(grab_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(grab_set), "set", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(grab_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

const registry_entry k_entries[] = {
    {"grab", TYX_METHOD(grab_new), {A_DEFLONG, A_DEFSYM, 0}},
};

} // namespace

extern "C" void *grab_new(t_atom_long n, symbol *name)
{
    auto *x = static_cast<grabbox *>(new_box(&s_grab.cls, grab_setup));
    if (!x)
        return nullptr;
    x->name = name && name->s_name[0] ? name : nullptr;
    x->connection = nullptr;
    x->results = n == 0 ? 1 : n < 0 ? 0 : n;
    if (x->results > kMostOutlets) {
        object_error(box_being_made(), "grab: %ld outlets: at most %ld", static_cast<long>(n),
                     static_cast<long>(kMostOutlets));
        freeobject(x);
        return nullptr;
    }
    // Outlets are made right to left: the connection outlet first.
    if (!x->name)
        x->connection = outlet_new(x, nullptr);
    for (t_atom_long i = 0; i < x->results; ++i)
        outlet_new(x, nullptr);
    return finish_box(x, x->results + (x->connection ? 1 : 0), 1);
}

namespace tyx::boxes {

const registry_entry *grab_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

} // namespace tyx::boxes

void grab_putback() { tyx::putback(s_grab); }
