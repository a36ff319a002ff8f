// The test class "param_tester", a box made from the text param_tester: one
// value, reached through the parameter method wrappers, and a double-click
// that opens the "Parameter Objects" window of its top-level patcher.
#include "parameter/paramtester_internal.h"

#include "parameter/paramattrs_internal.h"
#include "parameter/paramhub_internal.h"
#include "parameter/parammethods_internal.h"
#include "parameter/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// The object header comes first, so a pointer to the box and a pointer to this struct are the same
// address, which the casts in tester_new and param_tester_value need.
struct t_param_tester {
    object ob;
    double value;
};

struct tester_state {
    mclass *cls = nullptr;
} g_tester;

void *tester_new(symbol *, t_atom_long, atom *)
{
    auto *x = static_cast<t_param_tester *>(g_tester.cls ? object_alloc(g_tester.cls) : nullptr);
    if (!x)
        return nullptr;
    // Set before the parameter setup, so that a read of the value during it finds 0.
    x->value = 0;
    object_parameter_init(&x->ob);
    return x;
}

void tester_free(t_param_tester *) {}

// The message handlers store nothing: after creation, value changes only in tester_setvalueof.
void tester_int(t_param_tester *, t_atom_long) {}
void tester_float(t_param_tester *, double) {}
void tester_list(t_param_tester *, symbol *, t_atom_long, atom *) {}

// Null out-pointers give 0 with nothing written; a failed atom allocation gives -1.
t_max_err tester_getvalueof(t_param_tester *x, t_atom_long *count, atom **atoms)
{
    if (!count || !atoms)
        return 0;
    char made = 0;
    if (atom_alloc(count, atoms, &made) != 0)
        return -1;
    atom_setfloat(*atoms, static_cast<float>(x->value));
    return 0;
}

// Only the first atom counts, and an empty list keeps the old value yet still returns 0. The value
// is rounded to float precision, so 0.1 is held as about 0.1000000015 and tester_getvalueof
// returns it without further loss.
t_max_err tester_setvalueof(t_param_tester *x, t_atom_long count, atom *atoms)
{
    if (count > 0 && atoms)
        x->value = static_cast<float>(atom_getfloat(atoms));
    return 0;
}

} // namespace

void paramtester_putback() { tyx::putback(g_tester); }

double param_tester_value(void *x)
{
    // The class name is checked before the cast; a result of 0 can also be a tester's real value.
    return x && object_classname(x) == gensym("param_tester")
               ? static_cast<t_param_tester *>(x)->value
               : 0;
}

extern "C" void param_tester_init(void)
{
    if (g_tester.cls)
        return;
    mclass *c = class_new("param_tester", TYX_METHOD(tester_new), TYX_METHOD(tester_free),
                          sizeof(t_param_tester), nullptr, A_GIMME, 0);
    if (!c)
        return;
    class_parameter_addmethod(c, TYX_METHOD(tester_int), "int", 0, A_LONG);
    class_parameter_addmethod(c, TYX_METHOD(tester_float), "float", 0, A_FLOAT);
    class_parameter_addmethod(c, TYX_METHOD(tester_list), "list", 0, A_GIMME);
    // Replaced by the parameter messages' handler class_parameter_init adds.
    class_parameter_addmethod(c, TYX_METHOD(tester_list), "anything", 0, A_GIMME);
    class_parameter_addmethod(c, TYX_METHOD(tester_getvalueof), "getvalueof", 0, A_CANT);
    class_parameter_addmethod(c, TYX_METHOD(tester_setvalueof), "setvalueof", 0, A_CANT);
    class_addmethod(c, TYX_METHOD(param_hub_summon), "dblclick", A_CANT, 0);
    // Has to follow the "anything" method above, whose handler it replaces.
    class_parameter_init(c);
    g_tester.cls = c;
    if (class_register(gensym("box"), c) != 0) {
        // Cleared before the class is freed, so tester_new cannot allocate from a dead class and a
        // later call can try again.
        g_tester.cls = nullptr;
        class_free(c);
    }
}
