// pvar talks to a box of its own patcher by the box's scripting name: what
// it receives goes to that box, and the box's outlets also leave through
// pvar's. The patcher tells its pvar boxes when a name comes into use or
// goes out of use; a pvar whose box does not exist yet waits for it.
#include "boxes/bindingboxes_internal.h"

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

struct pvarbox {
    object ob;
    symbol *name;      // the scripting name watched, the empty symbol when none
    outlet **sources;  // count entries: the target's outlet k while connected to ours, or null
    object *target;    // the object connected to, or null
    t_atom_long count; // outlets
    outlet **outs;     // ours, outlet 0 leftmost
    t_atom_long pending;
    object *patcher; // null when made outside a patcher
};

// The class, made on the first box; the built-in classes' shut-down puts it
// back.
struct pvar_class {
    mclass *cls = nullptr;
};
pvar_class s_pvar;

symbol *sym(const char *s) { return gensym(s); }

// The object of the box of that name in the pvar's patcher, or null.
object *named_object(pvarbox *x, symbol *name)
{
    if (!x->patcher || !name || !name->s_name[0])
        return nullptr;
    static symbol *const s_getnamedbox = gensym("getnamedbox");
    auto *b = static_cast<t_jbox *>(object_method(x->patcher, s_getnamedbox, name));
    if (!b)
        return nullptr;
    return b->b_object ? b->b_object : &b->b_ob;
}

void disconnect(pvarbox *x, bool detach)
{
    object *target = x->target;
    if (!target)
        return;
    if (g_tyx_kerneldebug)
        post("disconnect %s", x->name->s_name);
    for (t_atom_long k = 0; k < x->count; ++k)
        if (x->sources[k]) {
            outlet_rm(x->sources[k], x->outs[k]);
            x->sources[k] = nullptr;
        }
    x->target = nullptr;
    if (detach)
        object_detach_byptr(x, target);
}

// The target's outlet k also leaves through ours, for every k both have; the
// pvar hears when the target goes.
void connect(pvarbox *x, object *target)
{
    disconnect(x, true);
    if (g_tyx_kerneldebug)
        post("pvar_connect %s", x->name->s_name);
    x->target = target;
    for (t_atom_long k = 0; k < x->count; ++k) {
        outlet *from = outlet_nth(target, k);
        if (!from)
            break;
        if (outlet_add(from, x->outs[k]) == 0)
            x->sources[k] = from;
    }
    object_attach_byptr_register(x, target, sym("nobox"));
    x->pending = 0;
}

// The target is being freed: its outlets still exist, and their
// connections to ours go now.
t_max_err pvar_notify(pvarbox *x, symbol *, symbol *msg, void *sender, void *)
{
    static symbol *const s_free = gensym("free");
    if (msg == s_free && sender && sender == x->target)
        disconnect(x, false);
    return 0;
}

void forward(pvarbox *x, symbol *s, int16_t argc, atom *argv)
{
    if (object *o = named_object(x, x->name))
        typedmess(o, s, argc, argv);
}

void pvar_bang(pvarbox *x) { forward(x, sym_bang(), 0, nullptr); }

void pvar_int(pvarbox *x, t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    forward(x, sym_int(), 1, &a);
}

void pvar_float(pvarbox *x, double f)
{
    atom a;
    atom_setfloat(&a, f);
    forward(x, sym_float(), 1, &a);
}

void pvar_list(pvarbox *x, symbol *, int16_t argc, atom *argv)
{
    forward(x, sym_list(), argc, argv);
}

void pvar_anything(pvarbox *x, symbol *s, int16_t argc, atom *argv) { forward(x, s, argc, argv); }

void pvar_loadbang(pvarbox *x)
{
    if (!x->pending)
        return;
    if (g_tyx_kerneldebug)
        post("pvar_loadbang %s", x->name->s_name);
    if (object *o = named_object(x, x->name))
        connect(x, o);
}

void pvar_setname(pvarbox *x, symbol *name)
{
    if (!name)
        name = sym_empty();
    if (name == x->name)
        return;
    disconnect(x, true);
    x->name = name;
    if (object *o = named_object(x, name))
        connect(x, o);
    else
        x->pending = name->s_name[0] ? 1 : 0;
}

void pvar_assist(pvarbox *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    const char *state = x->target ? "Connected" : "Disconnected";
    if (io == ASSIST_INLET) {
        assist_text(text, "Messages for Object %s (%s)", x->name->s_name, state);
        return;
    }
    bool inuse = index >= 0 && index < x->count && x->sources[index];
    assist_text(text, "Object %s (%s) output %ld (%s)", x->name->s_name, state,
                static_cast<long>(index + 1), inuse ? "In Use" : "Not In Use");
}

void pvar_free(pvarbox *x)
{
    if (x->count > 0)
        disconnect(x, true);
    if (x->sources)
        sysmem_freeptr(x->sources);
    if (x->outs)
        sysmem_freeptr(x->outs);
    x->sources = nullptr;
    x->outs = nullptr;
    if (x->patcher)
        object_method(x->patcher, sym("deletepvar"), x);
    x->patcher = nullptr;
}

mclass *pvar_setup()
{
    mclass *c = class_new("pvar", TYX_METHOD(pvar_new), TYX_METHOD(pvar_free), sizeof(pvarbox),
                          nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(pvar_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(pvar_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(pvar_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(pvar_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(pvar_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(pvar_anything), "preset", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(pvar_loadbang), "loadbang", 0);
    class_addmethod(c, TYX_METHOD(pvar_setname), "setname", A_DEFSYM, 0);
    class_addmethod(c, TYX_METHOD(pvar_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(pvar_connectsym), "connectsym", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(pvar_disconnectsym), "disconnectsym", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(pvar_notify), "notify", A_CANT, 0);
    register_box_class(c);
    return c;
}

const registry_entry k_entries[] = {
    {"pvar", TYX_METHOD(pvar_new), {A_GIMME, 0}},
};

} // namespace

extern "C" {

void *pvar_new(symbol *, t_atom_long argc, atom *argv)
{
    symbol *name = sym_empty();
    t_atom_long count = 1;
    if (argc > 0 && argv && argv[0].a_type == A_SYM) {
        name = atom_getsym(argv);
        if (argc > 1 && argv[1].a_type == A_LONG)
            count = atom_getlong(argv + 1);
    } else if (argc > 0 && argv && argv[0].a_type == A_LONG) {
        count = atom_getlong(argv);
    }
    if (count < 0) {
        error("%s", "pvar: bad outlet count argument");
        count = 0;
    } else if (count > kMostOutlets) {
        object_error(box_being_made(), "pvar: %ld outlets: at most %ld", static_cast<long>(count),
                     static_cast<long>(kMostOutlets));
        return nullptr;
    }
    auto *x = static_cast<pvarbox *>(new_box(&s_pvar.cls, pvar_setup));
    if (!x)
        return nullptr;
    x->name = name;
    x->sources = nullptr;
    x->target = nullptr;
    x->count = 0;
    x->outs = nullptr;
    x->pending = 0;
    object *p = gensym("#P")->s_thing;
    x->patcher = jpatcher_is_patcher(p) ? p : nullptr;
    if (count > 0) {
        auto bytes = static_cast<t_ptr_size>(count) * sizeof(outlet *);
        x->sources = static_cast<outlet **>(sysmem_newptrclear(bytes));
        x->outs = static_cast<outlet **>(sysmem_newptrclear(bytes));
        if (!x->sources || !x->outs) {
            x->patcher = nullptr;
            freeobject(x);
            return nullptr;
        }
        for (t_atom_long k = count; k-- > 0;)
            x->outs[k] = outlet_new(x, nullptr);
        x->count = count;
    }
    if (!finish_box(x, count, 1))
        return nullptr;
    if (x->patcher)
        object_method(x->patcher, gensym("addpvar"), x);
    if (object *o = named_object(x, name))
        connect(x, o);
    else if (name->s_name[0])
        x->pending = 1;
    return x;
}

t_max_err pvar_connectsym(void *xv, symbol *name)
{
    auto *x = static_cast<pvarbox *>(xv);
    if (x && name && name == x->name)
        if (object *o = named_object(x, name))
            connect(x, o);
    return 0;
}

t_max_err pvar_disconnectsym(void *xv, symbol *name)
{
    auto *x = static_cast<pvarbox *>(xv);
    if (x && name && name == x->name)
        disconnect(x, true);
    return 0;
}

} // extern "C"

namespace tyx::boxes {

const registry_entry *pvar_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

} // namespace tyx::boxes

void pvar_putback() { tyx::putback(s_pvar); }
