// send and receive: every send of a name reaches every receive of it
// anywhere. Both are members of the name's binding object; a receive's
// outlet is connected straight to the binding's outlet, so what a send
// passes costs no look-up of the name on the way.
#include "boxes/bindingboxes_internal.h"

#include <vector>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "boxes/through_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

// The classes, made on the first box of each kind; the built-in classes'
// shut-down puts them back. A receive made with a name has no inlet; one
// made without has the inlet that takes "set".
struct classes {
    mclass *send = nullptr;
    mclass *named = nullptr;
    mclass *unnamed = nullptr;
};
classes s_classes;

// The most atoms a message collected for a preset holds.
constexpr size_t kPresetAtoms = 256;

// ---- send

struct sendbox {
    object ob;
    through *binding; // never null
};

outlet *out_of(sendbox *x) { return x->binding->out; }

void send_bang(sendbox *x) { outlet_bang(out_of(x)); }
void send_int(sendbox *x, t_atom_long n) { outlet_int(out_of(x), n); }
void send_float(sendbox *x, double f) { outlet_float(out_of(x), f); }
void send_list(sendbox *x, symbol *s, int16_t argc, atom *argv)
{
    outlet_list(out_of(x), s, argc, argv);
}
void send_anything(sendbox *x, symbol *s, int16_t argc, atom *argv)
{
    outlet_anything(out_of(x), s, argc, argv);
}

// The messages of a binbuf, each without its semicolon.
std::vector<std::vector<atom>> messages_of(t_binbuf *b)
{
    std::vector<std::vector<atom>> out(1);
    t_atom_long type = 0, value = 0;
    atom a;
    while (binbuf_getatom(b, &type, &value, &a) == 0) {
        if (a.a_type == A_SEMI) {
            if (!out.back().empty())
                out.emplace_back();
            continue;
        }
        out.back().push_back(a);
    }
    if (out.back().empty())
        out.pop_back();
    return out;
}

// While a preset box collects, the boxes behind the receives of the name
// put their messages into a binbuf of their own, which then goes into the
// collecting one as this send's messages.
void send_preset(sendbox *x)
{
    static symbol *const s_preset = gensym("_preset");
    static symbol *const s_send = gensym("send");
    static symbol *const s_binbuf = gensym("binbuf");
    object *collecting = s_preset->s_thing;
    t_binbuf *fresh = binbuf_new();
    if (!fresh)
        return;
    s_preset->s_thing = reinterpret_cast<object *>(fresh);
    bool gone = false;
    {
        tyx::inout::Watch watch(x);
        outlet_anything(out_of(x), gensym("preset"), 0, nullptr);
        gone = !watch.alive();
    }
    s_preset->s_thing = collecting;
    if (!gone && collecting && object_classname(collecting) == s_binbuf) {
        auto *into = reinterpret_cast<t_binbuf *>(collecting);
        for (std::vector<atom> &m : messages_of(fresh)) {
            if (m.size() > kPresetAtoms)
                m.resize(kPresetAtoms);
            atom_setobj(&m[0], x);
            if (m.size() > 1)
                atom_setsym(&m[1], s_send);
            atom semi{};
            semi.a_type = A_SEMI;
            m.push_back(semi);
            tyx::files::binbuf_addatoms(into, t_atom_long(m.size()), m.data(), true, false);
        }
    }
    freeobject(fresh);
}

void send_dblclick(sendbox *x) { through_dblclick(x->binding); }

void send_assist(sendbox *x, void *, t_atom_long, t_atom_long, char *text)
{
    assist_text(text, "Message to Send to receive %s", x->binding->name->s_name);
}

// Any outlet may be connected to a send.
t_atom_long send_checkin(sendbox *, symbol *) { return 0; }

void send_free(sendbox *x)
{
    if (x->binding)
        through_leave(x->binding);
    x->binding = nullptr;
}

mclass *send_setup()
{
    mclass *c = class_new("send", TYX_METHOD(send_new), TYX_METHOD(send_free), sizeof(sendbox),
                          nullptr, A_SYM, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(send_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(send_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(send_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(send_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(send_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(send_preset), "preset", 0);
    class_addmethod(c, TYX_METHOD(send_dblclick), "dblclick", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(send_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(send_checkin), "checkin", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- receive

struct receivebox {
    object ob;
    through *binding; // null while unbound
    int16_t unnamed;  // made without a name: it has an inlet
};

bool bind(receivebox *x, symbol *name)
{
    through *b = through_join(name);
    if (!b)
        return false;
    if (outlet_add(b->out, x->ob.o_outlet) != 0) {
        through_leave(b);
        return false;
    }
    x->binding = b;
    return true;
}

void unbind(receivebox *x)
{
    through *b = x->binding;
    if (!b)
        return;
    x->binding = nullptr;
    outlet_rm(b->out, x->ob.o_outlet);
    through_leave(b);
}

// A rename is an unbinding and a binding; a name the binding boxes may not
// use leaves the old binding.
void receive_doset(receivebox *x, symbol *name, int16_t, atom *)
{
    if (!name)
        name = sym_empty();
    symbol *current = x->binding ? x->binding->name : sym_empty();
    if (name == current)
        return;
    if (name == sym_empty()) {
        unbind(x);
        return;
    }
    if (through_refuses(name)) {
        object_error(x, "%s: already exists", name->s_name);
        return;
    }
    unbind(x);
    bind(x, name);
}

void receive_set(receivebox *x, symbol *name)
{
    defer(x, TYX_METHOD(receive_doset), name ? name : sym_empty(), 0, nullptr);
}

void receive_dblclick(receivebox *x)
{
    if (x->binding)
        through_dblclick(x->binding);
}

void receive_assist(receivebox *x, void *, t_atom_long io, t_atom_long, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, "set Changes Receive Source (currently %s)",
                    x->binding ? x->binding->name->s_name : "not assigned");
    else
        assist_text(text, "Message Received from send %s",
                    x->binding ? x->binding->name->s_name : "");
}

void receive_free(receivebox *x) { unbind(x); }

mclass *receive_class(bool named)
{
    mclass *c = class_new("receive", TYX_METHOD(receive_new), TYX_METHOD(receive_free),
                          sizeof(receivebox), nullptr, A_DEFSYM, 0);
    if (!c)
        return nullptr;
    if (named)
        c->c_noinlet = 1;
    class_addmethod(c, TYX_METHOD(receive_set), "set", A_DEFSYM, 0);
    class_addmethod(c, TYX_METHOD(receive_dblclick), "dblclick", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(receive_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

mclass *named_setup() { return receive_class(true); }
mclass *unnamed_setup() { return receive_class(false); }

const registry_entry k_entries[] = {
    {"send", TYX_METHOD(send_new), {A_SYM, 0}},
    {"s", TYX_METHOD(send_new), {A_SYM, 0}},
    {"receive", TYX_METHOD(receive_new), {A_DEFSYM, 0}},
    {"r", TYX_METHOD(receive_new), {A_DEFSYM, 0}},
};

} // namespace

extern "C" {

void *send_new(symbol *s)
{
    if (!s || !s->s_name[0]) {
        error("%s", "send: missing name");
        return nullptr;
    }
    if (through_refuses(s)) {
        error("%s: already exists", s->s_name);
        return nullptr;
    }
    auto *x = static_cast<sendbox *>(new_box(&s_classes.send, send_setup));
    if (!x)
        return nullptr;
    x->binding = through_join(s);
    if (!x->binding) {
        freeobject(x);
        return nullptr;
    }
    return finish_box(x, 0, 1);
}

void *receive_new(symbol *s)
{
    bool named = s && s->s_name[0];
    if (named && through_refuses(s)) {
        object_error(box_being_made(), "%s: already exists", s->s_name);
        return nullptr;
    }
    auto *x = static_cast<receivebox *>(named ? new_box(&s_classes.named, named_setup)
                                              : new_box(&s_classes.unnamed, unnamed_setup));
    if (!x)
        return nullptr;
    x->binding = nullptr;
    x->unnamed = named ? 0 : 1;
    outlet_new(x, nullptr);
    if (!finish_box(x, 1, named ? 0 : 1))
        return nullptr;
    if (named && !bind(x, s)) {
        freeobject(x);
        return nullptr;
    }
    return x;
}

} // extern "C"

namespace tyx::boxes {

const registry_entry *sendreceive_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

} // namespace tyx::boxes

void sendreceive_putback() { tyx::putback(s_classes); }
