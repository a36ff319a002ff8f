// The driver class "loopback": ports with no system behind them, for tests.
// What a box sends to an output port comes back as input on the input port
// of the same name, message by message; it makes the input and output port
// "loopback" at set-up and more ports on request ("createinport",
// "createoutport"), which it also deletes.
#include <cstring>

#include "boxes/midi/midiassembler_internal.h"
#include "boxes/midi/sysmidi_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/classes.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::midi;

namespace {

// One output port's message under way; the port's first driver word points
// at it.
struct outstate {
    assembler a;
    t_midiportinfo *out;
};

struct t_loopback {
    t_mididriver d;
};

// The class, made at the manager's start; the built-in classes' shut-down
// puts it back.
struct loopback_class {
    mclass *cls = nullptr;
};
loopback_class s_loopback;

constexpr t_atom_long kFlags = MIDIPORT_ENABLED | MIDIPORT_SAVED;

void back_in(void *arg, const unsigned char *bytes, int32_t len)
{
    auto *o = static_cast<outstate *>(arg);
    if (t_midiportinfo *in = sysmidi_nametoport(o->out->p_name, 1))
        sysmidi_enqbigpacket(in, bytes, 0, len, 1);
}

void loopback_send(t_mididriver *, t_midiportinfo *port, int16_t count, t_atom_long b1,
                   t_atom_long b2, t_atom_long b3)
{
    auto *o = reinterpret_cast<outstate *>(port->p_driverwords[0]);
    if (!o)
        return;
    const t_atom_long bytes[3] = {b1, b2, b3};
    for (int16_t i = 0; i < count && i < 3; i++)
        assembler_byte(o->a, bytes[i], back_in, o);
}

t_midiportinfo *make_port(t_loopback *x, symbol *name, int16_t isinput, t_atom_long flags)
{
    t_midiportinfo *p = sysmidi_createport(sysmidi_uniqueid(), 0, name, x, isinput, flags);
    if (p && !isinput) {
        auto *o = static_cast<outstate *>(sysmem_newptrclear(sizeof(outstate)));
        if (o) // zeroed: an assembler with nothing under way
            o->out = p;
        p->p_driverwords[0] = reinterpret_cast<intptr_t>(o);
    }
    return p;
}

void forget_port(t_midiportinfo *p, void *)
{
    if (auto *o = reinterpret_cast<outstate *>(p->p_driverwords[0])) {
        p->p_driverwords[0] = 0;
        sysmem_freeptr(o);
    }
}

void loopback_info(t_loopback *x) { x->d.d_usable = 1; }

void loopback_setup(t_loopback *x, t_sysmidi *)
{
    make_port(x, gensym("loopback"), 1, kFlags);
    make_port(x, gensym("loopback"), 0, kFlags);
}

void loopback_openports(t_loopback *) {}
void loopback_portenable(t_loopback *, t_midiportinfo *, t_atom_long) {}
void loopback_saveprefs(t_loopback *, symbol *, t_binbuf *) {}
void loopback_setupdialog(t_loopback *) {}

void loopback_stop(t_loopback *x)
{
    sysmidi_iterate(
        [](t_midiportinfo *p, void *d) {
            if (p->p_driver == d)
                forget_port(p, nullptr);
        },
        x, 0);
}

void create(t_loopback *x, t_atom_long argc, atom *argv, int16_t isinput)
{
    if (argc > 0 && argv[0].a_type == A_SYM)
        make_port(x, argv[0].a_w.w_sym, isinput, kFlags | MIDIPORT_RECREATE);
}

void loopback_createinport(t_loopback *x, symbol *, t_atom_long argc, atom *argv)
{
    create(x, argc, argv, 1);
}

void loopback_createoutport(t_loopback *x, symbol *, t_atom_long argc, atom *argv)
{
    create(x, argc, argv, 0);
}

void loopback_deleteport(t_loopback *, t_midiportinfo *p, t_atom_long isinput, int16_t *answer)
{
    if (!isinput)
        forget_port(p, nullptr);
    *answer = 1;
}

void *loopback_new(symbol *, t_atom_long, atom *)
{
    auto *x = static_cast<t_loopback *>(object_alloc(s_loopback.cls));
    if (!x)
        return nullptr;
    x->d.d_name = gensym("loopback");
    x->d.d_usable = 0;
    x->d.d_send = loopback_send;
    return x;
}

} // namespace

namespace tyx::midi {

void loopback_initclass()
{
    if (s_loopback.cls)
        return;
    mclass *c = class_new("loopback", TYX_METHOD(loopback_new), nullptr, sizeof(t_loopback),
                          nullptr, A_GIMME, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(loopback_info), "mididriverinfo", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(loopback_setup), "setup", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(loopback_openports), "openports", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(loopback_stop), "stop", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(loopback_portenable), "portenable", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(loopback_saveprefs), "saveprefs", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(loopback_setupdialog), "setupdialog", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(loopback_createinport), "createinport", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(loopback_createoutport), "createoutport", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(loopback_deleteport), "deleteinport", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(loopback_deleteport), "deleteoutport", A_CANT, 0);
    class_register(gensym("nobox"), c);
    s_loopback.cls = c;
}

} // namespace tyx::midi

void loopback_putback() { tyx::putback(s_loopback); }
